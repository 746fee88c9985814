#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/backend/sdl/AudioMixer.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

AudioClip Constant(float value, int frames, int channels = 1, int rate = 100) {
  return AudioClip(std::vector<float>(static_cast<size_t>(frames * channels), value), channels, rate);
}

std::vector<float> Mix(AudioMixer& m, int frames) {
  std::vector<float> out(static_cast<size_t>(frames) * 2, 99.0f);
  m.Mix(out.data(), frames);
  return out;
}

}  // namespace

TEST(AudioMixer, OverlappingClipsAddUpAtTheirVolumes) {
  World w;
  AudioMixer m(100);
  AudioClip a = Constant(0.5f, 10), b = Constant(0.2f, 4);
  m.Play(a, 1.0f);
  m.Play(b, 0.5f);
  EXPECT_EQ(m.activeVoices(), 2u);
  std::vector<float> out = Mix(m, 6);
  EXPECT_FLOAT_EQ(out[0], 0.6f);      // left: 0.5 + 0.2 x 0.5
  EXPECT_FLOAT_EQ(out[1], 0.6f);      // a mono clip plays on both sides
  EXPECT_FLOAT_EQ(out[2 * 4], 0.5f);  // the short clip has ended
  EXPECT_EQ(m.activeVoices(), 1u);
  out = Mix(m, 6);
  EXPECT_FLOAT_EQ(out[2 * 3], 0.5f);  // frames 6..9 of the long one
  EXPECT_FLOAT_EQ(out[2 * 4], 0.0f);  // then silence
  EXPECT_EQ(m.activeVoices(), 0u);
}

TEST(AudioMixer, TheMixIsLimitedAndVolumesAreClamped) {
  World w;
  AudioMixer m(100);
  AudioClip loud = Constant(0.8f, 4);
  m.Play(loud, 3.0f);  // clamps to 1
  m.Play(loud, 1.0f);
  std::vector<float> out = Mix(m, 1);
  EXPECT_FLOAT_EQ(out[0], AudioMixer::Limit(1.6f));  // 0.8 at volume 1, twice
  AudioClip quiet = Constant(-0.8f, 4);
  m.Play(quiet, -1.0f);  // clamps to 0: silent
  out = Mix(m, 1);
  EXPECT_FLOAT_EQ(out[0], AudioMixer::Limit(1.6f));
}

