#include "engine/ui/EventSystem.h"

namespace engine {

void EventSystem::ProcessPointer() { (void)world_; }

}  // namespace engine
