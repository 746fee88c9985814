#include "game/persistence/PersistenceTypes.h"

#include "engine/io/Registry.h"
#include "game/persistence/Profile.h"
#include "game/persistence/UserSettings.h"

void RegisterPersistenceTypes() {
  engine::Registry& r = engine::Registry::Instance();
  r.RegisterComponent<Profile>("Profile");
  r.RegisterComponent<UserSettings>("UserSettings");
  // The sound player (game/frame) asks the device settings whether sound is on.
  Provider<SoundSwitch>::Install([]() -> SoundSwitch* { return UserSettings::Instance(); });
}
