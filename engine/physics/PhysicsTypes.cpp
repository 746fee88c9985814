#include "engine/io/Registry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

// The physics module's component and asset types, by the names assets use.
void RegisterPhysicsTypes(Registry& r) {
  r.RegisterComponent<BoxCollider>("BoxCollider");
  r.RegisterComponent<SphereCollider>("SphereCollider");
}

}  // namespace engine
