// Input: the pointer, touch and key state of the current frame, fed by a backend.
#pragma once

namespace engine {

class Input {
 public:
  // Clears the pressed/released-this-frame flags (called by the World at the end of a frame).
  void EndFrame();
};

}  // namespace engine
