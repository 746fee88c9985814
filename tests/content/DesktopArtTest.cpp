/*
 * Renders the app icon and the gear, and synthesizes the music loops, then judges the raw pixels
 * and samples against broad properties instead of stored reference files. The picture tests read
 * single bytes of the RGBA buffer through one helper, and only the writing test touches the disk,
 * in a temporary folder. The music test measures each loop's length, loudness and seam from its
 * samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "content/ContentError.h"
#include "content/icons/IconArt.h"
#include "content/music/MusicSynth.h"
#include "content/sounds/WavWriter.h"

namespace {

// Rows are stored one after another at four bytes a pixel, with alpha last. Nothing checks the
// range, so x and y must lie inside the image.
std::uint8_t Alpha(const content::PreviewImage& image, int x, int y) {
  return image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3];
}

}  // namespace

TEST(DesktopArt, TheIconIsAnOpaqueTileWithTransparentCornersAtEverySize) {
  for (int size : content::ICON_SIZES) {
    SCOPED_TRACE(size);
    const content::PreviewImage icon = content::RenderAppIcon(size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.rgba.size(), static_cast<std::size_t>(size) * size * 4);
    EXPECT_EQ(Alpha(icon, 0, 0), 0) << "rounded corners";
    EXPECT_EQ(Alpha(icon, size / 2, size / 2), 255);
    // The blob's gold in the middle, not the sky of the tile.
    const std::uint8_t* mid = &icon.rgba[(static_cast<std::size_t>(size) * 6 / 10 * size + size / 2) * 4];
    // The division comes before the second multiplication, so the row is whole: at size 256 it is
    // row 153, column 128.
    EXPECT_GT(mid[0], mid[2] + 60);
  }
}

TEST(DesktopArt, TheGearHasTeethAHoleAndSoftEdges) {
  const content::PreviewImage gear = content::RenderGear(content::GEAR_SIZE);
  const int c = content::GEAR_SIZE / 2;
  EXPECT_EQ(Alpha(gear, c, c), 0) << "the hole";
  EXPECT_EQ(Alpha(gear, c + content::GEAR_SIZE / 4, c), 255) << "the body";
  int edges = 0, teeth = 0;
  const int r = static_cast<int>(content::GEAR_SIZE * 0.41);  // between the body and the tooth tips
  // One sample a degree: a solid ring would count 360 opaque samples, while gaps between the teeth
  // must bring that below 260.
  for (int a = 0; a < 360; ++a) {
    const double t = a * 3.14159265358979 / 180;
    const std::uint8_t v = Alpha(gear, c + static_cast<int>(std::lround(r * std::cos(t))),
                                 c + static_cast<int>(std::lround(r * std::sin(t))));
    teeth += v == 255 ? 1 : 0;
    edges += v > 0 && v < 255 ? 1 : 0;
  }
  EXPECT_GT(teeth, 100);
  EXPECT_LT(teeth, 260) << "teeth with gaps between them";
  EXPECT_GT(edges, 0) << "anti-aliased";
}

TEST(DesktopArt, WritesEveryIconSizeAndTheGear) {
  TempFolder tmp;
  const auto files = content::WriteDesktopArt(tmp.Path() / "icons", tmp.Path() / "assets");
  EXPECT_EQ(files.size(), std::size(content::ICON_SIZES) + 1);
  for (const auto& f : files) EXPECT_GT(std::filesystem::file_size(f), 100u) << f;
  EXPECT_TRUE(std::filesystem::exists(tmp.Path() / "icons" / "256" / "blobway.png"));
  EXPECT_TRUE(std::filesystem::exists(tmp.Path() / "assets" / "UI" / "Gear.png"));
}

TEST(MusicSynth, EachLoopIsWholeBarsAudibleUnclippedAndItsEndRunsIntoItsStart) {
  ASSERT_EQ(content::MusicLoopNames().size(), 2u);
  for (std::string_view name : content::MusicLoopNames()) {
    SCOPED_TRACE(std::string(name));
    const std::vector<std::int16_t> s = content::SynthesizeMusicLoop(name);
    ASSERT_EQ(s.size(), content::MusicLoopFrames(name));
    const double seconds = static_cast<double>(s.size()) / content::WAV_SAMPLE_RATE;
    // Four beats a bar: 8 bars at 120 beats a minute would last 16 seconds. The tolerance is one
    // sample, for rounding to whole frames.
    EXPECT_NEAR(seconds, content::MUSIC_BARS * 4 * 60.0 / content::MusicBpm(name), 1.0 / content::WAV_SAMPLE_RATE);
    int peak = 0, largestStep = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      peak = std::max(peak, std::abs(static_cast<int>(s[i])));
      if (i > 0) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
    }
    // Full scale is 32767, so a peak of 16384 would be about -6 dB.
    EXPECT_NEAR(20 * std::log10(peak / 32767.0), content::MUSIC_PEAK_DBFS, 0.1);
    // The seam is no jump: from the last sample to the first is a step like any other, and the
    // start is not silence (the end's ringing was folded onto it, nothing was faded).
    const int seam = std::abs(s.front() - s.back());
    // A loud loop can have large steps, so the seam must also stay under an eighth of the peak.
    EXPECT_LE(seam, largestStep);
    EXPECT_LT(seam, peak / 8);
    int startLevel = 0;
    for (std::size_t i = 0; i < 200; ++i) startLevel = std::max(startLevel, std::abs(static_cast<int>(s[i])));
    EXPECT_GT(startLevel, peak / 50);
    // A second run must give equal samples, so synthesis can't depend on state left by the first.
    EXPECT_EQ(content::SynthesizeMusicLoop(name), s) << "the same samples every build";
  }
  EXPECT_NE(content::MusicBpm("Theme"), content::MusicBpm("Menu"));
  EXPECT_THROW(content::SynthesizeMusicLoop("Waltz"), content::ContentError);
}
