#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Prefs.h"
#include "tests/engine/io/IoTestTypes.h"

using namespace engine;
using iotest::ReadFile;
using iotest::ScratchFolder;

namespace fs = std::filesystem;

namespace {

// The files of folder but the store's lock, which stays once a store has lived there.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(folder))
    if (e.path().filename() != "prefs.json.lock") out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Runs body once for each kind of store on a fresh folder: one that flushes every save to the
// disk, and one that skips the flushes (a World's own temporary folder), which writes on the
// calling thread and removes the old file just before the rename.
template <class Body>
void ForEachKindOfStore(const Body& body) {
  for (const bool flushes : {true, false}) {
    SCOPED_TRACE(flushes ? "flushed" : "not flushed");
    ScratchFolder dir;
    body(dir, dir / "prefs.json", flushes);
  }
}

}  // namespace

TEST(Prefs, ValuesOfEachKindSurviveASaveAndAReload) {
  ScratchFolder dir;
  const std::string path = dir / "prefs.json";
  {
    Prefs p(path);
    p.SetString("user.dat", R"({"coins":5,"name":"a \"b\""})");
    p.SetInt("SoundOn", 0);
    p.SetInt("Big", -2147483647 - 1);
    p.SetFloat("LevelListPosition", 0.1f);
    p.SetFloat("Far", -INFINITY);  // not a JSON number, and must not make the whole file unreadable
    EXPECT_TRUE(p.Save());
    EXPECT_FALSE(p.dirty());
  }
  Prefs p(path);
  EXPECT_EQ(p.GetString("user.dat"), R"({"coins":5,"name":"a \"b\""})");
  EXPECT_EQ(p.GetInt("SoundOn", 1), 0);
  EXPECT_EQ(p.GetInt("Big"), -2147483647 - 1);
  EXPECT_EQ(p.GetFloat("LevelListPosition"), 0.1f);
  EXPECT_EQ(p.GetFloat("Far"), -INFINITY);
  EXPECT_TRUE(p.HasKey("SoundOn"));
  EXPECT_FALSE(p.HasKey("MusicOn"));
  EXPECT_EQ(p.GetInt("MusicOn", 1), 1);
  // Typed store: another kind answers the fallback, never a conversion.
  EXPECT_EQ(p.GetInt("LevelListPosition", 7), 7);
  EXPECT_EQ(p.GetFloat("SoundOn", 2.5f), 2.5f);
  EXPECT_EQ(p.GetString("SoundOn", "none"), "none");
  p.SetFloat("SoundOn", 1.0f);  // the latest Set decides the kind
  EXPECT_EQ(p.GetInt("SoundOn", -1), -1);
  EXPECT_EQ(p.GetFloat("SoundOn"), 1.0f);
}

