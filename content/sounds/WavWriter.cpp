/*
 * Converts float samples to 16-bit PCM and stores them as a mono WAV file. WriteWav has EncodeWav
 * build the whole file in memory, and EncodeWav appends its fields through the small Put helpers.
 * Sizes are checked before the first byte is laid down, so the 32-bit length fields cannot wrap.
 */
#include "content/sounds/WavWriter.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <string>

#include "content/ContentError.h"

namespace content {
namespace {

// A four-letter literal has five chars; the closing NUL is left out.
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) { out.insert(out.end(), tag, tag + 4); }

// Low byte first whatever the host's byte order, as RIFF requires: 0x1234 becomes 34 12.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
}

}  // namespace

std::size_t SampleCount(double seconds, int sampleRate) {
  // The negated test also turns NaN into 0 samples; 0.5 s at 44100 gives 22050.
  if (!(seconds > 0.0) || sampleRate <= 0) return 0;
  return static_cast<std::size_t>(std::llround(seconds * sampleRate));
}

std::int16_t ToPcm16(float sample) {
  if (std::isnan(sample)) return 0;
  const float scaled = std::round(sample * 32767.0f);
  // Clamping comes before the cast, since converting an out-of-range float is undefined. The range
  // is symmetric, so -32768 is not produced: -1.5 gives -32767 and 0.5 gives 16384.
  if (scaled >= 32767.0f) return 32767;
  if (scaled <= -32767.0f) return -32767;
  return static_cast<std::int16_t>(scaled);
}

std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples, int sampleRate) {
  constexpr std::uint16_t channels = 1;
  constexpr std::uint16_t bitsPerSample = 16;
  constexpr std::uint16_t blockAlign = channels * bitsPerSample / 8;
  const std::size_t dataBytes = samples.size() * blockAlign;
  // Subtracting the header size leaves room for it in the RIFF length below.
  if (sampleRate <= 0 || dataBytes > std::numeric_limits<std::uint32_t>::max() - WAV_HEADER_SIZE) {
    throw ContentError("WAV: sample rate " + std::to_string(sampleRate) + " or length " +
                       std::to_string(samples.size()) + " samples cannot be stored in a RIFF file");
  }

  std::vector<std::uint8_t> out;
  out.reserve(WAV_HEADER_SIZE + dataBytes);
  PutTag(out, "RIFF");
  // WAV_HEADER_SIZE has to match the 44 bytes put before the samples; the 8 are the tag and this
  // field.
  PutU32(out, static_cast<std::uint32_t>(WAV_HEADER_SIZE - 8 + dataBytes));  // everything after this field
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);  // size of the PCM format block
  PutU16(out, 1);   // format tag 1: integer PCM
  PutU16(out, channels);
  PutU32(out, static_cast<std::uint32_t>(sampleRate));
  PutU32(out, static_cast<std::uint32_t>(sampleRate) * blockAlign);  // bytes per second
  PutU16(out, blockAlign);
  PutU16(out, bitsPerSample);
  PutTag(out, "data");
  PutU32(out, static_cast<std::uint32_t>(dataBytes));
  for (std::int16_t s : samples) PutU16(out, static_cast<std::uint16_t>(s));
  return out;
}

void WriteWav(const std::filesystem::path& file, std::span<const std::int16_t> samples, int sampleRate) {
  // Encoding runs before the file is opened, so refused samples do not truncate an existing file.
  const std::vector<std::uint8_t> bytes = EncodeWav(samples, sampleRate);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw ContentError(file.string() + ": cannot open for writing");
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes buffered bytes, so a late write error shows in the check that follows.
  out.close();
  if (!out) throw ContentError(file.string() + ": write failed (disk full or no permission?)");
}

}  // namespace content
