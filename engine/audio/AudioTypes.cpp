#include "engine/io/Registry.h"

namespace engine {

// The audio module's component and asset types, by the names assets use.
void RegisterAudioTypes(Registry& r) { (void)r; }

}  // namespace engine
