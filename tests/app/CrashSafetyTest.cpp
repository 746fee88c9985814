// Crash safety of the saves, end to end: a child process saves continuously and is killed with
// SIGKILL at many points; after each kill the preferences file must load whole and hold a state
// that was saved (never a mix, never empty, never older than one already seen). The game itself
// (sim, which sets the level it is given at each start) is checked for a whole file and records. BLOBWAY_KILLS
// sets the number of kills of each test (20 by default; scripts/killtest runs 200). Also a full
// disk and a read-only data folder: the game goes on, says once that it cannot save and loses
// nothing that was on disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Prefs.h"
#include "game/meta/ShopSave.h"
#include "game/persistence/UserData.h"

namespace fs = std::filesystem;

namespace {

int Kills() {
  const char* env = std::getenv("BLOBWAY_KILLS");
  const int n = env ? std::atoi(env) : 0;
  return n > 0 ? n : 20;
}

struct Folder {
  fs::path path;
  explicit Folder(const std::string& name) {
    path = fs::temp_directory_path() / ("blobway-crash-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() {
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
  }
};

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The record the saving child stores as state k: big enough that a write takes a while.
std::string Record(int k) { return std::to_string(k) + ":" + std::string(20000 + (k % 7) * 3000, 'a' + k % 26); }

void KillAfter(pid_t child, std::chrono::microseconds delay) {
  std::this_thread::sleep_for(delay);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
}

}  // namespace

TEST(CrashSafety, AStoreKilledAnywhereInItsWritesLeavesTheStateBeforeOrAfter) {
  Folder dir("store");
  const std::string path = (dir.path / "prefs.json").string();
  std::mt19937 rng(17);
  int lastSeen = -1;
  for (int kill = 0; kill < Kills(); ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Saves state k, k + 1, ... for ever, in the foreground and on the writer thread in turn.
      engine::Log::SetEcho(false);
      engine::Prefs prefs(path);
      for (int k = std::max(0, prefs.GetInt("state", -1) + 1);; ++k) {
        prefs.SetString("record", Record(k));
        prefs.SetInt("state", k);
        if (k % 2 == 0)
          prefs.Save();
        else
          prefs.SaveInBackground();
      }
    }
    KillAfter(child, std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 40000)(rng)));
    SCOPED_TRACE("kill " + std::to_string(kill));
    const engine::Prefs::Parsed parsed = engine::Prefs::Parse(Read(path));
    if (lastSeen < 0 && !fs::exists(path)) continue;  // killed before the first save
    ASSERT_TRUE(parsed.readable) << "the file is not whole after a kill";
    ASSERT_TRUE(parsed.problems.empty());
    const int state = std::get<int>(parsed.values.at("state"));
    EXPECT_EQ(std::get<std::string>(parsed.values.at("record")), Record(state)) << "a mix of two saves";
    EXPECT_GE(state, lastSeen) << "an older state than one already on disk";
    lastSeen = state;
  }
  EXPECT_GT(lastSeen, 0);
  // Nothing but the file, its lock and an unfinished temporary file is left.
  for (const auto& e : fs::directory_iterator(dir.path)) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(name == "prefs.json" || name == "prefs.json.lock" || name == "prefs.json.tmp") << name;
  }
}

