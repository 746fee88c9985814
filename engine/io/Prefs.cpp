#include "engine/io/Prefs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/FileRead.h"
#include "engine/io/JsonText.h"

namespace engine {
namespace {

using nlohmann::json;

std::string ErrnoText(int err) { return std::strerror(err); }

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// "nan", "inf" and "-inf": the float values JSON numbers cannot hold.
std::optional<float> NonFinite(const std::string& s) {
  if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
  if (s == "inf") return std::numeric_limits<float>::infinity();
  if (s == "-inf") return -std::numeric_limits<float>::infinity();
  return std::nullopt;
}

bool PathExists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

}  // namespace

Prefs::Prefs(std::string path, bool writes) : path_(std::move(path)) {
  target_.path = path_;
  target_.tmp = path_ + ".tmp";
  target_.folder = std::filesystem::path(path_).parent_path().string();
  if (target_.folder.empty()) target_.folder = ".";
  if (!writes) {
    // Behaves as a reader beside another game: it never touches the folder.
    readOnly_ = true;
    heldElsewhere_ = true;
    refusal_ = "this session does not save";
    refusalReported_ = true;
    Load();
    return;
  }
  TakeLock();
  Load();
}

Prefs::~Prefs() {
  Save();  // waits for a background write, then writes what is still unsaved
  writer_.reset();
  if (lockFd_ >= 0) ::close(lockFd_);  // releases the lock
}

void Prefs::TakeLock() {
  const std::string lockPath = path_ + ".lock";
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;  // a folder that cannot be written: Load finds out what is wrong
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    std::string holder;
    char buf[32] = {};
    if (::pread(fd, buf, sizeof buf - 1, 0) > 0) holder = std::string(buf).substr(0, std::string(buf).find('\n'));
    ::close(fd);
    heldElsewhere_ = true;
    refusal_ = std::filesystem::path(path_).parent_path().string() + " is in use by another blobway" +
               (holder.empty() ? "" : " (process " + holder + ")");
    return;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    // The number is only for the message another game shows; the lock itself holds.
  }
  lockFd_ = fd;
}

std::string Prefs::GetString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return fallback;
}

int Prefs::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return fallback;
}

float Prefs::GetFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return fallback;
}

void Prefs::SetString(const std::string& key, const std::string& value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    // A new text keeps room to grow by half (a saved record whose numbers get longer), so that
    // setting it again allocates nothing.
    std::string stored;
    stored.reserve(value.size() + value.size() / 2);
    stored = value;
    values_.emplace(key, std::move(stored));
  } else {
    if (auto* s = std::get_if<std::string>(&it->second); s && *s == value) return;
    // A variant that holds a text assigns into that text's room: a profile saved at every pickup
    // allocates nothing.
    it->second = value;
  }
  dirty_ = true;
}

void Prefs::SetInt(const std::string& key, int value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == Value(value)) return;
  values_[key] = value;
  dirty_ = true;
}

void Prefs::SetFloat(const std::string& key, float value) {
  auto it = values_.find(key);
  // Compared bit for bit so that a NaN or a signed zero is still written.
  if (it != values_.end()) {
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): the bits are what is compared
    if (auto* f = std::get_if<float>(&it->second); f && std::memcmp(f, &value, sizeof value) == 0) return;
  }
  values_[key] = value;
  dirty_ = true;
}

bool Prefs::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void Prefs::DeleteKey(const std::string& key) {
  if (values_.erase(key) > 0) dirty_ = true;
}

void Prefs::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

Prefs::Parsed Prefs::Parse(const std::string& text) {
  Parsed out;
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    out.why = "not valid JSON";
    return out;
  }
  if (!doc.is_object()) {
    out.why = "expected a JSON object of keys";
    return out;
  }
  out.readable = true;
  const std::string form = R"(: expected {"s": text}, {"i": integer} or {"f": number})";
  for (auto& [key, entry] : doc.items()) {
    const std::string name = "key \"" + key + "\"";
    if (!entry.is_object() || entry.size() != 1) {
      out.problems.push_back(name + form);
      continue;
    }
    auto it = entry.begin();
    const std::string& kind = it.key();
    const json& v = it.value();
    if (kind == "s" && v.is_string()) {
      out.values[key] = v.get<std::string>();
    } else if (kind == "i" && v.is_number_integer() && !v.is_number_unsigned()) {
      auto i = v.get<int64_t>();
      if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        out.problems.push_back(name + ": expected an integer in the range of a 32-bit integer");
      else
        out.values[key] = static_cast<int>(i);
    } else if (kind == "i" && v.is_number_unsigned()) {
      auto u = v.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int>::max()))
        out.problems.push_back(name + ": expected an integer in the range of a 32-bit integer");
      else
        out.values[key] = static_cast<int>(u);
    } else if (kind == "f" && v.is_number()) {
      out.values[key] = v.get<float>();
    } else if (kind == "f" && v.is_string() && NonFinite(v.get<std::string>())) {
      out.values[key] = *NonFinite(v.get<std::string>());
    } else {
      out.problems.push_back(name + form);
    }
  }
  return out;
}

