/*
 * Plays effects through SoundManager and reads back what reached the recording audio device. A
 * play passes the sound setting first, then the clip cache, then a load from the resource folder,
 * and ends as a recorded play with a path and a volume. Many tests lean on that order: changing
 * the folder after a first play separates cached clips from newly loaded ones, and switching the
 * sound off shows that nothing is looked up at all. The log is captured alongside, since a missing
 * clip and an unreadable one are reported differently.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/services/RecordingAudioDevice.h"
#include "engine/services/Services.h"
#include "game/frame/SoundManager.h"
#include "game/persistence/UserSettings.h"
#include "tests/support/Recorded.h"

using engine::LogLevel;

namespace {

class SoundManagerTest : public ::testing::Test {
 protected:
  SoundManagerTest() { world.scenes().CreateScene("Gameplay"); }
  // The world's audio device seen as its recording type, which lists the plays in order.
  engine::RecordingAudioDevice& device() { return recorded::Audio(world); }
  engine::World world;
};

}  // namespace

TEST_F(SoundManagerTest, EveryClipTheGamePlaysExistsAndPlaysOnceAtItsVolume) {
  struct Case {
    const char* clip;
    float volume;
  };
  // "DM-CGS-32" appears twice with different volumes, so the second play also shows that a cached
  // clip does not keep the volume of its first play.
  const Case cases[] = {{"DM-CGS-32", 0.8f}, {"DM-CGS-32", 0.5f}, {"hit-01", 1},    {"punch", 0.45f}, {"gem", 0.45f},
                        {"DM-CGS-45", 0.5f}, {"DM-CGS-47", 0.6f}, {"DM-CGS-15", 1}, {"DM-CGS-46", 1}, {"DM-CGS-44", 1}};
  engine::LogCapture cap;
  SoundManager* sound = SoundManager::Instance();
  for (const Case& c : cases) {
    // Empties the record, so that index 0 below is the play of this case.
    device().Clear();
    sound->PlaySFX(c.clip, c.volume);
    ASSERT_EQ(device().plays().size(), 1u) << c.clip;
    EXPECT_EQ(device().plays()[0].clipPath, std::string("Sounds/") + c.clip);
    EXPECT_FLOAT_EQ(device().plays()[0].volume, c.volume) << c.clip;
  }
  EXPECT_EQ(cap.Count(LogLevel::Error, "Sounds/gem not exist"), 0);
  EXPECT_TRUE(cap.Lines().empty());
}

TEST_F(SoundManagerTest, AMissingClipIsReportedOnEveryCallAndPlaysNothing) {
  engine::LogCapture cap;
  SoundManager* sound = SoundManager::Instance();
  sound->PlaySFX("nope", 1);
  sound->PlaySFX("nope", 1);
  // Two calls give two errors: a failed lookup is not remembered as already reported.
  EXPECT_EQ(cap.Count(LogLevel::Error, "Sounds/nope not exist"), 2);
  EXPECT_TRUE(device().plays().empty());

  // A clip is loaded once per name and kept: "gem", played before the folder changes, still
  // plays from the cache; "hit-01" is looked for in the new folder.
  sound->PlaySFX("gem", 1);
  sound->resourceFolder = "Sfx";
  sound->PlaySFX("gem", 0.7f);
  sound->PlaySFX("hit-01", 1);
  EXPECT_EQ(cap.Count(LogLevel::Error, "Sfx/hit-01 not exist"), 1);
  EXPECT_EQ(cap.CountContaining("Sfx/gem"), 0);
  // Both recorded plays are "gem", once from each side of the folder change; "hit-01" added none.
  ASSERT_EQ(device().plays().size(), 2u);
  EXPECT_EQ(device().plays()[1].clipPath, "Sounds/gem");
  EXPECT_FLOAT_EQ(device().plays()[1].volume, 0.7f);
}

// A clip file that is there but cannot be read is named once by the reader; every later play is
// silent, and the clip is never called missing.
TEST(SoundManagerFile, AClipThatCannotBeReadIsNamedOnceAndThenSilent) {
  // The process id keeps test runs that go on at the same time out of each other's folder.
  const std::filesystem::path root =
      std::filesystem::path(::testing::TempDir()) / ("bad-sound-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "Sounds");
  // Carries the RIFF and WAVE marks of a sound file followed by junk, so the file is found but
  // cannot be decoded.
  std::ofstream(root / "Sounds" / "gem.wav", std::ios::binary) << "RIFFxxxxWAVEfmt junk";
  // A short-lived world supplies the default roots. They are copied into the vector, because that
  // world is gone at the end of this statement.
  std::vector<std::string> roots = engine::World().resources().roots();
  // The first root wins, so the broken "gem" hides the real one, while "hit-01" is still found in
  // the default roots behind it.
  roots.insert(roots.begin(), root.string());
  engine::WorldConfig config;
  config.assetRoots = roots;
  {
    // Lives in its own block so that the world is gone before the folder is removed.
    engine::World world(config);
    world.scenes().CreateScene("Gameplay");
    engine::LogCapture cap;
    for (int pickup = 0; pickup < 3; ++pickup) SoundManager::Instance()->PlaySFX("gem", 1);
    SoundManager::Instance()->PlaySFX("hit-01", 1);
    // Three plays of the broken clip and one of a good clip leave a single line, so the failed
    // read is remembered and not repeated.
    EXPECT_EQ(cap.Lines().size(), 1u) << cap.Text();
    EXPECT_EQ(cap.CountContaining("gem.wav"), 1) << cap.Text();
    EXPECT_EQ(cap.CountContaining("not exist"), 0) << cap.Text();
    ASSERT_EQ(recorded::Audio(world).plays().size(), 1u);
    EXPECT_EQ(recorded::Audio(world).plays()[0].clipPath, "Sounds/hit-01");
  }
  std::filesystem::remove_all(root);
}

TEST_F(SoundManagerTest, WithSoundOffNothingPlaysAndAMissingClipLogsNothing) {
  // Set before the capture opens, which keeps the log check to the plays themselves.
  UserSettings::Instance()->SetSoundOn(false);
  engine::LogCapture cap;
  SoundManager* sound = SoundManager::Instance();
  sound->PlaySFX("gem", 1);
  // The setting is tested before the clip is looked up, otherwise the missing name would be logged
  // as an error here.
  sound->PlaySFX("nope", 1);
  EXPECT_TRUE(device().plays().empty());
  EXPECT_TRUE(cap.Lines().empty());

  UserSettings::Instance()->SetSoundOn(true);
  // The same manager plays again at once, so the setting is not frozen when the manager is
  // created.
  sound->PlaySFX("gem", 1);
  EXPECT_EQ(device().plays().size(), 1u);
}

// The cache shows what Preload loaded: after the folder changes, a cached clip still plays from
// the old folder, an uncached one is looked for in the new folder.
TEST_F(SoundManagerTest, PreloadCachesTheClipsThatExistSilentlyAndNothingWhileSoundIsOff) {
  engine::LogCapture cap;
  SoundManager* sound = SoundManager::Instance();
  UserSettings::Instance()->SetSoundOn(false);
  // Has to leave the cache empty. Had it loaded "hit-01", the later play would come from the cache
  // and the error for "Sfx/hit-01" would be absent.
  sound->Preload(std::array<const char*, 1>{"hit-01"});
  UserSettings::Instance()->SetSoundOn(true);
  // A missing name is skipped without a log line and is not cached as missing, so playing it later
  // still reports the error.
  sound->Preload(std::array<const char*, 2>{"gem", "nope"});
  EXPECT_TRUE(cap.Lines().empty());

  sound->resourceFolder = "Sfx";
  sound->PlaySFX("gem", 1);
  sound->PlaySFX("hit-01", 1);
  sound->PlaySFX("nope", 1);
  ASSERT_EQ(device().plays().size(), 1u);
  EXPECT_EQ(device().plays()[0].clipPath, "Sounds/gem");
  EXPECT_EQ(cap.Count(LogLevel::Error, "Sfx/hit-01 not exist"), 1);
  EXPECT_EQ(cap.Count(LogLevel::Error, "Sfx/nope not exist"), 1);
}

TEST_F(SoundManagerTest, AnAudioSourceOnTheSameObjectIsUsedOtherwiseOneIsAdded) {
  engine::GameObject& placed = world.CreateObject("Audio");
  // Added before the SoundManager, because the manager picks its source while it is being added.
  engine::AudioSource& own = placed.AddComponent<engine::AudioSource>();
  own.volume = 0.5f;
  SoundManager& sound = placed.AddComponent<SoundManager>();
  EXPECT_EQ(sound.sfxAS.Get(), &own);
  sound.PlaySFX("DM-CGS-32", 0.8f);
  ASSERT_EQ(device().plays().size(), 1u);
  // The source's volume and the play's volume multiply: 0.5 * 0.8 = 0.4.
  EXPECT_FLOAT_EQ(device().plays()[0].volume, 0.4f);

  engine::GameObject& bare = world.CreateObject("Bare");
  SoundManager& added = bare.AddComponent<SoundManager>();
  // No frame has run since the component was added, so the source has to be there straight away.
  ASSERT_TRUE(added.sfxAS);
  EXPECT_EQ(&added.sfxAS->gameObject(), &bare);
  EXPECT_EQ(bare.GetComponents<engine::AudioSource>().size(), 1u);
}
