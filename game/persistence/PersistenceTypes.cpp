#include "game/persistence/PersistenceTypes.h"

#include "engine/io/Registry.h"
#include "game/persistence/Profile.h"
#include "game/persistence/UserSettings.h"

void RegisterPersistenceTypes() {
  engine::Registry& r = engine::Registry::Instance();
  r.RegisterComponent<Profile>("Profile");
  r.RegisterComponent<UserSettings>("UserSettings");
}
