// RecordingDisplayMode: the headless display mode; keeps the mode it was last set to and every
// switch asked, in order, for tests.
#pragma once

#include <vector>

#include "engine/services/DisplayMode.h"

namespace engine {

class RecordingDisplayMode final : public DisplayMode {
 public:
  bool fullscreen() const override { return fullscreen_; }
  bool SetFullscreen(bool on) override {
    requests_.push_back(on);
    fullscreen_ = on;
    return true;
  }
  const std::vector<bool>& requests() const { return requests_; }

  void Clear() { requests_.clear(); }

 private:
  bool fullscreen_ = false;
  std::vector<bool> requests_;
};

}  // namespace engine
