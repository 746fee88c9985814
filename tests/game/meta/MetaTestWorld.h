// Helpers of the meta tests: a data folder that outlives one World (to restart the game on the
// same saved records) and World configurations over the game's assets or a fixture catalogue.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

class DataFolder {
 public:
  DataFolder() {
    const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("blobway-meta-" + std::string(t->test_suite_name()) + "-" + t->name() + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~DataFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;
  std::string pathText() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

inline const std::string kGameAssets = std::string(BLOBWAY_SOURCE_DIR) + "/assets";
inline const std::string kMadeAssets = std::string(BLOBWAY_BINARY_DIR) + "/assets";
inline const std::string kMetaFixtures = std::string(BLOBWAY_SOURCE_DIR) + "/tests/game/meta/fixtures";

// The game's own assets (source, then generated), saving into dataDir.
inline engine::WorldConfig GameAssets(const std::string& dataDir = "") {
  engine::WorldConfig cfg;
  cfg.dataDir = dataDir;
  cfg.assetRoots = {kGameAssets, kMadeAssets};
  return cfg;
}

// A fixture catalogue (fixtures/<name>/ShopData.json) in front of the game's assets.
inline engine::WorldConfig Catalogue(const std::string& name, const std::string& dataDir = "") {
  engine::WorldConfig cfg = GameAssets(dataDir);
  cfg.assetRoots.insert(cfg.assetRoots.begin(), kMetaFixtures + "/" + name);
  return cfg;
}
