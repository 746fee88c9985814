#include "engine/audio/WavFile.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/io/ContentCache.h"
#include "engine/io/FileRead.h"

namespace engine {

namespace {

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_FLOAT = 3;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;
// Sane bounds of a sound effect: a rate a device can play, and at most about six minutes at
// 48 kHz, so a damaged header cannot make a clip that fills the memory.
constexpr uint32_t MIN_SAMPLE_RATE = 1000;
constexpr uint32_t MAX_SAMPLE_RATE = 384000;
constexpr size_t MAX_FRAMES = size_t{1} << 24;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

std::string ChunkName(const uint8_t* p) {
  std::string s;
  for (int i = 0; i < 4; ++i) {
    char c = static_cast<char>(p[i]);
    s += (c >= 32 && c < 127) ? c : '?';
  }
  return s;
}

struct Format {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t blockAlign = 0;
  uint16_t bits = 0;
};

float Sample(const uint8_t* p, const Format& f) {
  if (f.tag == FORMAT_FLOAT) {
    float v;
    uint32_t u = U32(p);
    std::memcpy(&v, &u, sizeof v);
    return std::isfinite(v) ? v : 0.0f;
  }
  switch (f.bits) {
    case 8:
      return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16:
      return static_cast<float>(static_cast<int16_t>(U16(p))) / 32768.0f;
    default: {  // 24
      int32_t v = static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
      if (v & 0x800000) v -= 0x1000000;
      return static_cast<float>(v) / 8388608.0f;
    }
  }
}

// Where a checked file's samples are and how they are stored.
struct Layout {
  Format fmt;
  size_t dataOffset = 0;  // of the data chunk's body in the file
  size_t frames = 0;
};

// Checks the file image; false with error filled when it is not a WAV file this decoder reads.
bool CheckWav(std::span<const uint8_t> bytes, const std::string& name, Layout& layout, std::string& error) {
  auto fail = [&](const std::string& what) {
    error = name + ": " + what;
    return false;
  };
  const size_t size = bytes.size();
  const uint8_t* b = bytes.data();
  if (size < 12) return fail("file is " + std::to_string(size) + " bytes, too short for a RIFF/WAVE header (12 bytes)");
  if (std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
    return fail("not a WAV file: expected a 'RIFF' header of type 'WAVE'");

  Format fmt;
  bool haveFmt = false;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  size_t pos = 12;
  while (pos + 8 <= size) {
    std::string id = ChunkName(b + pos);
    size_t chunkSize = U32(b + pos + 4);
    size_t body = pos + 8;
    size_t remaining = size - body;
    if (chunkSize > remaining) {
      return fail("truncated: chunk '" + id + "' at byte " + std::to_string(pos) + " declares " +
                  std::to_string(chunkSize) + " bytes but only " + std::to_string(remaining) + " remain");
    }
    if (id == "fmt ") {
      if (chunkSize < 16) return fail("fmt chunk is " + std::to_string(chunkSize) + " bytes, expected at least 16");
      fmt.tag = U16(b + body);
      fmt.channels = U16(b + body + 2);
      fmt.sampleRate = U32(b + body + 4);
      fmt.blockAlign = U16(b + body + 12);
      fmt.bits = U16(b + body + 14);
      if (fmt.tag == FORMAT_EXTENSIBLE) {
        if (chunkSize < 40) return fail("extensible fmt chunk is " + std::to_string(chunkSize) + " bytes, expected 40");
        fmt.tag = U16(b + body + 24);  // the sub-format's leading code
      }
      haveFmt = true;
    } else if (id == "data") {
      data = b + body;
      dataSize = chunkSize;
    }
    pos = body + chunkSize + (chunkSize & 1);  // chunks are padded to even sizes
  }
  if (!haveFmt) return fail("no 'fmt ' chunk");
  if (!data) return fail("no 'data' chunk");
  if (fmt.tag == FORMAT_PCM) {
    if (fmt.bits != 8 && fmt.bits != 16 && fmt.bits != 24)
      return fail(std::to_string(fmt.bits) + "-bit PCM is not supported (expected 8, 16 or 24 bits)");
  } else if (fmt.tag == FORMAT_FLOAT) {
    if (fmt.bits != 32)
      return fail(std::to_string(fmt.bits) + "-bit float samples are not supported (expected 32 bits)");
  } else {
    return fail("sample format " + std::to_string(fmt.tag) + " is not supported (expected 1 PCM or 3 float)");
  }
  if (fmt.channels != 1 && fmt.channels != 2)
    return fail(std::to_string(fmt.channels) + " channels are not supported (expected 1 or 2)");
  if (fmt.sampleRate < MIN_SAMPLE_RATE || fmt.sampleRate > MAX_SAMPLE_RATE)
    return fail("sample rate " + std::to_string(fmt.sampleRate) + " Hz (expected " + std::to_string(MIN_SAMPLE_RATE) +
                " to " + std::to_string(MAX_SAMPLE_RATE) + ")");
  const size_t bytesPerSample = fmt.bits / 8u;
  if (fmt.blockAlign != bytesPerSample * fmt.channels)
    return fail("block align " + std::to_string(fmt.blockAlign) + " does not match " + std::to_string(fmt.channels) +
                " channels of " + std::to_string(fmt.bits) + " bits (expected " +
                std::to_string(bytesPerSample * fmt.channels) + ")");

  const size_t frames = dataSize / fmt.blockAlign;  // a partial last frame is dropped
  if (frames > MAX_FRAMES)
    return fail(std::to_string(frames) + " sample frames (expected at most " + std::to_string(MAX_FRAMES) + ")");
  layout.fmt = fmt;
  layout.dataOffset = static_cast<size_t>(data - b);
  layout.frames = frames;
  error.clear();
  return true;
}

// The float samples of a checked file image.
std::vector<float> Samples(const uint8_t* file, const Layout& layout) {
  const size_t bytesPerSample = layout.fmt.bits / 8u;
  const uint8_t* data = file + layout.dataOffset;
  std::vector<float> samples(layout.frames * layout.fmt.channels);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = Sample(data + i * bytesPerSample, layout.fmt);
  return samples;
}

// The files of loaded clips, kept for the next World (see ContentCache).
ContentCache<std::string>& KeptFiles() {
  static ContentCache<std::string> kept;
  return kept;
}

}  // namespace

std::unique_ptr<AudioClip> DecodeWav(std::span<const uint8_t> bytes, const std::string& name, std::string& error) {
  Layout layout;
  if (!CheckWav(bytes, name, layout, error)) return nullptr;
  return std::make_unique<AudioClip>(Samples(bytes.data(), layout), layout.fmt.channels,
                                     static_cast<int>(layout.fmt.sampleRate));
}

std::unique_ptr<AudioClip> LoadWavFile(const std::string& filePath, std::string& error) {
  // The file is kept as it was read and converted when a device first reads the samples. A file
  // that is still the version of an earlier load in this process shares its bytes (the music
  // loops are megabytes, and sim and levels check load them once per run).
  std::shared_ptr<const std::string> file = KeptFiles().FindUnchanged(filePath);
  const bool fresh = !file;
  FileVersion version;
  if (fresh) {
    auto bytes = std::make_shared<std::string>();
    const FileReadResult read = ReadFileCapped(filePath, MAX_ASSET_FILE_BYTES, *bytes, &version);
    if (!read.ok) {
      error = filePath + ": cannot be read (" + read.error + ")";
      return nullptr;
    }
    file = std::move(bytes);
  }
  Layout layout;
  if (!CheckWav(std::span(reinterpret_cast<const uint8_t*>(file->data()), file->size()), filePath, layout, error))
    return nullptr;
  if (fresh) KeptFiles().Keep(filePath, version, file);
  return std::make_unique<AudioClip>(
      layout.frames, layout.fmt.channels, static_cast<int>(layout.fmt.sampleRate),
      [file, layout] { return Samples(reinterpret_cast<const uint8_t*>(file->data()), layout); });
}

}  // namespace engine
