// ToastService: a short message shown briefly over the game (the phone's toast, or one drawn
// by the user interface on the desktop). Show returns at once.
#pragma once

#include <string>

#include "engine/services/PlatformService.h"

namespace engine {

class ToastService : public PlatformService {
 public:
  virtual void Show(const std::string& text) = 0;
};

}  // namespace engine
