// RecordingUrlOpener: the headless opener; keeps the addresses it was asked to open.
#pragma once

#include <string>
#include <vector>

#include "engine/services/UrlOpener.h"

namespace engine {

class RecordingUrlOpener final : public UrlOpener {
 public:
  void Open(const std::string& url) override { urls_.push_back(url); }
  const std::vector<std::string>& urls() const { return urls_; }

  void Clear() { urls_.clear(); }

 private:
  std::vector<std::string> urls_;
};

}  // namespace engine
