#include "game/elements/ElementsTypes.h"

#include "engine/io/Registry.h"
#include "game/elements/GroupElement.h"

void RegisterElementsTypes() {
  engine::Registry& r = engine::Registry::Instance();
  r.RegisterComponent<GroupElement>("GroupElement");
}
