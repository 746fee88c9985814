#include "engine/io/Registry.h"

namespace engine {

// The io module's component and asset types, by the names assets use. It has none of its own:
// PersistentCalls is a field type, and the loaders for file kinds (".wav", ".png") are
// registered by the modules that own those asset classes.
void RegisterIoTypes(Registry& r) { (void)r; }

}  // namespace engine
