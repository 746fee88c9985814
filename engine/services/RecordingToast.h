// RecordingToast: the headless toast; keeps the messages in order for tests.
#pragma once

#include <string>
#include <vector>

#include "engine/services/ToastService.h"

namespace engine {

class RecordingToast final : public ToastService {
 public:
  void Show(const std::string& text) override { messages_.push_back(text); }
  const std::vector<std::string>& messages() const { return messages_; }
  void Clear() { messages_.clear(); }

 private:
  std::vector<std::string> messages_;
};

}  // namespace engine
