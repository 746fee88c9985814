/*
 * Queues file names until a rendered frame arrives, then writes that one frame as a PNG to each of
 * them in the order requested.
 */
#include "engine/backend/sdl/SdlScreenCapture.h"

#include "engine/backend/sdl/PngWriter.h"
#include "engine/core/Log.h"

namespace engine {

void SdlScreenCapture::CaptureToFile(const std::string& path) {
  if (path.empty()) {
    Log::Warning("screen capture: no file name given");
    return;
  }
  paths_.push_back(path);
}

int SdlScreenCapture::Complete(const std::vector<uint8_t>& rgba, int width, int height) {
  int written = 0;
  for (const std::string& path : paths_) {
    std::string error;
    if (gl::WritePng(path, width, height, rgba, error)) {
      ++written;
      Log::Info("screen capture: wrote " + path);
    } else {
      Log::Error("screen capture: " + error);
    }
  }
  // Failed paths are dropped too, so nothing is retried next frame.
  paths_.clear();
  return written;
}

}  // namespace engine
