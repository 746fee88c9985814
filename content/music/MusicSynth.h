#pragma once
// Synthesises the game's background music: two loops on the same chords, "Theme" for the runs (bouncy:
// chords, bass, a bell melody and soft drums) and "Menu" for the screens between them (slower, no
// drums), each written so that its end runs straight into its start. Every note is placed inside one
// loop length and the sound that rings past the end is folded back onto the start, so the clip is
// exactly one period of the endlessly repeated piece: looping it has no seam. Stateless and seeded,
// so the same samples every build.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace content {

constexpr int MUSIC_BARS = 8;  // of four beats: four chords of two bars
constexpr float MUSIC_PEAK_DBFS = -6.0f;

// The loops' names, in a fixed order ("Theme", "Menu").
std::span<const std::string_view> MusicLoopNames();
// Beats per minute of a loop; throws ContentError for a name not in MusicLoopNames().
double MusicBpm(std::string_view name);
// Frames of one loop at WAV_SAMPLE_RATE (MUSIC_BARS bars at its tempo, rounded to a whole frame).
std::size_t MusicLoopFrames(std::string_view name);

// The loop, mono 16-bit at WAV_SAMPLE_RATE; throws ContentError for an unknown name.
std::vector<std::int16_t> SynthesizeMusicLoop(std::string_view name);

// Writes OUT_DIR/<name>.wav for every loop (the folder is created when missing); returns the files.
std::vector<std::filesystem::path> WriteMusic(const std::filesystem::path& outDir);

}  // namespace content