void Prefs::Load() {
  std::string text;
  const FileReadResult read = ReadFileCapped(path_, MAX_PREFS_FILE_BYTES, text);
  if (!read.ok) {
    const std::string folder = std::filesystem::path(path_).parent_path().string();
    if (read.err == ENOENT) {
      // First start, unless the folder itself is missing (it could not be made).
      struct stat st;
      if (folder.empty() || (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) return;
    }
    if (read.err == ENOENT || read.err == ENOTDIR) {
      refusal_ = "the data folder " + folder + " cannot be used (" +
                 (read.err == ENOTDIR ? "part of its path is a file" : "it does not exist") + ")";
      return;
    }
    if (heldElsewhere_) {
      Log::Warning("Prefs: cannot read preferences file " + path_ + " (" + read.error + "); starting empty");
      return;
    }
    KeepAside(read.error);
    return;
  }
  Parsed parsed = Parse(text);
  if (!parsed.readable) {
    if (heldElsewhere_) {
      Log::Warning("Prefs: unreadable preferences file " + path_ + " (" + parsed.why + "); starting empty");
      return;
    }
    KeepAside(parsed.why);
    return;
  }
  values_ = std::move(parsed.values);
  loadedText_ = std::move(text);
  if (parsed.problems.empty()) return;
  const std::string kept = KeepCopyAside("unreadable entries");
  for (const std::string& p : parsed.problems)
    Log::Warning("Prefs: preferences file " + path_ + ": " + p + "; the entry is left out" +
                 (kept.empty() ? "" : " (the file as it was is kept as " + kept + ")"));
}

std::string Prefs::WriteAside(const std::string& text, int& err) const {
  const std::string base = path_ + ".corrupt-" + UtcStamp();
  err = 0;
  for (int n = 1; n < 1000; ++n) {
    std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      err = errno;
      return "";
    }
    size_t done = 0;
    while (done < text.size()) {
      ssize_t w = ::write(fd, text.data() + done, text.size() - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) break;
      done += static_cast<size_t>(w);
    }
    const bool ok = done == text.size() && ::fsync(fd) == 0;
    if (!ok) err = errno ? errno : EIO;
    ::close(fd);
    if (ok) return candidate;
    ::unlink(candidate.c_str());
    return "";
  }
  err = EEXIST;
  return "";
}

std::string Prefs::KeepCopyAside(const std::string& why) {
  if (heldElsewhere_) return "";               // this store writes nothing, so nothing is lost
  if (!copyAside_.empty()) return copyAside_;  // the file as loaded is kept already
  int err = 0;
  // The file as it was read, byte for byte, while nothing has changed since; else the values
  // as they are now (the damaged entry is still unchanged: its owner asks before it rewrites).
  const bool asRead = !savedOnce_ && !dirty_ && !loadedText_.empty();
  const std::string kept = WriteAside(asRead ? loadedText_ : Serialize(values_), err);
  if (kept.empty()) {
    if (refusal_.empty()) refusal_ = "a copy of " + path_ + " (" + why + ") could not be kept (" + ErrnoText(err) + ")";
    Log::Warning("Prefs: could not keep a copy of " + path_ + " (" + why + "): " + ErrnoText(err) +
                 "; it will not be rewritten");
    return "";
  }
  if (asRead) copyAside_ = kept;
  return kept;
}

