#pragma once
// A fresh, empty folder under the system temp folder for one test; removed again with everything in it
// when the object goes out of scope.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

class TempFolder {
 public:
  TempFolder() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string("blobway-content-") + (test ? test->test_suite_name() : "test") + "-" +
                             (test ? test->name() : "case") + "-" + std::to_string(::getpid());
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};
