#include "engine/input/Input.h"

namespace engine {

void Input::EndFrame() {}

}  // namespace engine
