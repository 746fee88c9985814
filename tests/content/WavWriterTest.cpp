/*
 * Pins down the WAV encoder byte by byte, together with the helpers that turn floats and durations
 * into samples and counts. Small readers rebuild numbers from the encoded bytes, so the header and
 * sample checks do not rely on a decoder from the program. The last test covers the error raised
 * when the file cannot be written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "content/ContentError.h"
#include "content/sounds/WavWriter.h"

namespace {

// Reads a little-endian value without a bounds check, so callers assert the size first. The top
// byte is widened before its shift because a byte of 0x80 or more would otherwise reach the sign
// bit of an int.
std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t U16At(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::string TagAt(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::string(b.begin() + at, b.begin() + at + 4);
}

TEST(WavWriter, HeaderDescribesMonoSixteenBitPcmAndTheDataLength) {
  const std::size_t count = content::SampleCount(0.25, 44100);
  ASSERT_EQ(count, 11025u);
  const std::vector<std::int16_t> samples(count, 100);
  const std::vector<std::uint8_t> wav = content::EncodeWav(samples, 44100);

  ASSERT_EQ(wav.size(), 44u + 2u * count);
  EXPECT_EQ(TagAt(wav, 0), "RIFF");
  // The RIFF size leaves out the tag and the size field itself: 44 + 22050 - 8 = 22086.
  EXPECT_EQ(U32At(wav, 4), wav.size() - 8);
  EXPECT_EQ(TagAt(wav, 8), "WAVE");
  EXPECT_EQ(TagAt(wav, 12), "fmt ");
  EXPECT_EQ(U32At(wav, 16), 16u);
  EXPECT_EQ(U16At(wav, 20), 1u) << "integer PCM";
  EXPECT_EQ(U16At(wav, 22), 1u) << "mono";
  EXPECT_EQ(U32At(wav, 24), 44100u);
  EXPECT_EQ(U32At(wav, 28), 88200u) << "bytes per second";
  EXPECT_EQ(U16At(wav, 32), 2u) << "block align";
  EXPECT_EQ(U16At(wav, 34), 16u);
  EXPECT_EQ(TagAt(wav, 36), "data");
  EXPECT_EQ(U32At(wav, 40), 2u * count);
}

TEST(WavWriter, SamplesFollowTheHeaderAsLittleEndianSignedWords) {
  const std::vector<std::int16_t> samples{0, 1, -2, 0x1234, -32767, 32767};
  const std::vector<std::uint8_t> wav = content::EncodeWav(samples, 22050);
  ASSERT_EQ(wav.size(), 44u + 12u);
  EXPECT_EQ(U32At(wav, 24), 22050u);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The cast restores the sign: -2 is stored as FE FF, read as 0xFFFE and turned back into -2.
    EXPECT_EQ(static_cast<std::int16_t>(U16At(wav, 44 + 2 * i)), samples[i]) << "sample " << i;
  }
  // Sample 3, 0x1234, starts 6 bytes into the data; checking its bytes directly proves the order
  // without U16At.
  EXPECT_EQ(wav[44 + 6], 0x34);
  EXPECT_EQ(wav[44 + 7], 0x12);
}

TEST(WavWriter, FloatSamplesRoundToNearestAndSaturateSymmetrically) {
  struct Case {
    float in;
    std::int16_t out;
  };
  // The scale is 32767 on both sides, so 0.5 becomes 16383.5 and rounds away from zero to 16384,
  // and -1 gives -32767 rather than -32768. NaN is mapped to silence.
  const Case cases[] = {{0.0f, 0},       {0.5f, 16384},        {-0.5f, -16384},
                        {1.0f, 32767},   {-1.0f, -32767},      {2.5f, 32767},
                        {-3.0f, -32767}, {1.0f / 32767.0f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) EXPECT_EQ(content::ToPcm16(c.in), c.out) << "input " << c.in;
}

TEST(WavWriter, SampleCountRoundsToTheNearestSampleAndRefusesNonsense) {
  EXPECT_EQ(content::SampleCount(1.0, 44100), 44100u);
  EXPECT_EQ(content::SampleCount(0.1, 44100), 4410u);
  // A duration of 2.6 samples, which truncation would turn into 2.
  EXPECT_EQ(content::SampleCount(1.0 / 44100.0 * 2.6, 44100), 3u);
  // A negative duration or a zero rate yields no samples instead of an error.
  EXPECT_EQ(content::SampleCount(-1.0, 44100), 0u);
  EXPECT_EQ(content::SampleCount(1.0, 0), 0u);
}

TEST(WavWriter, WritingIntoAMissingFolderNamesTheFile) {
  // The test never creates this folder. WriteWav is expected to fail here, unlike WriteAllClips,
  // which makes its output folder.
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "blobway-no-such-folder" / "x.wav";
  const std::vector<std::int16_t> samples(10, 0);
  try {
    content::WriteWav(file, samples, 44100);
    FAIL() << "expected an error";
  } catch (const content::ContentError& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
}

}  // namespace