namespace {

// The file form as the JSON library writes the store's document: what every earlier version of
// the store wrote, and what Serialize must go on writing byte for byte.
std::string LibraryFileForm(const Prefs::Values& values) {
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : values) {
    if (const auto* s = std::get_if<std::string>(&value))
      doc[key] = {{"s", *s}};
    else if (const auto* i = std::get_if<int>(&value))
      doc[key] = {{"i", *i}};
    else if (float f = std::get<float>(value); std::isfinite(f))
      doc[key] = {{"f", f}};
    else
      doc[key] = {{"f", std::isnan(f) ? "nan" : (f > 0 ? "inf" : "-inf")}};
  }
  return doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace

TEST(Prefs, TheFileFormIsWhatTheJsonLibraryWritesForTheSameValues) {
  const char controlBytes[] = "nul\0 bell\a esc\x1b del\x7f";
  const std::string control(controlBytes, sizeof controlBytes - 1);
  const std::vector<Prefs::Values> cases = {
      {},
      {{"a", 1}},
      {{"user.dat", std::string(R"({"coins":5,"name":"a \"b\"","ownedSkins":[]})")},
       {"SoundOn", 0},
       {"Big", -2147483647 - 1},
       {"Max", 2147483647}},
      {{"tabs\tand\nlines\r\f\b", std::string("back\\slash / slash")}, {"ctl", control}, {"", std::string()}},
      // Floats are written as the double they convert to: the shortest text of that double.
      {{"a", 0.1f},
       {"b", 1.0f},
       {"c", -0.0f},
       {"d", 1e-5f},
       {"e", 1e-4f},
       {"f", 123456789.0f},
       {"g", 1e21f},
       {"h", 3.4028235e38f},
       {"i", 1.4e-45f},
       {"j", 0.35f},
       {"k", -2.5f}},
      {{"nan", NAN}, {"inf", INFINITY}, {"-inf", -INFINITY}},
      // Beyond ASCII: written through the library, which keeps valid UTF-8 and replaces the rest.
      {{"gr\xc3\xbc\xc3\x9f", std::string("caf\xc3\xa9 \xe2\x82\xac")}},
      {{"bad", std::string("a\xff\xfe b \xc3")}, {"ok", 2}},
  };
  std::string reused = "stale text from an earlier, much longer store that must not survive";
  for (const Prefs::Values& values : cases) {
    const std::string expected = LibraryFileForm(values);
    EXPECT_EQ(Prefs::Serialize(values), expected);
    Prefs::SerializeInto(values, reused);
    EXPECT_EQ(reused, expected);
  }
}

TEST(Prefs, DeletingOneKeyOrAllKeysReachesTheFile) {
  ScratchFolder dir;
  const std::string path = dir / "prefs.json";
  {
    Prefs p(path);
    p.SetInt("a", 1);
    p.SetInt("b", 2);
    p.SetString("c", "3");
    p.Save();
    p.DeleteKey("b");
    EXPECT_FALSE(p.HasKey("b"));
  }  // the destructor saves what changed
  {
    Prefs p(path);
    EXPECT_TRUE(p.HasKey("a"));
    EXPECT_FALSE(p.HasKey("b"));
    EXPECT_TRUE(p.HasKey("c"));
    p.DeleteAll();
    EXPECT_FALSE(p.HasKey("a"));
    EXPECT_TRUE(p.Save());
  }
  Prefs p(path);
  EXPECT_FALSE(p.HasKey("a"));
  EXPECT_FALSE(p.HasKey("c"));
}

TEST(Prefs, AWriteInterruptedBeforeTheRenameLeavesTheOldFileByteIdentical) {
  // Also for a store that skips the flushes to disk (it removes the old file only once the new
  // one is complete).
  for (const bool flushes : {true, false})
    for (Prefs::WriteStage stage :
         {Prefs::WriteStage::OpenTemp, Prefs::WriteStage::Write, Prefs::WriteStage::Sync, Prefs::WriteStage::Rename}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(stage) << (flushes ? " flushed" : " not flushed"));
      ScratchFolder dir;
      const std::string path = dir / "prefs.json";
      Prefs p(path);
      if (!flushes) p.SkipDiskFlushes();
      p.SetString("user.dat", "old record");
      ASSERT_TRUE(p.Save());
      const std::string before = ReadFile(path);

      p.SetString("user.dat", std::string(5000, 'n'));
      p.SetWriteHookForTests([stage](Prefs::WriteStage s) { return s != stage; });
      LogCapture cap;
      EXPECT_FALSE(p.Save());
      EXPECT_EQ(cap.CountContaining("Prefs: could not save " + path), 1);
      EXPECT_EQ(ReadFile(path), before);
      EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"prefs.json"});  // no temporary left behind
      EXPECT_TRUE(p.dirty());
      EXPECT_EQ(Prefs(path).GetString("user.dat"), "old record");

      p.SetWriteHookForTests({});
      EXPECT_TRUE(p.Save());  // the values waited in memory for the next try
      EXPECT_EQ(Prefs(path).GetString("user.dat"), std::string(5000, 'n'));
    }
}

