#include "engine/io/Registry.h"

namespace engine {

// The ui module's component and asset types, by the names assets use.
void RegisterUiTypes(Registry& r) { (void)r; }

}  // namespace engine
