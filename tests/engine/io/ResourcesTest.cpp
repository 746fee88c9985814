/*
 * Runs the asset loader of a World against fixture files and against files written during the
 * test. Assets are asked for by a path without extension, and pointer equality between two
 * requests shows that the second was answered from the cache. A LogCapture alive during the
 * requests counts what they report. The last test makes several Worlds in turn over one folder,
 * because parsed data can pass from one World to the next, and checks that changed file contents
 * still reach the newer World.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "tests/engine/io/IoTestTypes.h"

using namespace engine;
using namespace iotest;

namespace {

class ResourcesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterIoTestTypes(); }
  // gtest builds a new fixture object for each test, so no test sees asset objects loaded through
  // another test's World.
  World world{WorldConfig{.assetRoots = {FIXTURES}}};
  Resources& res() { return world.resources(); }
};

}  // namespace

TEST_F(ResourcesTest, SettingsAssetsAndLoadedFilesAreReadOnceAndCachedByPath) {
  IoConfig* shop = res().Load<IoConfig>("Config/Shop");
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->skinList, (std::vector<std::string>{"Default", "SantaGold"}));
  EXPECT_EQ(shop->price, 1500);
  // The reference inside the settings resolves to the very template object that a direct request
  // returns, so comparing addresses is enough.
  EXPECT_EQ(shop->model.Get(), res().LoadTemplate("Elements/Post"));
  EXPECT_EQ(shop->assetPath(), "Config/Shop");
  EXPECT_EQ(res().Load<IoConfig>("Config/Shop"), shop);

  IoBlob* beep = res().Load<IoBlob>("Sounds/beep");  // through the loader registered for ".iotest"
  ASSERT_NE(beep, nullptr);
  EXPECT_EQ(beep->text, "beep");
  EXPECT_EQ(beep->assetPath(), "Sounds/beep");
  EXPECT_EQ(res().Load<IoBlob>("Sounds/beep"), beep);
  EXPECT_TRUE(res().Exists("Sounds/beep"));
  EXPECT_EQ(res().Load<GameObject>("Elements/Post"), res().LoadTemplate("Elements/Post"));
  EXPECT_EQ(res().PathOf(*res().LoadTemplate("Elements/Post")), "Elements/Post");
}

TEST_F(ResourcesTest, MissingAssetsAnswerNullQuietlyAndBadOnesAreReportedOnce) {
  LogCapture cap;
  EXPECT_EQ(res().LoadTemplate("Nothing/Here"), nullptr);
  EXPECT_EQ(res().Load<IoConfig>("Nothing/Here"), nullptr);
  EXPECT_FALSE(res().Exists("Nothing/Here"));
  EXPECT_FALSE(res().HasScene("Nothing"));
  // Checks for no lines at all, not just no errors: asking for an absent asset is a normal
  // question, so not even a warning may appear.
  EXPECT_TRUE(cap.Lines().empty());

  // A bad file is read once and its error logged once; a request of the wrong kind is reported
  // every time.
  struct Case {
    std::function<void*()> load;
    const char* error;
    // Error lines expected from two identical loads: 1 when the failure belongs to the file and is
    // remembered, 2 when it belongs to the request and is found again.
    int logged;
  };
  const Case cases[] = {
      {[&] { return res().Load<IoBlob>("Sounds/broken"); },
       "Sounds/broken.iotest: expected a file starting with \"blob:\"", 1},
      {[&] { return res().Load<IoConfig>("Elements/Post"); },
       "Elements/Post.json: expected a settings asset (with \"type\"), found an object tree", 1},
      {[&] { return res().LoadTemplate("Config/Shop"); },
       "Config/Shop.json: expected an object tree, found a settings asset", 1},
      {[&] { return res().Load<IoBlob>("Config/Shop"); }, "Resources: \"Config/Shop\" is a IoConfig, expected a IoBlob",
       2},
      {[&] { return res().LoadTemplate("../fixtures/Elements/Post"); },
       "Resources: invalid asset path \"../fixtures/Elements/Post\" (relative, \"/\"-separated, no \".\" or \"..\")",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    // The capture is shared by the cases, so lines of the previous case have to go before this one
    // is counted.
    cap.Clear();
    EXPECT_EQ(c.load(), nullptr);
    EXPECT_EQ(c.load(), nullptr);
    EXPECT_EQ(cap.Count(LogLevel::Error, c.error), c.logged);
    // The total equals the count of the expected error, so nothing else was logged beside it at
    // another level or with another text.
    EXPECT_EQ(cap.Lines().size(), static_cast<size_t>(c.logged));
  }
}

TEST_F(ResourcesTest, TheFirstAssetFolderThatHasAPathWins) {
  ScratchFolder first;
  first.Write("Config/Shop.json", R"({ "format": 1, "type": "IoConfig", "price": 1 })");
  // Root order is the priority. The fixture folder also has Config/Shop, priced 1500, so reading 1
  // below proves the scratch copy was chosen.
  World w{WorldConfig{.assetRoots = {first.path(), FIXTURES}}};
  EXPECT_EQ(w.resources().Load<IoConfig>("Config/Shop")->price, 1);
  EXPECT_NE(w.resources().LoadTemplate("Elements/Gate"), nullptr);  // only in the second folder
}

// The simulator and the level checker make one World after another, and what one parsed serves
// the next: only while the file holds the same bytes. Each file is rewritten with the same
// length, so neither its size nor a coarse time stamp tells the versions apart.
TEST(ResourcesAcrossWorlds, AFileRewrittenBetweenTwoWorldsIsReadAgainByTheSecond) {
  RegisterIoTestTypes();
  ScratchFolder dir;
  const auto price = [](World& w) {
    IoConfig* c = w.resources().Load<IoConfig>("Config/Price");
    return c ? std::to_string(c->price) : "none";
  };
  const auto templateName = [](World& w) {
    GameObject* g = w.resources().LoadTemplate("Elements/Named");
    return g ? g->name() : "none";
  };
  // A scene load is queued, so a frame has to run before the scene can be looked up. Any root
  // count other than one reads as "none".
  const auto sceneRoot = [](World& w) {
    w.scenes().LoadScene("Tiny", LoadSceneMode::Single);
    w.RunFrame(1.0 / 60.0);
    Scene* s = w.scenes().GetSceneByName("Tiny");
    return s && s->rootCount() == 1 ? s->root(0).name() : "none";
  };
  struct Case {
    const char* file;
    std::string before, after;
    std::function<std::string(World&)> read;
    const char *readBefore, *readAfter;
  };
  const Case cases[] = {
      {"Config/Price.json", R"({ "format": 1, "type": "IoConfig", "price": 1 })",
       R"({ "format": 1, "type": "IoConfig", "price": 2 })", price, "1", "2"},
      {"Elements/Named.json", R"({ "format": 1, "name": "Aaa" })", R"({ "format": 1, "name": "Bbb" })", templateName,
       "Aaa", "Bbb"},
      {"Scenes/Tiny.json", R"({ "format": 1, "scene": "Tiny", "objects": [{ "name": "Aaa" }] })",
       R"({ "format": 1, "scene": "Tiny", "objects": [{ "name": "Bbb" }] })", sceneRoot, "Aaa", "Bbb"},
      // A file damaged after a good read is reported, not served from what the good one made.
      {"Elements/Named.json", R"({ "format": 1, "name": "Aaa" })", R"({ "format": 1, "name": "Aaa" ])", templateName,
       "Aaa", "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Guards the premise of the test: a case whose two texts differ in length could be told apart
    // by size alone. The damaged file keeps its length by ending in "]" instead of "}".
    ASSERT_EQ(c.before.size(), c.after.size());
    dir.Write(c.file, c.before);
    // Two Worlds read the first version, so data parsed by one has been offered to another before
    // the file changes.
    for (int i = 0; i < 2; ++i) {
      World w{WorldConfig{.assetRoots = {dir.path()}}};
      EXPECT_EQ(c.read(w), c.readBefore);
    }
    dir.Write(c.file, c.after);
    // Starts after the rewrite, so the count below covers just the World that reads the second
    // version.
    LogCapture cap;
    World w{WorldConfig{.assetRoots = {dir.path()}}};
    EXPECT_EQ(c.read(w), c.readAfter);
    // A case that ends in "none" must log one parse error; the others must log none, which shows
    // that the new text was parsed without complaint.
    EXPECT_EQ(cap.CountContaining("not valid JSON"), std::string(c.readAfter) == "none" ? 1 : 0) << cap.Text();
  }
}
