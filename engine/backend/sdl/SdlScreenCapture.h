// SdlScreenCapture: the desktop's screen capture service. CaptureToFile remembers the path; once
// the backend has rendered the frame it hands the pixels to Complete, which writes one PNG per
// requested path (folders are not created; a failure is logged with the file). Services owns it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/services/ScreenCapture.h"

namespace engine {

class SdlScreenCapture final : public ScreenCapture {
 public:
  void CaptureToFile(const std::string& path) override;
  bool pending() const { return !paths_.empty(); }
  // Writes the rendered frame (row 0 at the top) to every requested path; answers how many
  // files were written.
  int Complete(const std::vector<uint8_t>& rgba, int width, int height);

 private:
  std::vector<std::string> paths_;
};

}  // namespace engine