TEST(Prefs, BackgroundSavesReachTheFileInOrderAndAFollowingSaveAlwaysWins) {
  // Nothing of the old file or the temporary one is left behind by either kind of store.
  ForEachKindOfStore([](const ScratchFolder& dir, const std::string& path, bool flushes) {
    Prefs p(path);
    if (!flushes) p.SkipDiskFlushes();
    for (int i = 1; i <= 50; ++i) {  // a burst of pickups, one save each
      p.SetInt("coins", i);
      EXPECT_TRUE(p.SaveInBackground());
      EXPECT_FALSE(p.dirty());
    }
    EXPECT_TRUE(p.Flush());
    EXPECT_EQ(Prefs(path).GetInt("coins"), 50);

    p.SetInt("coins", 51);
    ASSERT_TRUE(p.SaveInBackground());
    p.SetInt("coins", 52);
    ASSERT_TRUE(p.Save());  // must not be overtaken by the older snapshot still being written
    EXPECT_EQ(Prefs(path).GetInt("coins"), 52);
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"prefs.json"});

    // The snapshots' buffers are reused: a short store after long ones leaves nothing of them.
    for (const int length : {4000, 10, 3000, 0}) {
      p.DeleteAll();
      p.SetString("user.dat", std::string(static_cast<size_t>(length), 'x'));
      ASSERT_TRUE(p.SaveInBackground());
      ASSERT_TRUE(p.Flush());
      EXPECT_EQ(ReadFile(path), Prefs::Serialize({{"user.dat", std::string(static_cast<size_t>(length), 'x')}}));
    }
    EXPECT_EQ(FilesIn(dir.path()), std::vector<std::string>{"prefs.json"});
  });
}

TEST(Prefs, AFailedBackgroundSaveIsReportedLeavesTheOldFileAndIsRetried) {
  // A store that skips the flushes writes at once, but reports like a background write: later.
  ForEachKindOfStore([](const ScratchFolder&, const std::string& path, bool flushes) {
    {
      Prefs p(path);
      if (!flushes) p.SkipDiskFlushes();
      p.SetString("user.dat", "old record");
      ASSERT_TRUE(p.Save());
      p.SetWriteHookForTests([](Prefs::WriteStage s) { return s != Prefs::WriteStage::Rename; });
      p.SetString("user.dat", "new record");
      LogCapture cap;
      EXPECT_TRUE(p.SaveInBackground());  // handed over; the failure comes later
      EXPECT_FALSE(p.Flush());
      EXPECT_EQ(cap.CountContaining("Prefs: could not save " + path), 1);
      EXPECT_TRUE(p.dirty());
      EXPECT_EQ(Prefs(path).GetString("user.dat"), "old record");

      p.SetWriteHookForTests({});
      EXPECT_TRUE(p.SaveInBackground());
      EXPECT_TRUE(p.Flush());
      EXPECT_EQ(Prefs(path).GetString("user.dat"), "new record");

      p.SetString("user.dat", "last record");
      ASSERT_TRUE(p.SaveInBackground());
    }  // the store's end waits for its writer
    EXPECT_EQ(Prefs(path).GetString("user.dat"), "last record");
  });
}

TEST(Prefs, AFolderInPlaceOfTheFileFailsTheSaveAndStays) {
  // The store that removes its old file before the rename must not remove a folder instead.
  ForEachKindOfStore([](const ScratchFolder& dir, const std::string& path, bool flushes) {
    Prefs p(path);
    if (!flushes) p.SkipDiskFlushes();
    dir.Write("prefs.json/inside.txt", "kept");
    p.SetInt("coins", 3);
    LogCapture cap;
    EXPECT_FALSE(p.Save());
    EXPECT_EQ(cap.CountContaining("Prefs: could not save " + path + " (replacing the old file)"), 1);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(ReadFile(path + "/inside.txt"), "kept");
    EXPECT_TRUE(p.dirty());
  });
}

TEST(Prefs, AnUnreadableFileIsKeptAsideWithOneWarningAndTheStoreStartsEmpty) {
  const char* contents[] = {
      "{\"SoundOn\": {\"i\": 1}",  // cut short
      "",                          // empty
      "[1, 2]",                    // not an object
  };
  for (const char* text : contents) {
    SCOPED_TRACE(text);
    ScratchFolder dir;
    const std::string path = dir / "prefs.json";
    dir.Write("prefs.json", text);
    LogCapture cap;
    {
      Prefs p(path);
      EXPECT_FALSE(p.HasKey("SoundOn"));
      ASSERT_EQ(cap.Lines().size(), 1u);
      EXPECT_EQ(cap.Lines()[0].level, LogLevel::Warning);
      EXPECT_NE(cap.Lines()[0].text.find(path), std::string::npos) << cap.Lines()[0].text;
      p.SetInt("MusicOn", 0);
    }
    std::vector<std::string> files = FilesIn(dir.path());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], "prefs.json");
    EXPECT_EQ(files[1].rfind("prefs.json.corrupt-", 0), 0u) << files[1];
    EXPECT_EQ(ReadFile(dir / files[1]), text);
    EXPECT_EQ(Prefs(path).GetInt("MusicOn", 1), 0);
  }
}

