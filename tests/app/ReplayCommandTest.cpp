// blobway replay --verify over several files, end to end: each file is checked in turn with a line
// of its own, an unreadable one is named on stderr, and the exit code is the worst of them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Output {
  int status = -1;
  std::string out, err;
};

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Output Blobway(const std::string& args, const fs::path& dir) {
  const fs::path out = dir / "out.txt", err = dir / "err.txt";
  const std::string cmd = "'" + std::string(BLOBWAY_BINARY_DIR) + "/app/blobway' " + args + " >'" + out.string() +
                          "' 2>'" + err.string() + "'";
  const int status = std::system(cmd.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(out), Read(err)};
}

}  // namespace

TEST(ReplayCommand, VerifyChecksEveryFileInTurnAndExitsWithTheWorstCode) {
  const fs::path dir = fs::temp_directory_path() / ("blobway-replay-cmd-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path goldens = fs::path(BLOBWAY_SOURCE_DIR) / "tests" / "data" / "replays";
  const std::string two = (goldens / "level2.bw").string(), loss = (goldens / "loss.bw").string();
  const fs::path cut = dir / "cut.bw";
  {
    const std::string whole = Read(two);
    std::ofstream(cut, std::ios::binary) << whole.substr(0, 100);
  }

  Output both = Blobway("replay '" + two + "' '" + loss + "' --verify", dir);
  EXPECT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(both.out.rfind(two + ": match: ", 0), 0u) << both.out;
  EXPECT_NE(both.out.find("\n" + loss + ": match: "), std::string::npos) << both.out;

  // The unreadable file in the middle: the others are still checked.
  Output bad = Blobway("replay '" + two + "' '" + cut.string() + "' '" + loss + "' --verify --json", dir);
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(std::count(bad.out.begin(), bad.out.end(), '\n'), 2) << bad.out;
  EXPECT_NE(bad.out.find("\"match\":true"), std::string::npos) << bad.out;
  EXPECT_EQ(bad.err.rfind("blobway replay: " + cut.string() + ": truncated", 0), 0u) << bad.err;
  EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;

  // A window plays one replay.
  Output window = Blobway("replay '" + two + "' '" + loss + "'", dir);
  EXPECT_EQ(window.status, 2);
  EXPECT_NE(window.err.find("one replay at a time"), std::string::npos) << window.err;
  fs::remove_all(dir);
}
