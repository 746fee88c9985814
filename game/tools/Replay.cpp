/*
 * Stores a recorded run as bytes and reads it back: magic, version, JSON header, input events, one
 * state per frame and a checksum over all that precedes it. WriteReplay and ReadReplay must walk
 * these in the same order, since no field outside the header carries a name. ReadReplay tests the
 * remaining size before each block and answers damage with a status and a message. The same state
 * encoding feeds ReplayState::Hash, while Differences and Describe share the field names by which
 * two states are compared and printed.
 */
#include "game/tools/Replay.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

namespace {

constexpr char MAGIC[8] = {'B', 'W', 'R', 'E', 'P', 'L', 'A', 'Y'};
// Bytes of the fixed parts: magic, version, the three counts, the checksum.
constexpr size_t MIN_SIZE = sizeof(MAGIC) + 2 + 4 + 4 + 4 + 8;

uint32_t FloatBits(float v) { return std::bit_cast<uint32_t>(v); }

// Appends values low byte first by shifting, so the result does not depend on the machine's byte
// order: U16(0x0102) gives the bytes 02 01. Signed numbers and floats go through U32 with their
// bits unchanged.
class Writer {
 public:
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  }
  void U8(uint8_t v) { out.push_back(v); }
  void U16(uint16_t v) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float v) { U32(FloatBits(v)); }

  std::vector<uint8_t> out;
};

