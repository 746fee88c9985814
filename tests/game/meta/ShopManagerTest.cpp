/*
 * Pins the shop's saved state from its text form up to a running manager: how ShopSave writes and
 * reads JSON, what ShopManager makes of the stored record when it starts, and how unlocking,
 * wearing, claiming and drawing change it. A record that a case wants loaded has to be in the
 * prefs before the Gameplay scene is created and the manager asked for. GameAssets supplies the
 * real catalogue, Catalogue a named one for special lists. Changes are read back through the
 * manager and often from the stored text too, without running a frame, so they have to be saved at
 * once.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "MetaTestWorld.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Prefs.h"
#include "engine/render/Texture2D.h"
#include "game/meta/ShopManager.h"
#include "game/player/SkinModel.h"

using engine::LogLevel;
using Ids = std::vector<std::string>;

namespace {

// Reads the raw text and not a parsed record, so comparisons also cover key order and spacing.
std::string Stored(engine::World& w) { return w.prefs().GetString(ShopManager::SAVE_NAME); }

}  // namespace

TEST(ShopSave, TheStoredFormIsCompactJsonWithTheFourKeysInOrder) {
  // An empty record still writes all four keys, with empty lists as [].
  EXPECT_EQ(ShopSave{}.ToJson(), R"({"owned":[],"newUnlocks":[],"rvLocks":[],"currentSkin":""})");
  ShopSave s{.owned = {"Default", "Berry"}, .newUnlocks = {"Berry"}, .rvLocks = {"Lava"}, .currentSkin = "Default"};
  EXPECT_EQ(s.ToJson(),
            R"({"owned":["Default","Berry"],"newUnlocks":["Berry"],"rvLocks":["Lava"],"currentSkin":"Default"})");
  std::vector<std::string> problems;
  // The result is an optional, so a failed read would compare unequal here as well.
  EXPECT_EQ(ShopSave::FromJson(s.ToJson(), problems), s);
  EXPECT_TRUE(problems.empty());
}

TEST(ShopSave, ReadingKeepsEveryEntryThatReadsAndNamesEachOneThatDoesNot) {
  std::vector<std::string> problems;
  // Absent keys keep their defaults and are not reported as problems. Spaces and another key order
  // are accepted too.
  auto partial = ShopSave::FromJson(R"({ "currentSkin": "Mint", "owned": ["Mint"] })", problems);
  ASSERT_TRUE(partial);
  EXPECT_EQ(*partial, (ShopSave{.owned = {"Mint"}, .currentSkin = "Mint"}));
  EXPECT_TRUE(problems.empty());

  struct Case {
    const char* text;
    ShopSave kept;
    std::vector<std::string> mentions;  // one per problem, in order
  };
  // In the second text "owned" is no list, so the whole field is lost, while null costs only entry
  // 1 of "newUnlocks" and the number 7 leaves "currentSkin" empty: three problems, in that order.
  const Case cases[] = {
      // A wrong entry in a list nothing reads costs that entry only.
      {R"({"owned":["Default","Berry"],"rvLocks":[3,"Lava"],"currentSkin":"Berry"})",
       {.owned = {"Default", "Berry"}, .rvLocks = {"Lava"}, .currentSkin = "Berry"},
       {"\"rvLocks\"[0]"}},
      {R"({"owned":"Mint","newUnlocks":["Berry",null],"currentSkin":7})",
       {.newUnlocks = {"Berry"}},
       {"\"owned\"", "\"newUnlocks\"[1]", "\"currentSkin\""}},
      // A second copy of an owned id is dropped without a word (each id at most once).
      {R"({"owned":["Default","Default","Mint"]})", {.owned = {"Default", "Mint"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // One vector serves all cases, so the problems of the case before have to go.
    problems.clear();
    auto read = ShopSave::FromJson(c.text, problems);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, c.kept);
    // Fatal, because the loop uses the index of a problem to reach into mentions.
    ASSERT_EQ(problems.size(), c.mentions.size());
    for (size_t i = 0; i < problems.size(); ++i)
      EXPECT_NE(problems[i].find(c.mentions[i]), std::string::npos) << problems[i];
  }
  // Text that is not a JSON object gives no record at all and exactly one problem. "[1, 2]" is
  // valid JSON but still no object.
  for (const char* text : {"not json", "[1, 2]", ""}) {
    problems.clear();
    EXPECT_FALSE(ShopSave::FromJson(text, problems)) << text;
    EXPECT_EQ(problems.size(), 1u) << text;
  }
}

TEST(ShopManagerStart, AFirstStartOwnsEntryZeroAndSantaGoldWearsSantaGoldAndStoresTheSame) {
  // Created before the world, so warnings logged during the start are captured.
  engine::LogCapture log;
  engine::World w(GameAssets());
  w.scenes().CreateScene("Gameplay");
  ShopManager* shop = ShopManager::Instance();
  ASSERT_NE(shop, nullptr);

  // The order shows the steps of a first start: catalogue entry 0 is given first, then the start
  // skin is unlocked.
  EXPECT_EQ(shop->SaveRecord().owned, (Ids{"Default", "SantaGold"}));
  EXPECT_EQ(shop->CurrentSkin(), "SantaGold");
  // The start skin is worn at once and therefore does not count as new.
  EXPECT_FALSE(shop->HasNew());
  EXPECT_EQ(log.Count(LogLevel::Warning, "Init shop data!"), 1);
  // No frame has run, so the start itself wrote the record.
  EXPECT_EQ(Stored(w), R"({"owned":["Default","SantaGold"],"newUnlocks":[],"rvLocks":[],"currentSkin":"SantaGold"})");
}

TEST(ShopManagerStart, ACatalogueThatStartsWithSantaGoldOwnsItOnce) {
  engine::World w(Catalogue("SantaFirst"));
  w.scenes().CreateScene("Gameplay");
  // Entry 0 and the start skin are the same id here, so the second unlock must not add a copy.
  EXPECT_EQ(ShopManager::Instance()->SaveRecord().owned, (Ids{"SantaGold"}));
}

TEST(ShopManagerStart, ADamagedRecordKeepsWhatReadsAndIsKeptAsideBeforeItIsRewritten) {
  struct Case {
    const char* stored;
    Ids owned;  // after the start skin is unlocked
  };
  // The second text is an object with an unusable list. It still counts as a record that was read,
  // so "Default" is not given and only the start skin is added. The last two texts yield no
  // record, and there entry 0 comes back.
  const Case cases[] = {
      // One wrong entry in a list nothing reads: every owned skin stays.
      {R"({"owned":["Default","Berry"],"newUnlocks":[],"rvLocks":[null],"currentSkin":"Berry"})",
       {"Default", "Berry", "SantaGold"}},
      {R"({"owned": {"a": 1}})", {"SantaGold"}},
      // Nothing readable: a new player's skins (catalogue entry 0), then the start skin.
      {"{owned", {"Default", "SantaGold"}},
      {"[]", {"Default", "SantaGold"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // A fresh folder per case, so the copies counted at the end belong to this case alone.
    DataFolder data;
    {
      // The block ends this store's life before the world opens the same prefs.json.
      engine::Prefs prefs(data.pathText() + "/prefs.json");
      prefs.SetString(ShopManager::SAVE_NAME, c.stored);
    }
    engine::LogCapture log;
    engine::World w(GameAssets(data.pathText()));
    w.scenes().CreateScene("Gameplay");
    ShopManager* shop = ShopManager::Instance();
    EXPECT_EQ(shop->SaveRecord().owned, c.owned);
    // The first case stored "Berry" as worn, but a start puts SantaGold on regardless.
    EXPECT_EQ(shop->CurrentSkin(), "SantaGold");
    // That message belongs to a start without any record. A damaged record is reported
    // differently.
    EXPECT_EQ(log.Count(LogLevel::Warning, "Init shop data!"), 0);
    EXPECT_EQ(log.CountContaining("entry 'shop_save'"), 1) << log.Text();
    EXPECT_EQ(log.CountContaining(data.pathText() + "/prefs.json"), 1) << log.Text();
    // The stored record as it was, kept before the start skin rewrote it.
    int copies = 0;
    for (const auto& f : std::filesystem::directory_iterator(data.pathText())) {
      // rfind with position 0 can only match at the start of the name, so this is a prefix test.
      if (f.path().filename().string().rfind("prefs.json.corrupt-", 0) != 0) continue;
      ++copies;
      // The copy is itself a prefs file, so it is opened as one and has to hold the damaged text
      // unchanged.
      EXPECT_EQ(engine::Prefs(f.path().string()).GetString(ShopManager::SAVE_NAME), c.stored);
    }
    EXPECT_EQ(copies, 1);
  }
}

TEST(ShopManagerStart, EveryStartWearsSantaGoldWithoutCopyingItAgain) {
  DataFolder data;
  {
    engine::World w(GameAssets(data.pathText()));
    w.scenes().CreateScene("Gameplay");
    // Wears Berry as well, so the later starts have a different worn skin to replace.
    ShopManager::Instance()->Unlock("Berry", true);
  }
  // Three starts in a row, because a start skin added anew each time would make the list grow.
  for (int start = 0; start < 3; ++start) {
    engine::World w(GameAssets(data.pathText()));
    w.scenes().CreateScene("Gameplay");
    ShopManager* shop = ShopManager::Instance();
    EXPECT_EQ(shop->SaveRecord().owned, (Ids{"Default", "SantaGold", "Berry"}));
    EXPECT_EQ(shop->CurrentSkin(), "SantaGold");
    EXPECT_FALSE(shop->IsFullSkin());
  }
}

namespace {

// Gives each test a started manager on a first-start record: Default and SantaGold owned,
// SantaGold worn. The pointer is borrowed from the running world and not deleted here.
class ShopOperations : public ::testing::Test {
 protected:
  explicit ShopOperations(engine::WorldConfig cfg = GameAssets()) : w(std::move(cfg)) {
    w.scenes().CreateScene("Gameplay");
    shop = ShopManager::Instance();
  }
  engine::World w;
  ShopManager* shop = nullptr;
};

}  // namespace

TEST_F(ShopOperations, UnlockingWithoutEquippingMarksNewAndWearingItClearsTheMark) {
  shop->Unlock("Berry", false);
  EXPECT_TRUE(shop->Owned("Berry"));
  EXPECT_TRUE(shop->IsNew("Berry"));
  EXPECT_TRUE(shop->HasNew());
  EXPECT_EQ(shop->CurrentSkin(), "SantaGold");
  EXPECT_EQ(
      Stored(w),
      R"({"owned":["Default","SantaGold","Berry"],"newUnlocks":["Berry"],"rvLocks":[],"currentSkin":"SantaGold"})");

  // Wearing the skin is what takes it off the list of new ones; unlocking with false had put it
  // there.
  shop->SetCurrentSkin("Berry");
  EXPECT_FALSE(shop->HasNew());
  EXPECT_EQ(Stored(w),
            R"({"owned":["Default","SantaGold","Berry"],"newUnlocks":[],"rvLocks":[],"currentSkin":"Berry"})");
}

TEST_F(ShopOperations, UnlockingAnOwnedSkinAddsNoCopyButStillEquipsIt) {
  shop->Unlock("Mint", true);
  // Default is already owned, so the list stays as it was, but the true flag still applies and
  // replaces Mint as the worn skin.
  shop->Unlock("Default", true);
  EXPECT_EQ(shop->SaveRecord().owned, (Ids{"Default", "SantaGold", "Mint"}));
  EXPECT_EQ(shop->CurrentSkin(), "Default");
}

TEST_F(ShopOperations, ClaimingRecordsTheSkinAsClaimedAndNewWithoutOwningIt) {
  // Claiming writes to "rvLocks" and "newUnlocks" and leaves "owned" and the worn skin alone.
  shop->Claim("Lava");
  EXPECT_FALSE(shop->Owned("Lava"));
  EXPECT_TRUE(shop->IsNew("Lava"));
  EXPECT_EQ(Stored(w),
            R"({"owned":["Default","SantaGold"],"newUnlocks":["Lava"],"rvLocks":["Lava"],"currentSkin":"SantaGold"})");
}

TEST_F(ShopOperations, TheCollectionIsFullOnlyWhenEveryCatalogueSkinIsOwned) {
  const Ids list = shop->Data()->skinList;
  // Writing i + 1 < size leaves out the last entry and does not underflow on an empty list. With a
  // single skin missing, the random draw has one possible answer and can be compared exactly.
  for (size_t i = 0; i + 1 < list.size(); ++i) shop->Unlock(list[i], true);
  EXPECT_FALSE(shop->IsFullSkin());
  EXPECT_EQ(shop->RandomRewardSkin(), list.back());
  shop->Unlock(list.back(), true);
  EXPECT_TRUE(shop->IsFullSkin());
  // An empty id is how both pickers say that nothing is left to win.
  EXPECT_EQ(shop->RandomRewardSkin(), "");
  EXPECT_EQ(shop->SkinInProgress(3), "");
}

TEST_F(ShopOperations, EverySkinOfTheCatalogueHasAModelAndAPreview) {
  ASSERT_NE(shop->Data(), nullptr);
  for (const std::string& id : shop->Data()->skinList) {
    engine::GameObject* model = shop->GetSkinModel(id);
    ASSERT_NE(model, nullptr) << id;
    EXPECT_NE(model->GetComponent<SkinModel>(), nullptr) << id;
    engine::Texture2D* preview = shop->GetSkinPreview(id);
    ASSERT_NE(preview, nullptr) << id << ": is the generated Skins/Preview/" << id << ".png missing?";
    EXPECT_GT(preview->width(), 0) << id;
  }
  // An unknown id, an id that leads out of the skins folder to the catalogue asset, and an empty
  // id all have to give null.
  for (const char* missing : {"Nope", "../ShopData", ""}) {
    EXPECT_EQ(shop->GetSkinModel(missing), nullptr) << missing;
    EXPECT_EQ(shop->GetSkinPreview(missing), nullptr) << missing;
  }
}

namespace {

// The catalogue "Default", "A", "B", "C", "D", starting from a stored record that owns nothing,
// so only what a case unlocks (and SantaGold, which every start adds) is owned.
ShopManager* FiveSkinShop(engine::World& w, const Ids& owned) {
  // Has to be stored before the manager starts. A readable record, even with an empty list, keeps
  // the start from giving entry 0 as it does for a new player.
  w.prefs().SetString(ShopManager::SAVE_NAME, R"({"owned":[]})");
  w.scenes().CreateScene("Gameplay");
  ShopManager* shop = ShopManager::Instance();
  for (const std::string& id : owned) shop->Unlock(id, true);
  return shop;
}

// One question to SkinInProgress. The index may exceed the catalogue, owned comes on top of the
// SantaGold that the start adds, and an empty expected id means that nothing is left.
struct ProgressCase {
  int index;
  Ids owned;
  const char* expected;
};

}  // namespace

TEST(FiveSkins, TheSkinInProgressWrapsAroundAndFallsBackToTheFirstUnownedEntry) {
  // The candidate is the entry at index mod 5, answered if it is unowned and not "Default".
  // Otherwise the list is walked from its front: with entry 2 ("B") owned the answer is "Default"
  // and not "C", the next one after it.
  const ProgressCase cases[] = {
      {7, {}, "B"},                // 7 mod 5 = entry 2
      {2, {"B"}, "Default"},       // owned candidate: the walk, which may answer "Default"
      {0, {}, "Default"},          // never "Default" as the candidate, but from the walk
      {5, {"Default"}, "A"},       // candidate "Default" skipped, the walk finds A
      {6, {"Default", "A"}, "B"},  // 6 mod 5 = A, owned: the walk
      {4, {"Default", "A"}, "D"},  // an unowned candidate is answered as is
      {3, {"Default", "A", "B", "C", "D"}, ""},
  };
  for (const ProgressCase& c : cases) {
    // A new world per case, because ownership would otherwise carry over.
    engine::World w(Catalogue("Five"));
    ShopManager* shop = FiveSkinShop(w, c.owned);
    EXPECT_EQ(shop->SkinInProgress(c.index), c.expected) << "index " << c.index;
  }
}

TEST(FiveSkins, ARandomRewardIsAnyUnownedSkinAndNothingElse) {
  engine::World w(Catalogue("Five"));
  ShopManager* shop = FiveSkinShop(w, {"Default", "A", "C"});
  std::set<std::string> drawn;
  // Only B and D are left to draw. With even odds, the chance that 64 draws miss one of them is 2
  // in 2^64, so the test does not depend on a seed.
  for (int i = 0; i < 64; ++i) drawn.insert(shop->RandomRewardSkin());
  EXPECT_EQ(drawn, (std::set<std::string>{"B", "D"}));
  shop->Unlock("B", true);
  shop->Unlock("D", true);
  EXPECT_EQ(shop->RandomRewardSkin(), "");
}

TEST(FiveSkins, OwnedSkinsOutsideTheCatalogueDoNotCompleteTheCollection) {
  engine::World w(Catalogue("Five"));
  // Five distinct ids with SantaGold, but "Default" is still to be won.
  ShopManager* shop = FiveSkinShop(w, {"A", "B", "C", "D"});
  // Five ids are owned and the catalogue has five entries, so comparing the counts would say full.
  // Each entry has to be looked up.
  EXPECT_FALSE(shop->IsFullSkin());
  // Entry 1 is "A", which is owned, so the walk from the front answers "Default".
  EXPECT_EQ(shop->SkinInProgress(1), "Default");
}
