// RecordingScreenCapture: the headless capture. Nothing is rendered headless, so it keeps the
// requested paths for tests and writes no file.
#pragma once

#include <string>
#include <vector>

#include "engine/services/ScreenCapture.h"

namespace engine {

class RecordingScreenCapture final : public ScreenCapture {
 public:
  void CaptureToFile(const std::string& path) override { paths_.push_back(path); }
  const std::vector<std::string>& paths() const { return paths_; }

  void Clear() { paths_.clear(); }

 private:
  std::vector<std::string> paths_;
};

}  // namespace engine
