// UrlOpener: opens a web address outside the game (the browser, the app store). Open returns at
// once; implementations refuse anything but http and https addresses.
#pragma once

#include <string>

#include "engine/services/PlatformService.h"

namespace engine {

class UrlOpener : public PlatformService {
 public:
  virtual void Open(const std::string& url) = 0;
};

}  // namespace engine
