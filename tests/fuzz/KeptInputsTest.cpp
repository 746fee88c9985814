// The inputs the fuzzers found (crashes, sanitizer reports, failed checks), kept under
// tests/data/fuzz/<target>/ and run through the same entry points in every build: each must
// now pass its target's checks. A folder without a target is a mistake, not a skip.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "fuzz/FuzzTargets.h"

namespace fs = std::filesystem;

namespace {

const fs::path KEPT = fs::path(BLOBWAY_SOURCE_DIR) / "tests" / "data" / "fuzz";

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(FuzzKeptInputs, EveryFolderNamesATarget) {
  fuzz::Prepare();
  for (const auto& entry : fs::directory_iterator(KEPT)) {
    if (!entry.is_directory()) continue;
    EXPECT_NE(fuzz::Find(entry.path().filename().string()), nullptr) << entry.path() << " names no fuzz target";
  }
}

TEST(FuzzKeptInputs, EveryKeptInputPassesItsTarget) {
  fuzz::Prepare();
  int ran = 0;
  for (const fuzz::Target& target : fuzz::Targets()) {
    const fs::path folder = KEPT / target.name;
    if (!fs::is_directory(folder)) continue;
    std::set<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.is_regular_file()) files.insert(entry.path());
    for (const fs::path& file : files) {
      SCOPED_TRACE(file.string());
      const std::string bytes = Read(file);
      EXPECT_EQ(target.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
      ++ran;
    }
  }
  EXPECT_GT(ran, 0) << "no kept input under " << KEPT;
}
