/*
 * Pins how the player's record moves between memory and the prefs entry "user.dat": defaults on a
 * first launch, setters that mark it as changed, one write in the next frame, and immediate writes
 * on pause and quit. Profile picks up its record when Instance() is first called in a world, so a
 * case puts its stored text in place before that call. The written text is compared with the JSON
 * library's own output. Damaged and out-of-range records are checked for what survives, what is
 * logged and which copy is kept aside.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Prefs.h"
#include "game/frame/EventManager.h"
#include "game/persistence/Profile.h"
#include "game/persistence/UserData.h"

using engine::LogLevel;

namespace {

// Listens for coin events and notes, during each call, what the profile holds at that moment. This
// tells whether the new balance is already readable when the event arrives.
struct CoinDisplay : engine::Component {
  ENGINE_COMPONENT(CoinDisplay)
 public:
  void OnCoin(GameEvent, engine::Component* sender, const std::any& param) {
    ++calls;
    lastSender = sender;
    lastHadParam = param.has_value();
    seen.push_back(Profile::Instance()->Coins());
  }
  int calls = 0;
  engine::Component* lastSender = nullptr;
  // Starts as true, so a false seen later can only come from a received event.
  bool lastHadParam = true;
  std::vector<int> seen;  // the balance each post found in the profile
};

// A world with one scene and no stored record. The constructor stops short of Profile::Instance(),
// so a test can still place a record first.
class ProfileTest : public ::testing::Test {
 protected:
  ProfileTest() { world.scenes().CreateScene("Home"); }
  engine::Prefs& prefs() { return world.prefs(); }
  // Parsing throws if the entry is missing or empty, so tests that cannot be sure of it check
  // HasKey first.
  nlohmann::json Stored() { return nlohmann::json::parse(prefs().GetString("user.dat")); }

  engine::World world;
};

}  // namespace

TEST_F(ProfileTest, FirstLaunchStartsFromDefaultsAndStoresNothingUntilAChange) {
  engine::LogCapture cap;
  Profile* p = Profile::Instance();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->Initialized());
  EXPECT_EQ(p->Level(), 1);
  EXPECT_EQ(p->Coins(), 0);
  EXPECT_EQ(p->KeyAmount(), 0);
  EXPECT_TRUE(p->FirstOpen());
  EXPECT_FALSE(p->VIP());
  EXPECT_EQ(p->Data().currentSkin, "Default");
  EXPECT_EQ(cap.Count(LogLevel::Warning, "Init game data!"), 1);

  // Idle frames must not write: loading the defaults does not count as a change.
  world.RunFrames(3);
  EXPECT_FALSE(prefs().HasKey("user.dat"));
  p->SetKeyAmount(1);
  EXPECT_FALSE(prefs().HasKey("user.dat"));  // written by the next frame, not by the setter
  world.RunFrame(1.0 / 60);
  EXPECT_TRUE(prefs().HasKey("user.dat"));
}

TEST_F(ProfileTest, TheRecordIsStoredWithItsKeysInOrder) {
  // Saves at once, with neither a change nor a frame needed.
  Profile::Instance()->SaveData();
  EXPECT_EQ(prefs().GetString("user.dat"),
            R"({"vip":false,"firstOpen":true,"rateShowed":false,"coins":0,"level":1,"currentSkin":"Default",)"
            R"("ownedSkins":[],"skinProgress":0.0,"unlockSkinIndex":0,"keyAmount":0})");
}

namespace {

// The record as the JSON library writes it: what every earlier version stored, byte for byte.
std::string LibraryRecord(const UserData& d) {
  // ordered_json keeps keys in insertion order. The plain json type would sort them, and the text
  // would not match.
  nlohmann::ordered_json j;
  j["vip"] = d.vip;
  j["firstOpen"] = d.firstOpen;
  j["rateShowed"] = d.rateShowed;
  j["coins"] = d.coins;
  j["level"] = d.level;
  j["currentSkin"] = d.currentSkin;
  j["ownedSkins"] = d.ownedSkins;
  // The float as the double of its shortest text: 0.3f is stored 0.3.
  char text[32] = {};
  // to_chars writes no terminator. Holding back the last byte of the zeroed buffer leaves one for
  // strtod.
  std::to_chars(text, text + sizeof text - 1, d.skinProgress);
  // Widening 0.3f directly would give 0.30000001192092896, and the library would write all of
  // those digits.
  j["skinProgress"] = std::strtod(text, nullptr);
  j["unlockSkinIndex"] = d.unlockSkinIndex;
  j["keyAmount"] = d.keyAmount;
  return j.dump();
}

}  // namespace

TEST(UserDataTest, TheRecordsTextIsWhatTheJsonLibraryWritesForTheSameFields) {
  // Case 0 stays at the defaults.
  std::vector<UserData> cases(6);
  cases[1].vip = true;
  // The largest int, so the longest positive number has to fit.
  cases[1].coins = 2147483647;
  cases[1].level = 60;
  cases[1].currentSkin = "SantaGold";
  cases[1].ownedSkins = {"SantaGold", "Ninja", "Default"};
  cases[1].skinProgress = 0.5f;
  cases[1].keyAmount = 3;
  // Covers the escapes: quote, backslash, tab, newline and a control character that has no short
  // form.
  cases[2].currentSkin = "quote \" back \\ tab \t nl \n ctl \x01";
  cases[2].ownedSkins = {"", "\x1f"};
  cases[2].skinProgress = 1.0f;
  cases[3].currentSkin = "Caf\xc3\xa9";  // beyond ASCII: through the library
  cases[3].skinProgress = 0.75f;
  // 0.1 and 0.3 have no exact binary form, unlike 0.5, 0.75 and 1, so these cases test the
  // shortest-digits rule.
  cases[4].skinProgress = 0.1f;
  cases[4].unlockSkinIndex = 12;
  cases[5].skinProgress = 0.3f;
  // WriteJson is handed a string that already has content and has to replace it, not append. The
  // same string then goes through all cases.
  std::string reused = "stale text of a longer record, with skins that are gone by now, and more";
  for (const UserData& d : cases) {
    const std::string expected = LibraryRecord(d);
    EXPECT_EQ(d.ToJson(), expected);
    d.WriteJson(reused);
    EXPECT_EQ(reused, expected);
  }
  // Invalid UTF-8 is refused as before (the save logs it and the next change retries).
  UserData bad;
  // The byte 0xff never occurs in valid UTF-8.
  bad.ownedSkins = {"a\xff"};
  EXPECT_THROW(bad.ToJson(), nlohmann::json::exception);
}

TEST_F(ProfileTest, TwoCoinChangesInOneFramePostTwoEventsAndWriteOnce) {
  Profile* p = Profile::Instance();
  CoinDisplay& display = world.CreateObject("Gems").AddComponent<CoinDisplay>();
  EventManager::Instance()->AddListener(GameEvent::OnCoinChange,
                                        EventManager::OnEvent::Bind(&display, &CoinDisplay::OnCoin));
  p->SetCoins(5);
  p->SetCoins(7);
  // No frame has run yet, so the events are posted inside the setters, and two changes are not
  // merged into one.
  EXPECT_EQ(display.calls, 2);
  EXPECT_EQ(display.lastSender, p);
  EXPECT_FALSE(display.lastHadParam);
  EXPECT_EQ(display.seen, (std::vector<int>{5, 7}));  // the new value is stored before the post

  world.RunFrame(1.0 / 60);
  // The single write carries the last value, 7.
  EXPECT_EQ(Stored()["coins"], 7);
  // Nothing changed since: the next frames must not write again.
  prefs().SetString("user.dat", "marker");
  // The marker makes a stray write visible, even one that would store the same record again.
  world.RunFrames(2);
  EXPECT_EQ(prefs().GetString("user.dat"), "marker");
}

TEST_F(ProfileTest, EverySetterMarksTheRecordEvenWithAnUnchangedValue) {
  struct Case {
    const char* name;
    std::function<void(Profile&)> change;
    const char* key;
    nlohmann::json expected;
  };
  // Coins 0 and level 1 are what a new record already holds, so these two cases would fail if a
  // setter skipped equal values. 0.5 is exact as a float and therefore equals the double read
  // back.
  const Case cases[] = {
      {"VIP", [](Profile& p) { p.SetVIP(true); }, "vip", true},
      {"RateShowed", [](Profile& p) { p.SetRateShowed(true); }, "rateShowed", true},
      {"Coins", [](Profile& p) { p.SetCoins(0); }, "coins", 0},
      {"Level", [](Profile& p) { p.SetLevel(1); }, "level", 1},
      {"SkinProgress", [](Profile& p) { p.SetSkinProgress(0.5f); }, "skinProgress", 0.5},
      {"KeyAmount", [](Profile& p) { p.SetKeyAmount(2); }, "keyAmount", 2},
      {"CreateNewSkinProgress", [](Profile& p) { p.CreateNewSkinProgress(); }, "unlockSkinIndex", 1},
  };
  Profile* p = Profile::Instance();
  // Lets anything pending from the start be written before the cases begin.
  world.RunFrame(1.0 / 60);
  for (const Case& c : cases) {
    // With the entry deleted, its return proves that this one change caused a write.
    prefs().DeleteKey("user.dat");
    c.change(*p);
    world.RunFrame(1.0 / 60);
    ASSERT_TRUE(prefs().HasKey("user.dat")) << c.name;
    EXPECT_EQ(Stored()[c.key], c.expected) << c.name;
  }
}

TEST_F(ProfileTest, CreateNewSkinProgressAdvancesTheIndexAndResetsTheProgress) {
  prefs().SetString("user.dat", R"({"skinProgress":0.8,"unlockSkinIndex":2,"level":4})");
  Profile* p = Profile::Instance();
  EXPECT_FLOAT_EQ(p->SkinProgress(), 0.8f);
  p->CreateNewSkinProgress();
  // The index goes from 2 to 3 while the progress falls from 0.8 to 0. The level, read from the
  // same record, has to stay.
  EXPECT_EQ(p->UnlockSkinIndex(), 3);
  EXPECT_EQ(p->SkinProgress(), 0.0f);
  EXPECT_EQ(p->Level(), 4);
}

TEST_F(ProfileTest, AStoredRecordIsReadBackWhole) {
  // Each value differs from its default, so a field that is not read shows up.
  prefs().SetString("user.dat",
                    R"({"vip":true,"firstOpen":false,"rateShowed":true,"coins":1234,"level":17,"currentSkin":"Ninja",)"
                    R"("ownedSkins":["Ninja","Santa"],"skinProgress":0.25,"unlockSkinIndex":4,"keyAmount":2})");
  engine::LogCapture cap;
  Profile* p = Profile::Instance();
  EXPECT_TRUE(p->VIP());
  EXPECT_FALSE(p->FirstOpen());
  EXPECT_TRUE(p->RateShowed());
  EXPECT_EQ(p->Coins(), 1234);
  EXPECT_EQ(p->Level(), 17);
  EXPECT_EQ(p->Data().currentSkin, "Ninja");
  EXPECT_EQ(p->Data().ownedSkins, (std::vector<std::string>{"Ninja", "Santa"}));
  EXPECT_FLOAT_EQ(p->SkinProgress(), 0.25f);
  EXPECT_EQ(p->UnlockSkinIndex(), 4);
  EXPECT_EQ(p->KeyAmount(), 2);
  // A whole record is read without a word, not even the first-launch warning.
  EXPECT_TRUE(cap.Lines().empty());
}

TEST_F(ProfileTest, ARecordMissingKeysKeepsTheirDefaultsAndWholeFloatsAreAccepted) {
  // Here 3.0 is accepted for a whole-number field because nothing is lost, whereas 2.5 is refused
  // in the damaged records below. The integer 0 is accepted for the float field.
  prefs().SetString("user.dat", R"({"coins":12,"level":3.0,"skinProgress":0})");
  Profile* p = Profile::Instance();
  EXPECT_EQ(p->Coins(), 12);
  EXPECT_EQ(p->Level(), 3);
  EXPECT_EQ(p->SkinProgress(), 0.0f);
  EXPECT_TRUE(p->FirstOpen());
  EXPECT_EQ(p->KeyAmount(), 0);
  EXPECT_EQ(p->Data().currentSkin, "Default");
}

TEST(ProfileCorruptTest, ADamagedRecordKeepsWhatReadsNamesEachFieldOnceAndIsKeptAside) {
  // One damaged text with its expected outcome. Coins and VIP are not listed because they end at
  // their defaults in each case.
  struct Case {
    const char* text;
    std::vector<const char*> logged;  // one warning each
    int level;                        // what survives of the record
    std::vector<std::string> owned;
  };
  // The first three texts yield no usable object, so everything is at its default. In the others
  // only the damaged field is lost: 9999999999 is beyond the int limit of 2147483647 and leaves
  // level at 1, while the bad entry in ownedSkins costs just itself and "a" stays.
  const Case cases[] = {
      {"not json at all", {"entry 'user.dat', unreadable"}, 1, {}},
      {"", {"entry 'user.dat', unreadable"}, 1, {}},
      {"[1,2,3]", {"expected a JSON object"}, 1, {}},
      {R"({"coins":"many","level":4})", {"coins: expected a whole number"}, 4, {}},
      {R"({"level":2.5})", {"level: expected a whole number"}, 1, {}},
      {R"({"level":9999999999})", {"level: expected a whole number"}, 1, {}},
      {R"({"vip":1,"level":6})", {"vip: expected true or false"}, 6, {}},
      {R"({"ownedSkins":["a",3],"level":5})", {"ownedSkins[1]: expected a text"}, 5, {"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::World world;
    world.prefs().SetString("user.dat", c.text);
    engine::LogCapture cap;
    Profile* p = Profile::Instance();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->Initialized());
    EXPECT_EQ(p->Level(), c.level);
    EXPECT_EQ(p->Coins(), 0);
    EXPECT_EQ(p->Data().ownedSkins, c.owned);
    EXPECT_FALSE(p->VIP());
    // The total is compared too, so an extra message fails even if the expected ones are there.
    ASSERT_EQ(cap.Lines().size(), c.logged.size()) << cap.Text();
    for (const char* fragment : c.logged) EXPECT_EQ(cap.CountContaining(fragment), 1) << cap.Text();
    // Each message has to name the prefs file it is about.
    EXPECT_EQ(cap.CountContaining(world.prefs().path()), static_cast<int>(c.logged.size())) << cap.Text();
    // A damaged record must not be taken for a first launch.
    EXPECT_EQ(cap.Count(LogLevel::Warning, "Init game data!"), 0);

    // The record as it was is kept before the first save rewrites it.
    p->SetCoins(5);
    world.RunFrames(1);
    // Waits for the store's writer, so the files exist before the folder is listed.
    world.prefs().Flush();
    std::vector<std::string> copies;
    for (const auto& f : std::filesystem::directory_iterator(world.dataDir()))
      if (f.path().filename().string().rfind("prefs.json.corrupt-", 0) == 0) copies.push_back(f.path().string());
    ASSERT_EQ(copies.size(), 1u);
    // The copy opens as a prefs file of its own and still holds the text from before the save.
    EXPECT_EQ(engine::Prefs(copies[0]).GetString("user.dat"), c.text);
  }
}

TEST(ProfileCorruptTest, StoredNumbersAreReadIntoTheirRangesAndEveryRaiseSaturates) {
  engine::World world;
  // Each number is readable but out of range, so it is moved to the nearest limit and not dropped:
  // coins, keys and index to 0, level to 1, progress from 3.5 to 1.
  world.prefs().SetString("user.dat",
                          R"({"coins":-5,"level":-2147483648,"keyAmount":-1,"unlockSkinIndex":-7,"skinProgress":3.5})");
  engine::LogCapture cap;
  Profile* p = Profile::Instance();
  EXPECT_EQ(p->Coins(), 0);
  EXPECT_EQ(p->Level(), 1);
  EXPECT_EQ(p->KeyAmount(), 0);
  EXPECT_EQ(p->UnlockSkinIndex(), 0);
  EXPECT_EQ(p->SkinProgress(), 1.0f);
  // One line per corrected field, five in all.
  EXPECT_EQ(cap.Lines().size(), 5u) << cap.Text();
  for (const char* field : {"coins", "level", "keyAmount", "unlockSkinIndex", "skinProgress"})
    EXPECT_EQ(cap.CountContaining(std::string("'user.dat', ") + field + ": expected"), 1) << field;

  // A second world is created while the first still lives. Instance() then answers for the new
  // one, which is why its record is loaded below.
  engine::World full;
  full.prefs().SetString(
      "user.dat", R"({"coins":2147483647,"level":2147483647,"keyAmount":2147483647,"unlockSkinIndex":2147483647})");
  Profile* q = Profile::Instance();
  // A plain + 1 on the largest int is signed overflow, which is undefined in C++. The sum has to
  // stop at the limit instead.
  q->SetKeyAmount(engine::SaturatingAdd(q->KeyAmount(), 1));
  q->SetCoins(engine::SaturatingAdd(q->Coins(), 1));
  // Here the method itself has to stop at the limit, since no caller does the addition.
  q->CreateNewSkinProgress();
  EXPECT_EQ(q->KeyAmount(), 2147483647);
  EXPECT_EQ(q->Coins(), 2147483647);
  EXPECT_EQ(q->UnlockSkinIndex(), 2147483647);
}

TEST_F(ProfileTest, APauseToTheBackgroundSavesAtOnceAndResumingDoesNot) {
  Profile* p = Profile::Instance();
  // Resuming is sent while nothing has changed, and no entry may appear.
  world.SendApplicationPause(false);
  EXPECT_FALSE(prefs().HasKey("user.dat"));
  p->SetLevel(5);
  // No frame runs after SetLevel, so the write has to come from the pause itself. That matters
  // because a phone may end an app in the background without a further frame.
  world.SendApplicationPause(true);
  ASSERT_TRUE(prefs().HasKey("user.dat"));
  EXPECT_EQ(Stored()["level"], 5);
}

TEST_F(ProfileTest, QuitSavesTheRecordWithFirstOpenCleared) {
  Profile* p = Profile::Instance();
  p->SetCoins(40);
  // Quit saves without a frame and clears firstOpen in the stored record as well as in memory, so
  // the next launch is no longer the first.
  world.Quit();
  ASSERT_TRUE(prefs().HasKey("user.dat"));
  EXPECT_EQ(Stored()["firstOpen"], false);
  EXPECT_EQ(Stored()["coins"], 40);
  EXPECT_FALSE(p->FirstOpen());
}

TEST_F(ProfileTest, ClearUserDataDeletesTheSaveFilesAndEveryPreference) {
  namespace fs = std::filesystem;
  fs::path dir = world.dataDir();
  // These are files in the data folder, separate from the prefs entries of the same names. Both
  // kinds have to go.
  std::ofstream(dir / "user.dat") << "old";
  std::ofstream(dir / "shop_save") << "old";
  // A bystander: the deletion goes by file name and does not empty the folder.
  std::ofstream(dir / "keep.txt") << "other";
  prefs().SetString("user.dat", "{}");
  // Not part of the record, so its removal shows that all preferences are cleared.
  prefs().SetInt("SoundOn", 0);

  Profile::ClearUserData();
  EXPECT_FALSE(fs::exists(dir / "user.dat"));
  EXPECT_FALSE(fs::exists(dir / "shop_save"));
  EXPECT_TRUE(fs::exists(dir / "keep.txt"));
  EXPECT_FALSE(prefs().HasKey("user.dat"));
  EXPECT_FALSE(prefs().HasKey("SoundOn"));

  Profile::ClearUserData();  // nothing left to delete: still fine
}

TEST(ProfilePersistenceTest, AChangeIsOnDiskAfterItsFrameAndThereAfterARestartWithoutQuit) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time apart. Ids are reused, so a folder left by an
  // aborted run is removed first.
  fs::path dir = fs::temp_directory_path() / ("blobway-profile-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  engine::WorldConfig cfg;
  cfg.dataDir = dir.string();
  {
    engine::World first(cfg);
    Profile::Instance()->SetCoins(321);
    Profile::Instance()->SetLevel(8);
    first.RunFrame(1.0 / 60);
    // Handed to the store's writer by that frame (nothing left for a later save) and on disk
    // once the writer is done, not only in memory: a crash from then on loses nothing.
    EXPECT_FALSE(first.prefs().dirty());
    ASSERT_TRUE(first.prefs().Flush());
    std::ifstream file(dir / "prefs.json");
    nlohmann::json onDisk = nlohmann::json::parse(file);
    // Parsed twice: prefs.json keeps the entry's text under "s", and that text is itself the
    // record's JSON.
    EXPECT_EQ(nlohmann::json::parse(onDisk["user.dat"]["s"].get<std::string>())["coins"], 321);
  }  // the process ends here without a quit
  {
    // A new world on the same folder stands for the restart and can know the values only from
    // disk.
    engine::World second(cfg);
    Profile* p = Profile::Instance();
    EXPECT_EQ(p->Coins(), 321);
    EXPECT_EQ(p->Level(), 8);
    // Only a quit clears firstOpen, and the first world ended without one.
    EXPECT_TRUE(p->FirstOpen());
  }
  fs::remove_all(dir);
}
