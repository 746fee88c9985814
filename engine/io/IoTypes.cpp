#include "engine/io/Registry.h"

namespace engine {

// The io module's component and asset types, by the names assets use.
void RegisterIoTypes(Registry& r) { (void)r; }

}  // namespace engine
