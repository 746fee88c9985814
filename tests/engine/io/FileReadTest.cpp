#include "engine/io/FileRead.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/ContentCache.h"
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

namespace {

// Waits until the clock file systems stamp with has moved past path's change time, so that a
// change made now gets a later stamp (as any change does that comes well after a read). A change
// time more than a few seconds ahead of the clock fails the test rather than hanging it.
void WaitPastChangeOf(const std::string& path) {
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  const int64_t changed = static_cast<int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec;
  for (int waited = 0; waited < 5000; ++waited) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    if (static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec > changed) return;
    ::usleep(1000);
  }
  FAIL() << path << "'s change time stays ahead of the clock";
}

// Sets path's modification time back to what it was in st.
void SetModifiedTime(const std::string& path, const struct stat& st) {
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

}  // namespace

// A kept value holds while its file is the version it was made from; every way of changing the
// file's content shows in its stamp, also a rewrite of the same size whose modification time is
// set back. The reads here are made to look long after the file's last change (a settled file).
TEST(FileRead, AKeptVersionHoldsUntilTheFileChangesInAnyWay) {
  ScratchFolder dir;
  const std::string text = "version one of the file";
  const std::string other = "version two of the file";
  ASSERT_EQ(text.size(), other.size());
  struct Case {
    const char* name;
    std::function<void(const std::string& path, const struct stat& before)> change;
    bool holds;
  };
  const Case cases[] = {
      {"unchanged", [](const std::string&, const struct stat&) {}, true},
      {"rewritten, same size, time set back",
       [&](const std::string& path, const struct stat& before) {
         std::ofstream(path, std::ios::binary | std::ios::trunc) << other;
         SetModifiedTime(path, before);
       },
       false},
      {"one byte written in place, time set back",
       [&](const std::string& path, const struct stat& before) {
         std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
         f.seekp(8);
         f.put('2');
         f.close();
         SetModifiedTime(path, before);
       },
       false},
      {"replaced by a renamed file of the same size and time",
       [&](const std::string& path, const struct stat& before) {
         std::ofstream(path + ".new", std::ios::binary) << other;
         SetModifiedTime(path + ".new", before);
         ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
       },
       false},
      {"grown", [&](const std::string& path, const struct stat&) { std::ofstream(path, std::ios::app) << "!"; }, false},
      {"removed", [](const std::string& path, const struct stat&) { fs::remove(path); }, false},
      {"a folder in its place",
       [](const std::string& path, const struct stat&) {
         fs::remove(path);
         fs::create_directory(path);
       },
       false},
      {"a FIFO in its place",
       [](const std::string& path, const struct stat&) {
         fs::remove(path);
         ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / "file";
    fs::remove_all(path);
    dir.Write("file", text);
    ContentCache<std::string> cache;
    std::string bytes;
    FileVersion version;
    ASSERT_TRUE(ReadFileCapped(path, 1000, bytes, &version).ok);
    ASSERT_EQ(bytes, text);
    // Read just after it was written: the stamp cannot vouch for it yet, the file is read again.
    EXPECT_FALSE(version.Settled());
    cache.Keep(path, version, std::make_shared<std::string>(bytes));
    EXPECT_EQ(cache.FindUnchanged(path), nullptr);

    version.readAtNs += 10 * FileVersion::SETTLE_NS;
    ASSERT_TRUE(version.Settled());
    auto kept = std::make_shared<std::string>(bytes);
    cache.Keep(path, version, kept);
    EXPECT_EQ(cache.FindUnchanged(path), kept);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    WaitPastChangeOf(path);
    c.change(path, before);
    EXPECT_EQ(cache.FindUnchanged(path), c.holds ? kept : nullptr);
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

// The store's end writes what is unsaved; when that write fails as the World ends, the player is
// told through services that are still there (and the failure is logged), not through freed ones.
TEST(Prefs, AFailingLastSaveAsTheWorldEndsIsToldAndLogged) {
  ScratchFolder dir;
  LogCapture cap;
  {
    World w{WorldConfig{.dataDir = dir.path()}};
    w.prefs().SetWriteHookForTests([](Prefs::WriteStage s) { return s != Prefs::WriteStage::OpenTemp; });
    w.prefs().SetInt("Counter", 1);
  }
  EXPECT_EQ(cap.CountContaining("Prefs: could not save"), 1) << cap.Text();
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
