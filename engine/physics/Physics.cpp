#include "engine/physics/Physics.h"

namespace engine {

Physics::Physics() = default;
Physics::~Physics() = default;
void Physics::Step() {}

}  // namespace engine
