#include "engine/io/Registry.h"

namespace engine {

// The core module's component and asset types, by the names assets use.
void RegisterCoreTypes(Registry& r) { (void)r; }

}  // namespace engine