TEST(AudioMixer, TheLimiterPassesQuietMixesAndBendsLoudOnesSmoothlyBelowFullScale) {
  EXPECT_FLOAT_EQ(AudioMixer::Limit(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(AudioMixer::Limit(-AudioMixer::LIMIT_KNEE), -AudioMixer::LIMIT_KNEE);
  float last = AudioMixer::Limit(AudioMixer::LIMIT_KNEE);
  for (float x = AudioMixer::LIMIT_KNEE + 0.05f; x <= 8.0f; x += 0.05f) {
    const float y = AudioMixer::Limit(x);
    if (x <= 2.5f)
      EXPECT_GT(y, last) << x;  // louder stays louder (far beyond, single precision reaches 1)
    else
      EXPECT_GE(y, last) << x;
    EXPECT_LE(y, 1.0f) << x;
    EXPECT_LT(y, x) << x;
    EXPECT_FLOAT_EQ(AudioMixer::Limit(-x), -y) << x;
    last = y;
  }
  // No step at the knee: just above it the output follows the input.
  EXPECT_NEAR(AudioMixer::Limit(AudioMixer::LIMIT_KNEE + 0.001f), AudioMixer::LIMIT_KNEE + 0.001f, 1e-5f);
}

TEST(AudioMixer, ClipsAreResampledToTheOutputRateAndStereoKeepsItsSides) {
  World w;
  AudioMixer m(200);
  std::vector<float> ramp = {0.0f, 1.0f, -1.0f, 0.0f};  // two stereo frames at 100 Hz: L 0 -> -1, R 1 -> 0
  AudioClip clip(ramp, 2, 100);
  auto conv = m.Converted(clip);
  ASSERT_EQ(conv->size(), 3u * 2u);  // 2 frames at twice the rate: frames at t = 0, 0.5, 1
  EXPECT_FLOAT_EQ((*conv)[2], -0.5f);
  EXPECT_FLOAT_EQ((*conv)[3], 0.5f);
  EXPECT_EQ(m.Converted(clip).get(), conv.get()) << "converted once";
}

TEST(AudioMixer, TooManyVoicesDropTheOldest) {
  World w;
  AudioMixer m(100);
  AudioClip first = Constant(0.01f, 100), other = Constant(0.0f, 100);
  m.Play(first, 1);
  for (size_t i = 1; i < AudioMixer::MAX_VOICES; ++i) m.Play(other, 1);
  EXPECT_FLOAT_EQ(Mix(m, 1)[0], 0.01f);
  m.Play(other, 1);
  EXPECT_EQ(m.activeVoices(), AudioMixer::MAX_VOICES);
  EXPECT_FLOAT_EQ(Mix(m, 1)[0], 0.0f);  // the first voice was dropped
}

TEST(AudioMixer, TheMusicLoopsWithoutAGapAndEasesItsVolume) {
  World w;
  AudioMixer m(100);
  AudioClip loop(std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}, 1, 100);
  m.PlayMusic(&loop);
  std::vector<float> out = Mix(m, 10);
  const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f};
  for (int i = 0; i < 10; ++i) EXPECT_FLOAT_EQ(out[static_cast<size_t>(2 * i)], expected[i]) << i;
  // Down to half over 0.1 s (10 frames at 100 per second): a step of 0.05 a frame.
  m.SetMusicVolume(0.5f, 0.1f);
  out = Mix(m, 12);
  EXPECT_FLOAT_EQ(out[0], 0.3f * 0.95f);
  EXPECT_FLOAT_EQ(out[2 * 9], 0.4f * 0.5f);
  EXPECT_FLOAT_EQ(out[2 * 11], 0.2f * 0.5f);
  EXPECT_FLOAT_EQ(m.musicVolume(), 0.5f);
  m.PlayMusic(nullptr);
  out = Mix(m, 2);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
}

TEST(AudioMixer, MutingFadesEverythingOutDropsNewOneShotsAndKeepsTheMusicsPlace) {
  World w;
  AudioMixer m(1000);  // the fade takes 50 frames
  AudioClip loop(std::vector<float>(100, 0.5f), 1, 1000);
  AudioClip shot = Constant(0.1f, 500, 1, 1000);
  m.PlayMusic(&loop);
  m.SetMuted(true);
  std::vector<float> out = Mix(m, 60);
  EXPECT_GT(out[0], 0.4f) << "a fade, not a cut";
  EXPECT_FLOAT_EQ(out[2 * 55], 0.0f);
  m.Play(shot, 1);
  EXPECT_EQ(m.activeVoices(), 0u);
  m.SetMuted(false);
  out = Mix(m, 60);
  EXPECT_FLOAT_EQ(out[2 * 55], 0.5f);
}

// Play clips and change the music on the game thread while the audio thread mixes, as the device
// does: the voices and the music are shared under the mixer's lock (the thread-sanitizer build
// checks that nothing else touches them), the clips all play out, and the mix stays in range.
TEST(AudioMixer, PlayingWhileAnotherThreadMixesLosesNothingAndStaysInRange) {
  World w;
  AudioMixer m(100);
  AudioClip clip = Constant(0.25f, 4);
  AudioClip loop(std::vector<float>{0.1f, 0.2f}, 1, 100);
  std::atomic<bool> done{false};
  std::atomic<int> loud{0};
  std::thread audio([&] {
    std::vector<float> out(16);
    while (!done.load()) {
      m.Mix(out.data(), 8);
      for (float s : out)
        if (s < -1.0f || s > 1.0f) loud.fetch_add(1);
    }
  });
  for (int i = 0; i < 2000; ++i) {
    m.Play(clip, 1.0f);
    if (i % 100 == 0) m.PlayMusic(&loop);
    if (i % 100 == 50) m.SetMusicVolume(0.5f, 0.01f);
  }
  m.PlayMusic(nullptr);
  while (m.activeVoices() > 0) std::this_thread::yield();
  done = true;
  audio.join();
  EXPECT_EQ(loud.load(), 0);
  EXPECT_EQ(m.activeVoices(), 0u);
}