TEST(Prefs, ABadEntryCostsThatEntryOnlyIsNamedOnceAndTheFileIsKeptBeforeItIsRewritten) {
  const std::string record = R"({"coins":99999,"level":7})";
  struct Case {
    std::string bad;       // the entry "SoundOn" as stored
    const char* expected;  // what its warning says was expected
  };
  const Case cases[] = {
      {R"({"i": "yes"})", "expected {\"s\": text}"},                  // wrong kind of value
      {"1", "expected {\"s\": text}"},                                // value without its kind
      {R"({"i": 1.5})", "expected {\"s\": text}"},                    // wrong kind of number
      {R"({"i": 1, "f": 1})", "expected {\"s\": text}"},              // two kinds
      {R"({"i": 99999999999})", "in the range of a 32-bit integer"},  // out of range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bad);
    ScratchFolder dir;
    const std::string path = dir / "prefs.json";
    const std::string text = R"({"user.dat": {"s": )" + nlohmann::json(record).dump() + R"(}, "SoundOn": )" + c.bad +
                             R"(, "MusicOn": {"i": 0}})";
    dir.Write("prefs.json", text);
    LogCapture cap;
    {
      Prefs p(path);
      EXPECT_EQ(p.GetString("user.dat"), record);
      EXPECT_EQ(p.GetInt("MusicOn", 1), 0);
      EXPECT_FALSE(p.HasKey("SoundOn"));
      ASSERT_EQ(cap.Lines().size(), 1u) << cap.Text();
      EXPECT_NE(cap.Lines()[0].text.find(path + ": key \"SoundOn\": "), std::string::npos) << cap.Text();
      EXPECT_NE(cap.Lines()[0].text.find(c.expected), std::string::npos) << cap.Text();
      p.SetInt("VibrateOn", 0);
    }
    std::vector<std::string> files = FilesIn(dir.path());
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(ReadFile(dir / files[1]), text);  // the file as it was, before the save
    Prefs again(path);
    EXPECT_EQ(again.GetString("user.dat"), record);
    EXPECT_EQ(again.GetInt("VibrateOn", 1), 0);
  }
}

TEST(Prefs, AFileKeptAsideNeverReplacesAnEarlierOne) {
  ScratchFolder dir;
  const std::string path = dir / "prefs.json";
  for (const char* text : {"first bad", "second bad", "third bad"}) {
    dir.Write("prefs.json", text);
    Prefs p(path);
  }
  std::vector<std::string> kept;
  for (const std::string& f : FilesIn(dir.path())) kept.push_back(ReadFile(dir / f));
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"first bad", "second bad", "third bad"}));
}

TEST(Prefs, TheWorldsStoreLivesInItsDataFolder) {
  ScratchFolder dir;
  {
    World w{WorldConfig{.dataDir = dir.path()}};
    Prefs::Current().SetInt("SoundOn", 0);
  }
  World w{WorldConfig{.dataDir = dir.path()}};
  EXPECT_EQ(w.prefs().path(), dir / "prefs.json");
  EXPECT_EQ(w.prefs().GetInt("SoundOn", 1), 0);
  // A player's folder is flushed to the disk on every save; only a folder the World made for
  // itself, and removes with itself, is not.
  EXPECT_TRUE(w.prefs().flushesToDisk());
  World own{WorldConfig{}};
  EXPECT_FALSE(own.prefs().flushesToDisk());
  own.prefs().SetInt("SoundOn", 0);
  EXPECT_TRUE(own.prefs().Save());
  EXPECT_EQ(Prefs(own.prefs().path(), false).GetInt("SoundOn", 1), 0);
}

TEST(Prefs, PausingOrQuittingTheWorldWritesTheStoreAtOnce) {
  ScratchFolder dir;
  World w{WorldConfig{.dataDir = dir.path()}};
  const std::string path = w.prefs().path();
  w.prefs().SetInt("SoundOn", 0);
  w.SendApplicationPause(false);
  EXPECT_FALSE(Prefs(path).HasKey("SoundOn"));  // resuming writes nothing
  w.SendApplicationPause(true);
  EXPECT_EQ(Prefs(path).GetInt("SoundOn", 1), 0);
  w.prefs().SetInt("MusicOn", 0);
  w.Quit();
  EXPECT_EQ(Prefs(path).GetInt("MusicOn", 1), 0);
}
