// ScreenCapture: writes the next rendered frame to a PNG file. The path is the caller's
// responsibility (a file under the data folder); the capture happens after the frame renders.
#pragma once

#include <string>

#include "engine/services/PlatformService.h"

namespace engine {

class ScreenCapture : public PlatformService {
 public:
  virtual void CaptureToFile(const std::string& path) = 0;
};

}  // namespace engine
