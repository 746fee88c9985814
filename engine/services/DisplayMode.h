// DisplayMode: the game window's full-screen switch, for a settings screen and a key. A device
// whose picture always fills the screen (or has no window) keeps the answer it was given.
#pragma once

#include "engine/services/PlatformService.h"

namespace engine {

class DisplayMode : public PlatformService {
 public:
  virtual bool fullscreen() const = 0;
  // Switches the window to full screen or back; answers whether it is now in the mode asked.
  virtual bool SetFullscreen(bool on) = 0;
};

}  // namespace engine
