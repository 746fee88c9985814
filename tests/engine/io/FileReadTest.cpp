#include "engine/io/FileRead.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Prefs.h"
#include "engine/services/RecordingToast.h"
#include "engine/services/Services.h"
#include "tests/engine/io/IoTestTypes.h"
#include "tests/support/Recorded.h"

using namespace engine;
using iotest::ScratchFolder;

namespace fs = std::filesystem;

TEST(FileRead, OnlyARegularFileWithinTheCapIsRead) {
  ScratchFolder dir;
  dir.Write("small", "twelve bytes");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir / "zero");
  fs::create_directories(dir / "folder");
  struct Case {
    std::string path;
    size_t cap;
    bool ok;
    const char* error;
  };
  const Case cases[] = {
      {dir / "small", 12, true, ""},
      {dir / "small", 11, false, "larger than 11 bytes (12 bytes)"},
      {dir / "fifo", 1 << 20, false, "not a regular file"},  // at once: no writer is waited for
      {dir / "zero", 1 << 20, false, "not a regular file"},  // a device is never read
      {dir / "folder", 1 << 20, false, "a folder, not a file"},
      {dir / "missing", 1 << 20, false, "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string out = "old";
    const FileReadResult r = ReadFileCapped(c.path, c.cap, out);
    EXPECT_EQ(r.ok, c.ok);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(out, c.ok ? "twelve bytes" : "");
  }
}

TEST(FileRead, AFileLargerThanOneReadComesWholeAndInOrder) {
  ScratchFolder dir;
  std::string text;
  for (int i = 0; text.size() < 300000; ++i) text += std::to_string(i * 7919) + ",";
  dir.Write("big", text);
  std::string out;
  ASSERT_TRUE(ReadFileCapped(dir / "big", text.size(), out).ok);
  EXPECT_EQ(out.size(), text.size());
  EXPECT_TRUE(out == text);
}

TEST(FileRead, AFileHoldsOnlyExactlyItsOwnBytes) {
  ScratchFolder dir;
  std::string big;
  for (int i = 0; big.size() < 200000; ++i) big += std::to_string(i) + " ";
  std::string changedLate = big;
  changedLate[150000] = '#';  // past the first pieces read
  dir.Write("big", big);
  dir.Write("small", "twelve bytes");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  fs::create_directories(dir / "folder");
  struct Case {
    std::string path;
    std::string bytes;
    bool holds;
  };
  const Case cases[] = {
      {dir / "small", "twelve bytes", true},
      {dir / "small", "twelve bytez", false},
      {dir / "small", "twelve byte", false},
      {dir / "small", "twelve bytes!", false},
      {dir / "big", big, true},
      {dir / "big", changedLate, false},
      {dir / "big", big.substr(0, 65536), false},
      {dir / "fifo", "", false},
      {dir / "folder", "", false},
      {dir / "missing", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.bytes.size()));
    EXPECT_EQ(FileHolds(c.path, c.bytes), c.holds);
  }
}

TEST(Prefs, APreferencesFileThatIsNoRegularFileIsKeptAsideAndTheStoreStarts) {
  for (const char* kind : {"fifo", "device"}) {
    SCOPED_TRACE(kind);
    ScratchFolder dir;
    const std::string path = dir / "prefs.json";
    if (std::string(kind) == "fifo")
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    else
      fs::create_symlink("/dev/zero", path);
    LogCapture cap;
    Prefs p(path);
    EXPECT_EQ(cap.CountContaining("(not a regular file); kept as " + path + ".corrupt-"), 1) << cap.Text();
    p.SetInt("SoundOn", 0);
    EXPECT_TRUE(p.Save());
    EXPECT_TRUE(fs::is_regular_file(path));
  }
}

TEST(Prefs, OneStoreHoldsTheFileASecondReadsButNeverWrites) {
  ScratchFolder dir;
  const std::string path = dir / "prefs.json";
  auto first = std::make_unique<Prefs>(path);
  first->SetInt("SoundOn", 0);
  ASSERT_TRUE(first->Save());
  EXPECT_FALSE(first->HeldElsewhere());
  {
    LogCapture cap;
    Prefs second(path);
    EXPECT_TRUE(second.HeldElsewhere());
    EXPECT_EQ(second.GetInt("SoundOn", 1), 0);
    EXPECT_EQ(second.WriteRefusal(),
              dir.path() + " is in use by another blobway (process " + std::to_string(::getpid()) + ")");
    second.SetInt("SoundOn", 1);
    EXPECT_FALSE(second.Save());
    EXPECT_FALSE(second.Save());
    EXPECT_EQ(cap.CountContaining("not saving " + path), 1) << cap.Text();
  }
  first.reset();
  EXPECT_EQ(Prefs(path).GetInt("SoundOn", 1), 0);  // the second one wrote nothing
  Prefs third(path);                               // the folder is free again
  EXPECT_FALSE(third.HeldElsewhere());
}

TEST(Prefs, AFailingSaveIsToldOnceUntilItRecoversAndThePlayerIsToldOnce) {
  ScratchFolder dir;
  World w{WorldConfig{.dataDir = dir.path()}};
  auto& toast = recorded::Toast(w);
  Prefs& p = w.prefs();
  p.SetWriteHookForTests([](Prefs::WriteStage s) { return s != Prefs::WriteStage::OpenTemp; });
  LogCapture cap;
  for (int i = 0; i < 5; ++i) {
    p.SetInt("Counter", i);
    EXPECT_FALSE(p.Save());
    p.SetInt("Counter", i + 100);
    p.SaveInBackground();
    p.Flush();
  }
  EXPECT_EQ(cap.CountContaining("Prefs: could not save"), 1) << cap.Text();
  EXPECT_EQ(toast.messages(), (std::vector<std::string>{World::SAVE_FAILED_TOAST}));
  EXPECT_TRUE(p.SaveFailing());

  p.SetWriteHookForTests({});
  p.SetInt("Counter", 7);
  EXPECT_TRUE(p.Save());
  EXPECT_FALSE(p.SaveFailing());
  EXPECT_EQ(cap.CountContaining("Prefs: saved " + p.path() + " again"), 1);
  // A new run of failures is told again.
  p.SetWriteHookForTests([](Prefs::WriteStage s) { return s != Prefs::WriteStage::Rename; });
  p.SetInt("Counter", 8);
  EXPECT_FALSE(p.Save());
  EXPECT_EQ(cap.CountContaining("Prefs: could not save"), 2);
  EXPECT_EQ(toast.messages().size(), 2u);
}

TEST(Prefs, ADataFolderThatCannotBeMadeIsOneLineNotAnUnreadableFile) {
  LogCapture cap;
  World w{WorldConfig{.dataDir = "/etc/passwd/x"}};
  EXPECT_NE(w.prefs().WriteRefusal().find("part of its path is a file"), std::string::npos);
  for (int i = 0; i < 10; ++i) {
    w.prefs().SetInt("Counter", i);
    EXPECT_FALSE(w.prefs().Save());
  }
  EXPECT_EQ(cap.CountContaining("unreadable"), 0) << cap.Text();
  EXPECT_EQ(cap.CountContaining("Prefs: not saving"), 1) << cap.Text();
}

TEST(World, AnUnusableTmpdirFallsBackToTmpWithOneWarning) {
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", "/nonexistent", 1);
  {
    LogCapture cap;
    World w;  // a temporary data folder
    EXPECT_EQ(w.dataDir().rfind("/tmp/blobway-", 0), 0u) << w.dataDir();
    World again;
    EXPECT_LE(cap.CountContaining("TMPDIR=/nonexistent is not a usable folder"), 1);
  }
  if (old)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}