TEST(CrashSafety, TheGameKilledWhilePlayingAndSavingKeepsAWholeProfile) {
  const std::string exe = std::string(BLOBWAY_BINARY_DIR) + "/app/blobway";
  ASSERT_TRUE(fs::exists(exe)) << exe;
  Folder dir("game");
  std::mt19937 rng(23);
  const int kills = std::max(1, Kills() / 4);  // each kill starts a whole game
  for (int kill = 0; kill < kills; ++kill) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int devnull = ::open("/dev/null", O_WRONLY);
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
      ::execl(exe.c_str(), exe.c_str(), "sim", "--level", "1", "--meta", "--runs", "100000", "--data-dir",
              dir.path.c_str(), "--json", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    KillAfter(child, std::chrono::milliseconds(std::uniform_int_distribution<int>(300, 2500)(rng)));
    SCOPED_TRACE("kill " + std::to_string(kill));
    const fs::path file = dir.path / "prefs.json";
    if (!fs::exists(file)) continue;
    const engine::Prefs::Parsed parsed = engine::Prefs::Parse(Read(file));
    ASSERT_TRUE(parsed.readable) << "the file is not whole after a kill";
    ASSERT_TRUE(parsed.problems.empty());
    std::vector<std::string> problems;
    const UserData profile = UserData::FromJson(std::get<std::string>(parsed.values.at("user.dat")), problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_GE(profile.level, 1);
    if (parsed.values.count("shop_save")) {
      EXPECT_TRUE(ShopSave::FromJson(std::get<std::string>(parsed.values.at("shop_save")), problems));
      EXPECT_TRUE(problems.empty());
    }
    for (const auto& e : fs::directory_iterator(dir.path))
      EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << "a file was kept aside";
  }
}

namespace {

// Plays a game of a few runs on dir; answers its exit code and what it printed on stderr.
int PlayGame(const fs::path& dir, int runs, std::string& err) {
  const std::string exe = std::string(BLOBWAY_BINARY_DIR) + "/app/blobway";
  const fs::path errFile = fs::temp_directory_path() / ("blobway-crash-err-" + std::to_string(::getpid()));
  const std::string cmd = exe + " sim --level 1 --meta --runs " + std::to_string(runs) + " --data-dir '" +
                          dir.string() + "' --json >/dev/null 2>'" + errFile.string() + "'";
  const int status = std::system(cmd.c_str());
  err = Read(errFile);
  fs::remove(errFile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Count(const std::string& text, const std::string& fragment) {
  int n = 0;
  for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
  return n;
}

}  // namespace

TEST(CrashSafety, AReadOnlyDataFolderPlaysOnSaysOnceAndLosesNothing) {
  if (::geteuid() == 0) {
    // root writes through permission bits; a read-only bind mount is the real thing.
    Folder dir("readonly");
    std::string err;
    ASSERT_EQ(PlayGame(dir.path, 2, err), 0) << err;
    const std::string before = Read(dir.path / "prefs.json");
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(dir.path.c_str(), dir.path.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, dir.path.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      GTEST_SKIP() << "cannot make a read-only mount here (needs a mount namespace)";
    const int code = PlayGame(dir.path, 3, err);
    ::umount(dir.path.c_str());
    EXPECT_EQ(code, 1) << err;
    EXPECT_EQ(Count(err, "[error] Prefs: could not save"), 1) << err;
    EXPECT_EQ(Count(err, "blobway sim: the profile could not be saved"), 1) << err;
    EXPECT_EQ(Read(dir.path / "prefs.json"), before);
  } else {
    Folder dir("readonly");
    std::string err;
    ASSERT_EQ(PlayGame(dir.path, 2, err), 0) << err;
    const std::string before = Read(dir.path / "prefs.json");
    fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
    const int code = PlayGame(dir.path, 3, err);
    EXPECT_EQ(code, 1) << err;
    EXPECT_EQ(Count(err, "blobway sim: the profile could not be saved"), 1) << err;
    EXPECT_EQ(Read(dir.path / "prefs.json"), before);
  }
}

TEST(CrashSafety, AFullDiskPlaysOnSaysOnceAndLosesNothing) {
  Folder dir("full");
  std::string err;
  ASSERT_EQ(PlayGame(dir.path, 2, err), 0) << err;
  const std::string before = Read(dir.path / "prefs.json");
  // A small file system of its own, filled up, with the profile copied in.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    GTEST_SKIP() << "cannot make a mount namespace here (a full disk needs a small tmpfs)";
  const fs::path disk = dir.path / "disk";
  fs::create_directories(disk);
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) GTEST_SKIP() << "cannot mount a small tmpfs here";
  fs::copy_file(dir.path / "prefs.json", disk / "prefs.json");
  {
    std::ofstream fill(disk / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (fill.write(block.data(), block.size())) {
    }
  }
  const int code = PlayGame(disk, 3, err);
  const std::string after = Read(disk / "prefs.json");
  ::umount(disk.c_str());
  EXPECT_EQ(code, 1) << err;
  EXPECT_EQ(Count(err, "[error] Prefs: could not save"), 1) << err;
  EXPECT_EQ(Count(err, "blobway sim: the profile could not be saved"), 1) << err;
  EXPECT_EQ(after, before);
}
