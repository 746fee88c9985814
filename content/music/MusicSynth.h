#pragma once
// Synthesises the game's background music: a light, bouncy loop of chords, bass, a bell melody and
// soft drums, written so that its end runs straight into its start. Every note is placed inside one
// loop length and the sound that rings past the end is folded back onto the start, so the clip is
// exactly one period of the endlessly repeated piece: looping it has no seam. Stateless and seeded,
// so the same samples every build.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace content {

constexpr double MUSIC_BPM = 112.0;
constexpr int MUSIC_BARS = 8;  // of four beats: four chords of two bars
constexpr float MUSIC_PEAK_DBFS = -6.0f;

// Frames of one loop at WAV_SAMPLE_RATE (MUSIC_BARS bars at MUSIC_BPM, rounded to a whole frame).
std::size_t MusicLoopFrames();

// The loop, mono 16-bit at WAV_SAMPLE_RATE.
std::vector<std::int16_t> SynthesizeMusicLoop();

// Writes OUT_DIR/Theme.wav (the folder is created when missing) and returns the file.
std::filesystem::path WriteMusic(const std::filesystem::path& outDir);

}  // namespace content
