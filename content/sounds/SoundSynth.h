#pragma once
// Synthesises the game's nine short sound effects from code: oscillators and filtered noise shaped by
// envelopes, then mastered (edge fades, fixed peak level). Stateless: the same clip name always gives
// the same samples, because all noise comes from generators with fixed seeds.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace content {

constexpr float CLIP_PEAK_DBFS = -3.0f;  // peak level every clip is normalised to

// Names of the clips the game loads from "Sounds/", in a fixed order.
std::span<const std::string_view> SoundClipNames();

// Mono 16-bit samples at WAV_SAMPLE_RATE; throws ContentError for a name not in SoundClipNames().
std::vector<std::int16_t> SynthesizeClip(std::string_view name);

// Writes `<name>.wav` for every clip into `outDir` (created when missing) and returns the files written.
// Throws ContentError naming the file or folder that could not be written.
std::vector<std::filesystem::path> WriteAllClips(const std::filesystem::path& outDir);

}  // namespace content