void Prefs::KeepAside(const std::string& why) {
  const std::string base = path_ + ".corrupt-" + UtcStamp();
  std::string aside;
  int lastErr = 0;
  for (int n = 1; n < 1000 && aside.empty(); ++n) {
    std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
    // link + unlink never replaces an existing file, unlike rename.
    if (::link(path_.c_str(), candidate.c_str()) == 0) {
      ::unlink(path_.c_str());
      aside = candidate;
    } else if (errno == EEXIST) {
      continue;
    } else if (!PathExists(candidate) && ::rename(path_.c_str(), candidate.c_str()) == 0) {
      // File systems without hard links (or a directory in the file's place).
      aside = candidate;
    } else {
      lastErr = errno;
      if (!PathExists(candidate)) break;
    }
  }
  if (aside.empty()) {
    refusal_ = "the unreadable preferences file " + path_ + " could not be moved aside";
    Log::Warning("Prefs: unreadable preferences file " + path_ + " (" + why + ") could not be moved aside (" +
                 ErrnoText(lastErr) + "); starting empty and leaving the file as it is");
    return;
  }
  Log::Warning("Prefs: unreadable preferences file " + path_ + " (" + why + "); kept as " + aside + ", starting empty");
}

namespace {

// The file form written straight into out, as the library writes it with an indent of one;
// false when a key or a text is not plain ASCII (out is then left part-written).
bool AppendFileForm(const Prefs::Values& values, std::string& out) {
  if (values.empty()) {
    out += "{}\n";
    return true;
  }
  out += "{\n";
  bool first = true;
  for (const auto& [key, value] : values) {
    out += first ? " " : ",\n ";
    first = false;
    if (!json_text::AppendString(out, key)) return false;
    out += ": {\n  ";
    if (const auto* s = std::get_if<std::string>(&value)) {
      out += "\"s\": ";
      if (!json_text::AppendString(out, *s)) return false;
    } else if (const auto* i = std::get_if<int>(&value)) {
      out += "\"i\": ";
      json_text::AppendInt(out, *i);
    } else if (const float f = *std::get_if<float>(&value); std::isfinite(f)) {  // the one kind left
      out += "\"f\": ";
      json_text::AppendDouble(out, static_cast<double>(f));
    } else {
      out += std::isnan(f) ? "\"f\": \"nan\"" : (f > 0 ? "\"f\": \"inf\"" : "\"f\": \"-inf\"");
    }
    out += "\n }";
  }
  out += "\n}\n";
  return true;
}

// The file form through a JSON document, for texts that are not plain ASCII.
std::string SerializeWithLibrary(const Prefs::Values& values) {
  json doc = json::object();
  for (auto& [key, value] : values) {
    if (auto* s = std::get_if<std::string>(&value))
      doc[key] = {{"s", *s}};
    else if (auto* i = std::get_if<int>(&value))
      doc[key] = {{"i", *i}};
    else if (float f = std::get<float>(value); std::isfinite(f))
      doc[key] = {{"f", f}};
    else  // JSON numbers cannot hold these; written as text so the file stays readable
      doc[key] = {{"f", std::isnan(f) ? "nan" : (f > 0 ? "inf" : "-inf")}};
  }
  // Invalid UTF-8 in a text value is replaced rather than failing the whole save.
  return doc.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace

std::string Prefs::Serialize(const Values& values) {
  std::string out;
  SerializeInto(values, out);
  return out;
}

void Prefs::SerializeInto(const Values& values, std::string& out) {
  out.clear();
  if (!AppendFileForm(values, out)) out = SerializeWithLibrary(values);
}

Prefs::WriteResult Prefs::WriteFile(const Target& target, const std::string& text, const WriteHook& hook) {
  auto passes = [&hook](WriteStage stage) { return !hook || hook(stage); };
  const std::string& path = target.path;
  const std::string& tmp = target.tmp;
  auto fail = [&](const char* step, int err, int fd) {
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    return WriteResult{false, "Prefs: could not save " + path + " (" + step + "): " + ErrnoText(err), ""};
  };

  if (!passes(WriteStage::OpenTemp)) return fail("creating the temporary file", EIO, -1);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return fail("creating the temporary file", errno, -1);

  // A simulated failure writes half of the text first, like a disk that fills up midway.
  const bool writeOk = passes(WriteStage::Write);
  const size_t toWrite = writeOk ? text.size() : text.size() / 2;
  size_t done = 0;
  while (done < toWrite) {
    ssize_t n = ::write(fd, text.data() + done, toWrite - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail("writing", errno, fd);
    }
    done += static_cast<size_t>(n);
  }
  if (!writeOk) return fail("writing", ENOSPC, fd);

  if (!passes(WriteStage::Sync)) return fail("flushing", EIO, fd);
  if (target.flush && ::fsync(fd) != 0) return fail("flushing", errno, fd);
  int closeResult = ::close(fd);
  if (closeResult != 0) return fail("closing", errno, -1);

  if (!passes(WriteStage::Rename)) return fail("replacing the old file", EIO, -1);
  // A file system may push a file renamed over another to the disk at once (ext4 does, and the
  // next save then waits for that write when it drops the file). A file that goes with its World
  // never needs to reach the disk: the old one is removed first, so the rename replaces nothing.
  // (A folder in the file's place stays, and the rename fails as it would have.)
  if (!target.flush) ::unlink(path.c_str());
  if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("replacing the old file", errno, -1);

  // Make the rename itself durable. The new file is already in place, so a failure here is
  // only a warning.
  WriteResult result{true, "", ""};
  const std::string& folder = target.folder;
  const bool folderStep = passes(WriteStage::SyncFolder);
  if (folderStep && !target.flush) return result;
  int dfd = folderStep ? ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  if (dfd < 0 || (::fsync(dfd) != 0 && errno != EINVAL))
    result.warning = "Prefs: saved " + path + " but could not flush its folder " + folder;
  if (dfd >= 0) ::close(dfd);
  return result;
}

bool Prefs::MayWrite() {
  if (refusal_.empty()) return true;
  if (!refusalReported_) {
    refusalReported_ = true;
    Log::Error("Prefs: not saving " + path_ + ": " + refusal_);
    if (onFailure_) onFailure_(refusal_);
  }
  return false;
}

void Prefs::ReportOutcome(const WriteResult& r) {
  if (!r.warning.empty()) Log::Warning(r.warning);
  if (r.ok) {
    if (failing_) Log::Info("Prefs: saved " + path_ + " again");
    failing_ = false;
    lastError_.clear();
    return;
  }
  // The same failure at every save would bury everything else in the log: it is told again
  // only when its reason changes.
  if (r.error != lastError_) Log::Error(r.error);
  lastError_ = r.error;
  if (!failing_ && onFailure_) onFailure_(r.error);
  failing_ = true;
}

bool Prefs::Save() {
  // A write still running in the background finishes first, so an older snapshot can never
  // land over this one.
  ReportBackground(true);
  if (!dirty_) return true;
  if (!MayWrite()) return false;
  SerializeInto(values_, snapshot_);
  const WriteResult r = WriteFile(target_, snapshot_, writeHook_);
  ReportOutcome(r);
  if (!r.ok) return false;
  ForgetLoadedText();
  dirty_ = false;
  return true;
}

// The background writer: one thread that writes the newest snapshot handed to it (a newer one
// replaces a snapshot not yet started) and keeps the outcome for the game thread to report.
// The texts change hands by swapping buffers, so each keeps its room from save to save.
// For a store without flushes there is no thread: its writes only reach the page cache, and a
// write costs less than waking a thread for it. A snapshot is then written at once on the
// calling thread, unless the last write was less than INLINE_SPACING ago: then it waits, like one
// handed to a busy thread, for a later hand-over or the next wait (Save, Flush, the store's end),
// so a burst of saves (a pickup each) costs a few writes. Outcomes are reported later either way.
struct Prefs::Writer {
  static constexpr std::chrono::milliseconds INLINE_SPACING{100};

  std::mutex mutex;
  std::condition_variable wake;  // a snapshot or the stop request arrived
  std::condition_variable idle;  // the queue is empty and nothing is being written
  std::string pending;           // the snapshot to write next, while hasPending
  bool hasPending = false;
  bool busy = false;
  bool stop = false;
  std::vector<WriteResult> outcomes;  // not yet reported, oldest first
  std::string writing;                // the snapshot being written, on the thread
  std::thread thread;
  const Target target;
  const WriteHook* hook;
  std::optional<std::chrono::steady_clock::time_point> lastInlineWrite;

  // textRoom: the room each snapshot buffer gets now, so that the first saves do not grow them.
  Writer(const Target& t, const WriteHook* h, size_t textRoom) : target(t), hook(h) {
    pending.reserve(textRoom);
    outcomes.reserve(RESERVED_OUTCOMES);
    if (!target.flush) return;
    writing.reserve(textRoom);
    thread = std::thread([this] {
      std::unique_lock lock(mutex);
      for (;;) {
        wake.wait(lock, [this] { return stop || hasPending; });
        if (!hasPending) break;  // stopping with nothing left to write
        writing.swap(pending);
        hasPending = false;
        busy = true;
        lock.unlock();
        WriteResult r = WriteFile(target, writing, *hook);
        lock.lock();
        busy = false;
        outcomes.push_back(std::move(r));
        if (!hasPending) idle.notify_all();
      }
      idle.notify_all();
    });
  }
  // Hands text over to be written; text gets the buffer of an earlier hand-over back.
  void Hand(std::string& text) {
    {
      std::lock_guard lock(mutex);
      // A snapshot not yet started is replaced; its buffer comes back to be written over next time.
      pending.swap(text);
      hasPending = true;
      if (!thread.joinable()) {
        if (!lastInlineWrite || std::chrono::steady_clock::now() - *lastInlineWrite >= INLINE_SPACING) WriteInline();
        return;
      }
    }
    wake.notify_one();
  }
  // Returns once every snapshot handed over is written (lock holds mutex).
  void WaitIdle(std::unique_lock<std::mutex>& lock) {
    if (!thread.joinable()) {
      WriteInline();
      return;
    }
    idle.wait(lock, [this] { return !hasPending && !busy; });
  }
  ~Writer() {
    if (!thread.joinable()) return;
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    wake.notify_all();
    thread.join();
  }

 private:
  void WriteInline() {
    if (!hasPending) return;
    hasPending = false;
    outcomes.push_back(WriteFile(target, pending, *hook));
    lastInlineWrite = std::chrono::steady_clock::now();
  }
};

void Prefs::SkipDiskFlushes() {
  // The background writer works on its own copy of the target: the next one takes the change.
  Flush();
  writer_.reset();
  target_.flush = false;
}

bool Prefs::SaveInBackground() {
  ReportBackground(false);  // an earlier write that failed leaves the store dirty: this one retries it
  if (!dirty_) return true;
  if (!MayWrite()) return false;
  if (writer_)
    SerializeInto(values_, snapshot_);
  else
    MakeWriter();  // sizes its buffers from the store's text, left in snapshot_
  writer_->Hand(snapshot_);
  ForgetLoadedText();
  dirty_ = false;
  return true;
}

void Prefs::ForgetLoadedText() {
  savedOnce_ = true;
  copyAside_.clear();
  std::string().swap(loadedText_);
}

bool Prefs::Flush() { return ReportBackground(true); }

void Prefs::StartBackgroundWriter() {
  if (!writer_ && refusal_.empty()) MakeWriter();
}

void Prefs::MakeWriter() {
  // Each snapshot buffer (this one, the writer's next and, with a thread, the one being written)
  // gets room for the store's file form twice over, and at least MIN_TEXT_ROOM, and the outcome
  // lists room for a few: saves during play then allocate nothing while the store stays that
  // size. snapshot_ keeps the store's text.
  SerializeInto(values_, snapshot_);
  const size_t room = std::max(MIN_TEXT_ROOM, 2 * snapshot_.size());
  snapshot_.reserve(room);
  reported_.reserve(RESERVED_OUTCOMES);
  writer_ = std::make_unique<Writer>(target_, &writeHook_, room);
}

bool Prefs::ReportBackground(bool wait) {
  if (!writer_) return true;
  // The two lists are swapped back and forth, so neither allocates again; the one being read is
  // taken out of the member while a failure handler runs, in case it saves again.
  std::vector<WriteResult> outcomes = std::move(reported_);
  outcomes.clear();
  {
    std::unique_lock lock(writer_->mutex);
    if (wait) writer_->WaitIdle(lock);
    outcomes.swap(writer_->outcomes);
  }
  bool ok = true;
  for (const WriteResult& r : outcomes) {
    ReportOutcome(r);
    ok = r.ok;  // the newest outcome decides: a later success wrote everything an earlier failure lost
  }
  if (!ok) dirty_ = true;
  reported_ = std::move(outcomes);
  return ok;
}

Prefs& Prefs::Current() { return World::Current().prefs(); }

}  // namespace engine
