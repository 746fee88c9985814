#include "engine/io/Registry.h"

namespace engine {

// The render module's component and asset types, by the names assets use.
void RegisterRenderTypes(Registry& r) { (void)r; }

}  // namespace engine
