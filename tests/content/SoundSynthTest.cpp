/*
 * Checks the synthesizer through its public calls. The clip list drives most tests, so a clip
 * added to it is measured without a new test, though the expected list must then grow too.
 * Loudness, fades and repeatability are judged on the raw 16-bit samples, while the writer is
 * judged by reading its files back and comparing them with a fresh synthesis. That last comparison
 * depends on synthesis giving the same samples for the same name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "content/ContentError.h"
#include "content/sounds/SoundSynth.h"
#include "content/sounds/WavWriter.h"

namespace {

// Level relative to 16-bit full scale: 32767 gives 0 dB and 16384 about -6 dB. A level of 0 gives
// minus infinity, so a silent clip fails the loudness checks.
double Dbfs(double level) { return 20.0 * std::log10(level / 32767.0); }

TEST(SoundSynth, MakesEveryClipTheGameLoads) {
  const std::vector<std::string> expected{"DM-CGS-32", "hit-01",    "punch",     "gem",      "DM-CGS-45",
                                          "DM-CGS-47", "DM-CGS-15", "DM-CGS-46", "DM-CGS-44"};
  std::vector<std::string> names;
  for (std::string_view n : content::SoundClipNames()) names.emplace_back(n);
  // Comparing whole vectors fixes the order as well as the names.
  EXPECT_EQ(names, expected);
}

TEST(SoundSynth, EveryClipIsShortAudibleUnclippedAndFadesInAndOut) {
  for (std::string_view name : content::SoundClipNames()) {
    SCOPED_TRACE(std::string(name));
    const std::vector<std::int16_t> s = content::SynthesizeClip(name);
    const double seconds = static_cast<double>(s.size()) / content::WAV_SAMPLE_RATE;
    EXPECT_GE(seconds, 0.1);
    EXPECT_LE(seconds, 1.2);
    // An assertion that stops the test, because the edge loop, front() and back() below index into
    // the clip without checks of their own.
    ASSERT_GT(s.size(), 100u);

    int peak = 0;
    double energy = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      peak = std::max(peak, std::abs(static_cast<int>(s[i])));
      energy += static_cast<double>(s[i]) * s[i];
    }
    // ToPcm16 saturates at 32767, so a peak at that value may already have been cut off.
    EXPECT_LT(peak, 32767) << "clipped";
    EXPECT_NEAR(Dbfs(peak), content::CLIP_PEAK_DBFS, 0.2);
    // The root mean square measures the whole clip, so one loud spike in near silence does not
    // pass; -30 dB is a level of about 1036.
    EXPECT_GT(Dbfs(std::sqrt(energy / static_cast<double>(s.size()))), -30.0) << "too quiet to hear";
    // The first and last 0.2 ms stay close to zero, so the clip starts and stops without a click.
    const std::size_t edge = 9;
    for (std::size_t i = 0; i < edge; ++i) {
      EXPECT_LE(std::abs(s[i]), peak / 20) << "start, sample " << i;
      EXPECT_LE(std::abs(s[s.size() - 1 - i]), peak / 20) << "end, sample " << i;
    }
    EXPECT_LE(std::abs(s.front()), 16);
    EXPECT_LE(std::abs(s.back()), 16);
  }
}

TEST(SoundSynth, TheSameNameAlwaysGivesTheSameSamplesAndNoTwoClipsAreAlike) {
  std::vector<std::vector<std::int16_t>> clips;
  for (std::string_view name : content::SoundClipNames()) {
    clips.push_back(content::SynthesizeClip(name));
    EXPECT_EQ(clips.back(), content::SynthesizeClip(name)) << name;
  }
  for (std::size_t a = 0; a < clips.size(); ++a) {
    // Starting b at a + 1 compares each pair once and no clip with itself.
    for (std::size_t b = a + 1; b < clips.size(); ++b) EXPECT_NE(clips[a], clips[b]) << a << " and " << b;
  }
}

TEST(SoundSynth, AnUnknownClipNameIsAnErrorNamingIt) {
  try {
    content::SynthesizeClip("DM-CGS-99");
    FAIL() << "expected an error";
  } catch (const content::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("\"DM-CGS-99\""), std::string::npos) << e.what();
  }
}

TEST(SoundSynth, WriteAllClipsLeavesOneWavPerClipHoldingItsSamples) {
  TempFolder tmp;
  const std::filesystem::path out = tmp.Path() / "Sounds";  // created by the writer
  const std::vector<std::filesystem::path> files = content::WriteAllClips(out);
  // Must hold before the loop, which uses one index for both lists.
  ASSERT_EQ(files.size(), content::SoundClipNames().size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string name(content::SoundClipNames()[i]);
    EXPECT_EQ(files[i], out / (name + ".wav"));
    std::ifstream in(files[i], std::ios::binary);
    ASSERT_TRUE(in) << files[i];
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::vector<std::int16_t> samples = content::SynthesizeClip(name);
    // Compares every byte, header included, so extra or missing bytes in the file fail too.
    EXPECT_EQ(bytes, content::EncodeWav(samples, content::WAV_SAMPLE_RATE)) << name;
  }
}

}  // namespace