// Reads little-endian values from a buffer; every read first checks that the bytes are there.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // pos_ does not pass size_ as long as Has comes before each Take, so the subtraction cannot
  // wrap; adding n to pos_ instead could overflow for a large n.
  bool Has(size_t n) const { return n <= size_ - pos_; }
  size_t pos() const { return pos_; }
  // The caller has to ask Has first. The pointer goes into the buffer itself and is valid only as
  // long as that buffer is.
  const uint8_t* Take(size_t n) {
    const uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
  }
  uint8_t U8() { return *Take(1); }
  uint16_t U16() {
    const uint8_t* p = Take(2);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
  }
  uint32_t U32() {
    const uint8_t* p = Take(4);
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
    return v;
  }
  uint64_t U64() {
    const uint8_t* p = Take(8);
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32() { return std::bit_cast<float>(U32()); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Nine floats, three 32-bit numbers and two bytes make 50 bytes, the size Replay::STATE_BYTES has
// to stand for when the reader checks the frame count. ReadState must take the fields in the same
// order, and a change of order or width also changes the result of Hash.
void WriteState(Writer& w, const ReplayState& s) {
  w.F32(s.position.x);
  w.F32(s.position.y);
  w.F32(s.position.z);
  w.F32(s.rotation.x);
  w.F32(s.rotation.y);
  w.F32(s.rotation.z);
  w.F32(s.rotation.w);
  w.F32(s.size);
  w.F32(s.distance);
  w.I32(s.gems);
  w.I32(s.keys);
  w.I32(s.part);
  w.U8(s.liveParts);
  w.U8(static_cast<uint8_t>(s.runState));
}

ReplayState ReadState(Reader& r) {
  ReplayState s;
  s.position.x = r.F32();
  s.position.y = r.F32();
  s.position.z = r.F32();
  s.rotation.x = r.F32();
  s.rotation.y = r.F32();
  s.rotation.z = r.F32();
  s.rotation.w = r.F32();
  s.size = r.F32();
  s.distance = r.F32();
  s.gems = r.I32();
  s.keys = r.I32();
  s.part = r.I32();
  s.liveParts = r.U8();
  // The byte goes back through int8_t so that a negative state keeps its sign: -1 is stored as 255
  // and read as -1 again.
  s.runState = static_cast<int8_t>(r.U8());
  return s;
}

// The JSON object keeps its keys sorted, so equal headers give equal bytes. ReadHeaderJson demands
// every key written here, so a key removed or renamed on one side alone makes new replays
// unreadable.
nlohmann::json HeaderJson(const ReplayHeader& h) {
  return {{"build", h.build},
          {"command", h.command},
          {"level", h.level},
          {"seed", h.seed},
          {"frameSeconds", h.frameSeconds},
          {"screen", {{"width", h.screenWidth}, {"height", h.screenHeight}, {"dpi", h.screenDpi}}},
          {"startUpOverlay", h.startUpOverlay},
          {"prefs", h.prefs},
          {"assets", h.assets},
          {"notes", h.notes},
          {"outcome", h.outcome}};
}

// Fills h from the header's JSON; empty when it is whole, else what is missing or wrong.
std::string ReadHeaderJson(const nlohmann::json& j, ReplayHeader& h) {
  // Checking stops at the first fault, when h may already be partly filled; ReadReplay then
  // answers with a fresh result from Fail, so its callers do not see such a header.
  if (!j.is_object()) return "the header is not a JSON object";
  auto text = [&](const char* key, std::string& out) -> std::string {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return std::string("the header's \"") + key + "\" is not a text";
    out = it->get<std::string>();
    return {};
  };
  auto number = [&](const nlohmann::json& in, const char* key, double lo, double hi, double& out) -> std::string {
    auto it = in.find(key);
    if (it == in.end() || !it->is_number()) return std::string("the header's \"") + key + "\" is not a number";
    const double v = it->get<double>();
    // The range is checked before the callers cast to int, because casting a double outside int's
    // range is undefined. A fraction passes and is cut off there, so a level of 2.7 is read as 2.
    if (!std::isfinite(v) || v < lo || v > hi) return std::string("the header's \"") + key + "\" is out of range";
    out = v;
    return {};
  };
  std::string e;
  double v = 0;
  if (!(e = text("build", h.build)).empty() || !(e = text("command", h.command)).empty() ||
      !(e = text("prefs", h.prefs)).empty() || !(e = text("notes", h.notes)).empty() ||
      !(e = text("outcome", h.outcome)).empty())
    return e;
  if (!(e = number(j, "level", 0, 1000000, v)).empty()) return e;
  h.level = static_cast<int>(v);
  auto seed = j.find("seed");
  // Checked apart from number() because a double holds whole numbers exactly only up to 2^53,
  // while a seed may use all 64 bits; -1 and 1.5 are refused.
  if (seed == j.end() || !seed->is_number_unsigned()) return "the header's \"seed\" is not a whole number >= 0";
  h.seed = seed->get<uint64_t>();
  if (!(e = number(j, "frameSeconds", 1e-4, 1, h.frameSeconds)).empty()) return e;
  auto screen = j.find("screen");
  if (screen == j.end() || !screen->is_object()) return "the header's \"screen\" is not an object";
  if (!(e = number(*screen, "width", 1, 65536, v)).empty()) return e;
  h.screenWidth = static_cast<int>(v);
  if (!(e = number(*screen, "height", 1, 65536, v)).empty()) return e;
  h.screenHeight = static_cast<int>(v);
  if (!(e = number(*screen, "dpi", 1, 10000, v)).empty()) return e;
  h.screenDpi = static_cast<float>(v);
  auto overlay = j.find("startUpOverlay");
  if (overlay == j.end() || !overlay->is_boolean()) return "the header's \"startUpOverlay\" is not true or false";
  h.startUpOverlay = overlay->get<bool>();
  auto assets = j.find("assets");
  if (assets == j.end() || !assets->is_object()) return "the header's \"assets\" is not an object";
  for (const auto& [path, hash] : assets->items()) {
    if (!hash.is_string()) return "the header's asset hash of " + path + " is not a text";
    h.assets[path] = hash.get<std::string>();
  }
  return {};
}

ReplayReadResult Fail(ReplayReadStatus status, std::string error) {
  ReplayReadResult r;
  r.status = status;
  r.error = std::move(error);
  return r;
}

std::string Truncated(size_t size, const std::string& inside) {
  return "truncated: the file ends at byte " + std::to_string(size) + " inside " + inside;
}

}  // namespace

std::string Hex64(uint64_t value) {
  // Sixteen digits and the closing zero byte; leading zeros are kept, so 255 gives
  // 00000000000000ff.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(value));
  return buf;
}

std::vector<std::string> ReplayState::Differences(const ReplayState& o) const {
  std::vector<std::string> out;
  // Comparing bits is stricter than comparing values: 0.0 and -0.0 differ here, while two NaNs
  // with the same bits count as the same.
  auto same = [](float a, float b) { return FloatBits(a) == FloatBits(b); };
  if (!same(position.x, o.position.x) || !same(position.y, o.position.y) || !same(position.z, o.position.z) ||
      !same(rotation.x, o.rotation.x) || !same(rotation.y, o.rotation.y) || !same(rotation.z, o.rotation.z) ||
      !same(rotation.w, o.rotation.w))
    out.push_back("pose");
  if (!same(size, o.size)) out.push_back("size");
  if (liveParts != o.liveParts) out.push_back("liveParts");
  if (runState != o.runState) out.push_back("runState");
  if (gems != o.gems) out.push_back("gems");
  if (keys != o.keys) out.push_back("keys");
  if (part != o.part) out.push_back("part");
  if (!same(distance, o.distance)) out.push_back("distance");
  return out;
}

uint64_t ReplayState::Hash() const {
  // Hashes the written bytes rather than the struct in memory, whose padding could hold anything.
  Writer w;
  WriteState(w, *this);
  return Fnv1a64(w.out.data(), w.out.size());
}

std::string ReplayState::Describe(const std::vector<std::string>& fields) const {
  std::string out;
  char buf[160];
  for (const std::string& f : fields) {
    if (!out.empty()) out += ", ";
    if (f == "pose") {
      // Nine significant digits are enough to tell any two finite floats apart, so values that
      // differ in a single bit still print differently.
      std::snprintf(buf, sizeof buf, "pose (%.9g, %.9g, %.9g / %.9g, %.9g, %.9g, %.9g)", position.x, position.y,
                    position.z, rotation.x, rotation.y, rotation.z, rotation.w);
    } else if (f == "size") {
      std::snprintf(buf, sizeof buf, "size %.9g", size);
    } else if (f == "distance") {
      std::snprintf(buf, sizeof buf, "distance %.9g", distance);
    } else if (f == "liveParts") {
      std::snprintf(buf, sizeof buf, "liveParts 0x%02x", liveParts);
    } else if (f == "runState") {
      std::snprintf(buf, sizeof buf, "runState %d", runState);
    } else if (f == "gems") {
      std::snprintf(buf, sizeof buf, "gems %d", gems);
    } else if (f == "keys") {
      std::snprintf(buf, sizeof buf, "keys %d", keys);
    } else if (f == "part") {
      std::snprintf(buf, sizeof buf, "part %d", part);
    } else {
      // A name that Differences does not produce is printed as it is, cut to fit the buffer.
      std::snprintf(buf, sizeof buf, "%s", f.c_str());
    }
    out += buf;
  }
  return out;
}

std::vector<uint8_t> WriteReplay(const Replay& replay) {
  Writer w;
  w.Bytes(MAGIC, sizeof MAGIC);
  w.U16(Replay::FORMAT_VERSION);
  // dump throws if a text in the header is not valid UTF-8, so no bytes are returned then.
  const std::string header = HeaderJson(replay.header).dump();
  w.U32(static_cast<uint32_t>(header.size()));
  w.Bytes(header.data(), header.size());
  w.U32(static_cast<uint32_t>(replay.events.size()));
  for (const ReplayEvent& e : replay.events) {
    w.U32(e.frame);
    w.U8(static_cast<uint8_t>(e.feed.kind));
    w.U8(e.feed.flag ? 1 : 0);
    w.I32(e.feed.a);
    w.I32(e.feed.b);
    w.F32(e.feed.position.x);
    w.F32(e.feed.position.y);
  }
  w.U32(static_cast<uint32_t>(replay.frames.size()));
  for (const ReplayState& s : replay.frames) WriteState(w, s);
  // The sum covers everything from the magic on and is computed before its own eight bytes are
  // appended; ReadReplay sums the same range.
  w.U64(Fnv1a64(w.out.data(), w.out.size()));
  return std::move(w.out);
}

ReplayReadResult ReadReplay(const std::vector<uint8_t>& bytes) { return ReadReplay(bytes.data(), bytes.size()); }

ReplayReadResult ReadReplay(const uint8_t* data, size_t size) {
  if (size < sizeof(MAGIC) || std::memcmp(data, MAGIC, sizeof MAGIC) != 0)
    return Fail(ReplayReadStatus::NotAReplay, "not a blobway replay (it does not start with \"BWREPLAY\")");
  Reader r(data, size);
  r.Take(sizeof MAGIC);
  if (!r.Has(2)) return Fail(ReplayReadStatus::Truncated, Truncated(size, "the format version"));
  // The version is judged before any field that depends on the layout, so a newer file is called
  // newer even when its later contents would look damaged.
  const uint16_t version = r.U16();
  if (version > Replay::FORMAT_VERSION)
    return Fail(ReplayReadStatus::NewerFormat, "replay format version " + std::to_string(version) +
                                                   " is newer than this build reads (up to " +
                                                   std::to_string(Replay::FORMAT_VERSION) + ")");
  if (version == 0) return Fail(ReplayReadStatus::Corrupt, "corrupt: replay format version 0 does not exist");
  // Fewer than 30 bytes cannot hold the fixed parts, even with an empty header and no events or
  // frames.
  if (size < MIN_SIZE) return Fail(ReplayReadStatus::Truncated, Truncated(size, "the header"));

  ReplayReadResult result;
  Replay& replay = result.replay;
  if (!r.Has(4)) return Fail(ReplayReadStatus::Truncated, Truncated(size, "the header's length"));
  const uint32_t headerSize = r.U32();
  if (!r.Has(headerSize)) return Fail(ReplayReadStatus::Truncated, Truncated(size, "the header"));
  // Only the place of the header text is noted here; it is parsed after the checksum has matched,
  // so a damaged header text is reported as a checksum fault and not as bad JSON.
  const auto* headerText = reinterpret_cast<const char*>(r.Take(headerSize));

  if (!r.Has(4)) return Fail(ReplayReadStatus::Truncated, Truncated(size, "the event count"));
  const uint32_t eventCount = r.U32();
  // Counts are checked against the bytes left before anything is allocated for them.
  if (!r.Has(static_cast<size_t>(eventCount) * Replay::EVENT_BYTES)) {
    // An event is written as 22 bytes: with 3 events announced and 50 bytes left, two are whole
    // and the message names event 3 of 3.
    const size_t whole = (size - r.pos()) / Replay::EVENT_BYTES;
    return Fail(ReplayReadStatus::Truncated,
                Truncated(size, "event " + std::to_string(whole + 1) + " of " + std::to_string(eventCount)));
  }
  replay.events.reserve(eventCount);
  uint32_t lastFrame = 0;
  for (uint32_t i = 0; i < eventCount; ++i) {
    ReplayEvent e;
    e.frame = r.U32();
    const uint8_t kind = r.U8();
    const uint8_t flag = r.U8();
    e.feed.a = r.I32();
    e.feed.b = r.I32();
    e.feed.position.x = r.F32();
    e.feed.position.y = r.F32();
    if (kind >= engine::InputFeed::KIND_COUNT)
      return Fail(ReplayReadStatus::Corrupt,
                  "corrupt: event " + std::to_string(i + 1) + " has the unknown kind " + std::to_string(kind));
    if (flag > 1)
      return Fail(ReplayReadStatus::Corrupt,
                  "corrupt: event " + std::to_string(i + 1) + " has a flag other than 0 or 1");
    // Equal frames are allowed, so several inputs can belong to one frame; only a step backwards
    // is refused.
    if (e.frame < lastFrame)
      return Fail(ReplayReadStatus::Corrupt, "corrupt: event " + std::to_string(i + 1) + " (frame " +
                                                 std::to_string(e.frame) + ") comes before frame " +
                                                 std::to_string(lastFrame) + " of the event before it");
    lastFrame = e.frame;
    e.feed.kind = static_cast<engine::InputFeed::Kind>(kind);
    e.feed.flag = flag == 1;
    replay.events.push_back(e);
  }

  if (!r.Has(4)) return Fail(ReplayReadStatus::Truncated, Truncated(size, "the frame count"));
  const uint32_t frameCount = r.U32();
  if (!r.Has(static_cast<size_t>(frameCount) * Replay::STATE_BYTES)) {
    const size_t whole = (size - r.pos()) / Replay::STATE_BYTES;
    return Fail(ReplayReadStatus::Truncated,
                Truncated(size, "the state of frame " + std::to_string(whole) + " of " + std::to_string(frameCount)));
  }
  replay.frames.reserve(frameCount);
  for (uint32_t i = 0; i < frameCount; ++i) replay.frames.push_back(ReadState(r));

  if (!r.Has(8)) return Fail(ReplayReadStatus::Truncated, Truncated(size, "the checksum"));
  // Marks where the summed bytes end, before the checksum itself is read.
  const size_t summed = r.pos();
  const uint64_t checksum = r.U64();
  if (r.pos() != size)
    return Fail(ReplayReadStatus::Corrupt,
                "corrupt: " + std::to_string(size - r.pos()) + " bytes follow the end of the replay");
  if (checksum != Fnv1a64(data, summed))
    return Fail(ReplayReadStatus::Corrupt, "corrupt: the checksum does not match the contents");
  // Event frames do not decrease, so the last event holds the highest one. A frame equal to the
  // count still passes: with 100 states, an event at frame 100 is accepted and one at 101 refused.
  if (!replay.events.empty() && replay.events.back().frame > frameCount)
    return Fail(ReplayReadStatus::Corrupt,
                "corrupt: an event comes after the last of the " + std::to_string(frameCount) + " frames");

  // The last argument turns exceptions off, so bad JSON comes back as a discarded value that the
  // next line can test.
  const nlohmann::json header = nlohmann::json::parse(headerText, headerText + headerSize, nullptr, false);
  if (header.is_discarded()) return Fail(ReplayReadStatus::Corrupt, "corrupt: the header is not valid JSON");
  if (const std::string e = ReadHeaderJson(header, replay.header); !e.empty())
    return Fail(ReplayReadStatus::Corrupt, "corrupt: " + e);
  return result;
}
