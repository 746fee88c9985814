#pragma once
// Writes 16-bit PCM mono WAV files: a 44-byte RIFF header followed by little-endian samples.
// Stateless free functions; the caller owns the sample buffers. Nothing runs per frame.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace content {

constexpr int WAV_SAMPLE_RATE = 44100;       // samples per second of every clip the game plays
constexpr std::size_t WAV_HEADER_SIZE = 44;  // RIFF + fmt + data chunk headers of a PCM file

// Number of samples covering `seconds` at `sampleRate`, rounded to the nearest sample.
std::size_t SampleCount(double seconds, int sampleRate);

// One float sample in [-1, 1] as 16-bit PCM, rounded to nearest; clamped to ±32767 so that
// full scale stays symmetric and out-of-range input saturates instead of wrapping.
std::int16_t ToPcm16(float sample);

// The whole file image: header then samples. `sampleRate` must be positive.
std::vector<std::uint8_t> EncodeWav(std::span<const std::int16_t> samples, int sampleRate);

// Encodes and writes `file`; throws ContentError naming the file when it cannot be written.
void WriteWav(const std::filesystem::path& file, std::span<const std::int16_t> samples, int sampleRate);

}  // namespace content
