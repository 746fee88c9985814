// DesktopUrlOpener: opens web addresses in the desktop's browser (SDL_OpenURL). Only http and
// https addresses without spaces or control characters are passed on; anything else is refused
// with a warning, so data can never make the game start another program. Services owns it.
#pragma once

#include <string>

#include "engine/services/UrlOpener.h"

namespace engine {

class DesktopUrlOpener final : public UrlOpener {
 public:
  void Open(const std::string& url) override;
  // Whether url is one this opener passes on.
  static bool Acceptable(const std::string& url);
};

}  // namespace engine
