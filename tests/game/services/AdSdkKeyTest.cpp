// Where the ad SDK key comes from and what is said about it: one line naming the source and what
// is wrong (never the key's text), or nothing for a good key or none.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "game/services/AdSdkKey.h"

namespace {

namespace fs = std::filesystem;

// 40 + 1 + 40 + 5 characters, using every permitted kind: letters, digits, '-' and '_'.
const std::string GOOD = std::string(40, 'a') + "-" + std::string(40, 'B') + "_1234";  // 86 characters

struct Case {
  const char* what;
  std::optional<std::string> env;   // BLOBWAY_AD_SDK_KEY, unset when absent
  std::optional<std::string> file;  // ads.key's text, none when absent; "<fifo>": a FIFO
  std::string key;                  // what Load answers
  // Tells whether a source for the key was found, not whether the key is good: a malformed key or
  // an unreadable file gives true with an empty key.
  bool configured;
  std::string line;  // the one line logged ("DIR" stands for the data folder), or none
};

}  // namespace

// A variable that is set and not empty decides alone: the good key beside "junk" never mentions
// the file, and a short key there is not replaced by the good one in the file. Only an unset or
// empty variable leads to the file, where surrounding blanks and the newline are dropped.
TEST(AdSdkKey, EachSourceAndFaultGivesTheKeyOrOneLineNamingWhereItCameFrom) {
  const std::string bad = "; continuing without a key";
  const std::string form = " is malformed (expected 86 letters, digits, '-' or '_', found ";
  const std::string fromEnv = "Ads : the SDK key from the environment variable BLOBWAY_AD_SDK_KEY";
  const std::string fromFile = "Ads : the SDK key from the file DIR/ads.key";
  std::string wrongChar = GOOD;
  // Index 9 is the tenth character, and the message counts from 1, hence "position 10".
  wrongChar[9] = '!';
  const Case cases[] = {
      {"no key anywhere", std::nullopt, std::nullopt, "", false, ""},
      {"a good key in the environment", GOOD, "junk", GOOD, true, ""},
      {"an empty variable reads the file", "", GOOD + "\n", GOOD, true, ""},
      {"a good key in the file, trailing newline", std::nullopt, "  " + GOOD + "\n", GOOD, true, ""},
      {"a short key in the environment", GOOD.substr(1), GOOD, "", true, fromEnv + form + "85 characters)" + bad},
      {"a bad character in the environment", wrongChar, std::nullopt, "", true,
       fromEnv + form + "another character at position 10)" + bad},
      {"a long key in the file", std::nullopt, GOOD + "x", "", true, fromFile + form + "87 characters)" + bad},
      {"an empty file", std::nullopt, "", "", true, fromFile + form + "0 characters)" + bad},
      {"a file far too long", std::nullopt, std::string(5000, 'k'), "", true,
       "Ads : cannot read the SDK key file DIR/ads.key (larger than 4096 bytes (5000 bytes))" + bad},
      {"a FIFO in the file's place", std::nullopt, "<fifo>", "", true,
       "Ads : cannot read the SDK key file DIR/ads.key (not a regular file)" + bad},
  };
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path dir = fs::path(::testing::TempDir()) / ("ads-key-" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    // Starting from an empty folder keeps one case's file or FIFO from being seen by the next.
    fs::remove_all(dir);
    fs::create_directories(dir);
    if (c.env)
      setenv(AdSdkKey::ENV_VAR, c.env->c_str(), 1);
    else
      unsetenv(AdSdkKey::ENV_VAR);
    // Opening a FIFO for reading normally blocks until a writer appears, so Load has to notice
    // what it is instead of waiting on it.
    if (c.file && *c.file == "<fifo>")
      ASSERT_EQ(::mkfifo((dir / AdSdkKey::FILE_NAME).c_str(), 0600), 0);
    else if (c.file)
      std::ofstream(dir / AdSdkKey::FILE_NAME, std::ios::binary) << *c.file;
    engine::LogCapture log;
    // Starts as the opposite of the expected value, so the check fails if Load leaves it
    // untouched.
    bool configured = !c.configured;
    EXPECT_EQ(AdSdkKey::Load(dir.string(), &configured), c.key) << c.what;
    EXPECT_EQ(configured, c.configured) << c.what;
    std::string expected = c.line;
    if (const size_t at = expected.find("DIR"); at != std::string::npos) expected.replace(at, 3, dir.string());
    if (expected.empty()) {
      EXPECT_TRUE(log.Lines().empty()) << c.what << ": " << log.Text();
    } else {
      // Stops the test here if the count is wrong, since the next line reads the first entry.
      ASSERT_EQ(log.Lines().size(), 1u) << c.what << ": " << log.Text();
      EXPECT_EQ(log.Lines()[0].text, expected) << c.what;
    }
    // Looks for the first 20 characters only, so a message that printed just part of the key would
    // be caught as well.
    EXPECT_EQ(log.CountContaining(GOOD.substr(0, 20)), 0) << c.what << ": the key's text is never logged";
  }
  // The environment belongs to the whole process, so the variable is cleared for the tests that
  // follow.
  unsetenv(AdSdkKey::ENV_VAR);
  fs::remove_all(dir);
}
