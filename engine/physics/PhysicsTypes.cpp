#include "engine/io/Registry.h"

namespace engine {

// The physics module's component and asset types, by the names assets use.
void RegisterPhysicsTypes(Registry& r) { (void)r; }

}  // namespace engine
