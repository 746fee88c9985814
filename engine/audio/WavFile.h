// WAV decoding for AudioClip: RIFF/WAVE files with 8-, 16- or 24-bit integer PCM or 32-bit
// float samples (plain or extensible format), mono or stereo. Stateless free functions; errors
// name the file and say what was found and what was expected.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

// Decodes a whole file image; name is used in error messages. Null and error filled on failure.
std::unique_ptr<AudioClip> DecodeWav(std::span<const uint8_t> bytes, const std::string& name, std::string& error);
// Reads and decodes filePath (the ".wav" loader of Resources).
std::unique_ptr<AudioClip> LoadWavFile(const std::string& filePath, std::string& error);

}  // namespace engine
