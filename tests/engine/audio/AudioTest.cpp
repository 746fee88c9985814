/*
 * Follows a sound from file bytes to a recorded play. Hand-built WAV images go through DecodeWav
 * directly, or to disk and through the loader registered for ".wav", and the resulting clips are
 * compared sample by sample or the error text word for word. The later tests play clips through an
 * AudioSource or straight on a recording device, which notes each play instead of making sound. A
 * World is created first in each test, since clips belong to one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavFile.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/io/Resources.h"
#include "engine/services/RecordingAudioDevice.h"
#include "engine/services/Services.h"
#include "tests/support/Recorded.h"

using namespace engine;

namespace {

// A WAV file image written by hand, so the test does not trust the decoder to check itself.
struct WavBuilder {
  // The defaults describe plain mono 16-bit PCM, so a test changes only the fields it is about.
  // Nothing is validated, which lets the same builder produce unsupported files such as 3 channels
  // or 12 bits.
  uint16_t format = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  std::vector<uint8_t> data;
  bool extensible = false;
  bool listChunkFirst = false;

  // Low byte first, as WAV requires; bits above the lower 16 are dropped.
  static void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  }
  static void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
  }
  // Copies exactly four characters, so the text must have at least that many; the terminator is
  // left out.
  static void Tag(std::vector<uint8_t>& b, const char* t) { b.insert(b.end(), t, t + 4); }

  // Assembles the format chunk on its own first, because its size has to be written ahead of it:
  // 16 bytes in the plain form, 40 in the extensible one.
  std::vector<uint8_t> Build() const {
    std::vector<uint8_t> fmt;
    // 0xFFFE announces the extensible layout; the real format code then moves into the sub-format
    // below.
    Put16(fmt, extensible ? 0xFFFE : format);
    Put16(fmt, channels);
    Put32(fmt, rate);
    // Bytes per second, for example 22050 * 1 * 16 / 8 = 44100.
    Put32(fmt, rate * channels * bits / 8u);
    Put16(fmt, static_cast<uint32_t>(channels * bits / 8u));
    Put16(fmt, bits);
    if (extensible) {
      // Size of the extension that follows this field: 2 + 4 + 2 + 14 = 22 bytes.
      Put16(fmt, 22);
      Put16(fmt, bits);
      Put32(fmt, channels == 2 ? 3u : 4u);
      Put16(fmt, format);  // sub-format GUID: leading code, then the fixed tail
      const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
      fmt.insert(fmt.end(), tail, tail + 14);
    }
    std::vector<uint8_t> out;
    Tag(out, "RIFF");
    Put32(out, 0);  // patched below
    Tag(out, "WAVE");
    if (listChunkFirst) {
      Tag(out, "LIST");
      Put32(out, 3);  // odd: padded with one byte
      // The fourth byte is the pad and is not counted in the declared 3. A decoder that steps by
      // the declared size alone would look for the next chunk one byte too early.
      out.insert(out.end(), {'a', 'b', 'c', 0});
    }
    Tag(out, "fmt ");
    Put32(out, static_cast<uint32_t>(fmt.size()));
    out.insert(out.end(), fmt.begin(), fmt.end());
    Tag(out, "data");
    Put32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    // The total is known only now; it excludes the first 8 bytes, the tag and this field.
    uint32_t riff = static_cast<uint32_t>(out.size() - 8);
    std::memcpy(out.data() + 4, &riff, 4);
    return out;
  }
};

std::vector<uint8_t> Pcm16(std::span<const int16_t> s) {
  std::vector<uint8_t> b;
  for (int16_t v : s) WavBuilder::Put16(b, static_cast<uint16_t>(v));
  return b;
}

// Lets tests write Pcm16({1, 2}) with a braced list; the span refers to the list, which lives
// until the call returns.
std::vector<uint8_t> Pcm16(std::initializer_list<int16_t> s) { return Pcm16(std::span(s.begin(), s.size())); }

std::vector<uint8_t> Float32(std::initializer_list<float> s) {
  std::vector<uint8_t> b;
  for (float v : s) {
    uint32_t u;
    // Copies the bit pattern; a conversion to an integer would lose the fraction.
    std::memcpy(&u, &v, 4);
    WavBuilder::Put32(b, u);
  }
  return b;
}

// Replaces any earlier content. The stream is a temporary, so the file is flushed and closed when
// the statement ends and can be loaded right after the call.
void WriteFile(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

TEST(WavFile, DecodesEverySupportedSampleFormat) {
  World w;  // clips are objects of a World
  struct Case {
    const char* what;
    WavBuilder wav;
    std::vector<float> samples;
    int channels;
  };
  WavBuilder pcm16;
  // Samples are divided by 32768: 16384 gives 0.5, -32768 exactly -1, and 32767 falls just short
  // of 1.
  pcm16.data = Pcm16({0, 16384, -32768, 32767});
  WavBuilder pcm8;
  pcm8.bits = 8;
  pcm8.channels = 2;
  // 8-bit samples are unsigned with 128 as silence: (192 - 128) / 128 = 0.5, 0 gives -1 and 255
  // gives 127/128.
  pcm8.data = {128, 192, 0, 255};
  WavBuilder pcm24;
  pcm24.bits = 24;
  // Low byte first, so the first sample is 0x400000, and 4194304 / 8388608 = 0.5; the second,
  // 0x800000, is the most negative value.
  pcm24.data = {0x00, 0x00, 0x40, 0x00, 0x00, 0x80};  // 0.5, -1
  WavBuilder flt;
  flt.format = 3;
  flt.bits = 32;
  flt.channels = 2;
  flt.data = Float32({0.25f, -0.75f});
  // Copied after the data was set, so both layouts must decode to the same samples.
  WavBuilder ext = pcm16;
  ext.extensible = true;
  ext.listChunkFirst = true;
  for (const Case& c : {Case{"16-bit mono", pcm16, {0, 0.5f, -1, 32767.0f / 32768.0f}, 1},
                        Case{"8-bit stereo", pcm8, {0, 0.5f, -1, 127.0f / 128.0f}, 2},
                        Case{"24-bit mono", pcm24, {0.5f, -1}, 1}, Case{"32-bit float stereo", flt, {0.25f, -0.75f}, 2},
                        Case{"extensible 16-bit after another chunk", ext, {0, 0.5f, -1, 32767.0f / 32768.0f}, 1}}) {
    std::string error;
    auto bytes = c.wav.Build();
    auto clip = DecodeWav(bytes, "t.wav", error);
    ASSERT_NE(clip, nullptr) << c.what << ": " << error;
    EXPECT_EQ(clip->channels(), c.channels) << c.what;
    EXPECT_EQ(clip->frequency(), 22050) << c.what;
    // samples() counts the values of all channels together: the 8-bit stereo case holds 4 values
    // but only 2 frames, which is why the length below divides by the channels.
    ASSERT_EQ(clip->samples().size(), c.samples.size()) << c.what;
    for (size_t i = 0; i < c.samples.size(); ++i)
      EXPECT_FLOAT_EQ(clip->samples()[i], c.samples[i]) << c.what << " " << i;
    EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(c.samples.size() / c.channels) / 22050.0f) << c.what;
  }
}

TEST(WavFile, RejectsBrokenFilesSayingWhatIsWrong) {
  World w;
  WavBuilder good;
  good.data = Pcm16({1, 2, 3, 4});
  auto truncated = good.Build();
  // Cuts 3 of the 8 data bytes while the header still declares 8. The data chunk starts at byte
  // 36: 12 for the RIFF header, 8 for the chunk header and 16 for the format.
  truncated.resize(truncated.size() - 3);
  WavBuilder stereo24x3 = good;
  stereo24x3.channels = 3;
  WavBuilder adpcm = good;
  adpcm.format = 2;
  WavBuilder pcm12 = good;
  pcm12.bits = 12;
  auto notWav = good.Build();
  // Bytes 8 to 11 hold the file type, so the RIFF tag stays valid and only the type is wrong.
  std::memcpy(notWav.data() + 8, "AVI ", 4);
  struct Case {
    std::vector<uint8_t> bytes;
    std::string message;
  };
  for (const Case& c : {
           Case{truncated, "t.wav: truncated: chunk 'data' at byte 36 declares 8 bytes but only 5 remain"},
           Case{stereo24x3.Build(), "t.wav: 3 channels are not supported (expected 1 or 2)"},
           Case{adpcm.Build(), "t.wav: sample format 2 is not supported (expected 1 PCM or 3 float)"},
           Case{pcm12.Build(), "t.wav: 12-bit PCM is not supported (expected 8, 16 or 24 bits)"},
           Case{notWav, "t.wav: not a WAV file: expected a 'RIFF' header of type 'WAVE'"},
           Case{{'R', 'I', 'F', 'F'}, "t.wav: file is 4 bytes, too short for a RIFF/WAVE header (12 bytes)"},
       }) {
    std::string error;
    EXPECT_EQ(DecodeWav(c.bytes, "t.wav", error), nullptr) << c.message;
    // The whole message is compared, so changing its wording in the decoder means changing it
    // here.
    EXPECT_EQ(error, c.message);
  }
}

TEST(WavFile, TheWavLoaderReadsAFileItWritesAndNamesTheFileItRejects) {
  World w;
  WavBuilder wav;
  wav.rate = 44100;
  wav.data = Pcm16({100, -100, 200});
  auto path = std::filesystem::path(w.dataDir()) / "gem.wav";
  WriteFile(path, wav.Build());
  const Registry::AssetLoader* loader = Registry::Instance().FindLoader(".wav");
  ASSERT_NE(loader, nullptr);
  std::string error;
  std::unique_ptr<Asset> asset = (*loader)(path.string(), error);
  // The cast gives null both for a failed load and for another asset type, so one assertion covers
  // both. The asset keeps ownership; clip is only a view of it.
  auto* clip = dynamic_cast<AudioClip*>(asset.get());
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->sampleCount(), 3u);
  EXPECT_EQ(clip->frequency(), 44100);

  auto bytes = wav.Build();
  // Shortens the file under the same path while the first clip is still alive, before that clip's
  // samples have been asked for.
  bytes.resize(bytes.size() - 1);
  WriteFile(path, bytes);
  EXPECT_EQ((*loader)(path.string(), error), nullptr);
  EXPECT_EQ(error, path.string() + ": truncated: chunk 'data' at byte 36 declares 6 bytes but only 5 remain");
  // The loaded clip converts its samples on first use, from the file as it was when loaded.
  EXPECT_EQ(clip->samples(), std::vector<float>({100 / 32768.0f, -100 / 32768.0f, 200 / 32768.0f}));
  EXPECT_EQ(clip->sampleCount(), 3u);
  EXPECT_EQ((*loader)((path.parent_path() / "missing.wav").string(), error), nullptr);
  EXPECT_EQ(error, (path.parent_path() / "missing.wav").string() + ": cannot be read (No such file or directory)");
}

// A file's bytes are shared by the clips loaded from it while it stays the same.
TEST(WavFile, AFileRewrittenBetweenLoadsIsReadAnewAndEarlierClipsKeepTheirSamples) {
  World w;
  const auto path = (std::filesystem::path(w.dataDir()) / "loop.wav").string();
  const Registry::AssetLoader* loader = Registry::Instance().FindLoader(".wav");
  ASSERT_NE(loader, nullptr);
  // All takes have the same byte length, so the file size cannot reveal a rewrite. The second
  // repeats the first unchanged, and the fourth returns to the old content after a different one.
  const std::vector<int16_t> takes[] = {{100, -100, 200}, {100, -100, 200}, {300, -300, 400}, {100, -100, 200}};
  std::vector<std::unique_ptr<Asset>> clips;
  for (const std::vector<int16_t>& take : takes) {
    WavBuilder wav;
    wav.data = Pcm16(take);
    WriteFile(path, wav.Build());
    std::string error;
    clips.push_back((*loader)(path, error));
    ASSERT_NE(dynamic_cast<AudioClip*>(clips.back().get()), nullptr) << error;
  }
  // Samples are read only after the last rewrite. A clip that went back to the file at this point
  // would show the fourth take, which the third clip would expose.
  for (size_t i = 0; i < clips.size(); ++i) {
    SCOPED_TRACE(i);
    std::vector<float> expected;
    for (int16_t v : takes[i]) expected.push_back(v / 32768.0f);
    EXPECT_EQ(static_cast<AudioClip*>(clips[i].get())->samples(), expected);
  }
}

TEST(AudioSource, PlayOneShotGoesToTheAudioDeviceAtTheSourceVolumeTimesTheScale) {
  World w;
  w.scenes().CreateScene("Test");
  auto& device = recorded::Audio(w);
  AudioClip clip({0.0f, 0.1f, 0.2f}, 1, 44100);
  clip.SetAssetPath("Sounds/gem");
  auto& source = w.CreateObject("Sound").AddComponent<AudioSource>();
  source.volume = 0.5f;
  source.PlayOneShot(&clip, 0.9f);
  source.PlayOneShot(&clip, 4.0f);  // clamped to full volume
  ASSERT_EQ(device.plays().size(), 2u);
  // 0.5 * 0.9 = 0.45, while 0.5 * 4 = 2 is limited to 1. The limit applies to the product, not to
  // the scale alone.
  EXPECT_FLOAT_EQ(device.plays()[0].volume, 0.45f);
  EXPECT_FLOAT_EQ(device.plays()[1].volume, 1.0f);
  EXPECT_EQ(device.plays()[0].clip.Get(), &clip);
  EXPECT_EQ(device.Count("Sounds/gem"), 2);

  LogCapture cap;
  source.PlayOneShot(nullptr, 1);
  EXPECT_TRUE(cap.Has(LogLevel::Warning, "AudioSource.PlayOneShot on 'Sound': no clip given"));
  source.mute = true;
  // A muted source does not pass the play on; only the final count of 2 checks this.
  source.PlayOneShot(&clip, 1);
  source.mute = false;
  source.gameObject().SetActive(false);
  source.PlayOneShot(&clip, 1);
  EXPECT_TRUE(cap.Has(LogLevel::Warning, "AudioSource.PlayOneShot on 'Sound': the source is inactive or disabled"));
  EXPECT_EQ(device.plays().size(), 2u);
}

TEST(RecordingAudioDevice, APlayKeepsItsClipsPathAfterManyOtherClipsAndAfterTheClipIsGone) {
  World w;
  // A separate device, used directly, so no AudioSource takes part.
  RecordingAudioDevice device;
  {
    // The inner scope destroys this clip before the other plays, so its path can later come only
    // from what the device noted.
    AudioClip first({0.0f}, 1, 44100);
    first.SetAssetPath("Sounds/gem");  // short: a text kept in place, not on the heap
    device.Prepare(first);
    device.PlayOneShot(first, 1);
  }
  // Many more paths than fit where the first one was noted, some prepared, some played only.
  for (int i = 0; i < 200; ++i) {
    AudioClip other({0.0f}, 1, 44100);
    other.SetAssetPath("Sounds/another-long-clip-path-" + std::to_string(i));
    if (i % 2 == 0) device.Prepare(other);
    device.PlayOneShot(other, 0.5f);
    device.PlayOneShot(other, 0.5f);
  }
  // One play of the first clip plus 200 * 2; index 400 is therefore the second play of clip 199.
  ASSERT_EQ(device.plays().size(), 401u);
  EXPECT_EQ(device.plays()[0].clipPath, "Sounds/gem");
  EXPECT_EQ(device.plays()[400].clipPath, "Sounds/another-long-clip-path-199");
  // Clip 7 is odd and so was never prepared. Names such as 70 to 79 begin with the same text, so
  // the count must match whole paths.
  EXPECT_EQ(device.Count("Sounds/another-long-clip-path-7"), 2);
  device.Clear();
  EXPECT_TRUE(device.plays().empty());
}
