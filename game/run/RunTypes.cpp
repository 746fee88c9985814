#include "game/run/RunTypes.h"

#include "engine/io/Registry.h"
#include "game/run/Gameplay.h"
#include "game/run/LevelBar.h"
#include "game/run/StartControl.h"

void RegisterRunTypes() {
  engine::Registry& r = engine::Registry::Instance();
  r.RegisterComponent<Gameplay>("Gameplay");
  r.RegisterMethod<Gameplay>("Gameplay", "Play", &Gameplay::Play);
  r.RegisterMethod<Gameplay>("Gameplay", "PausedClick", &Gameplay::PausedClick);
  r.RegisterComponent<StartControl>("StartControl");
  r.RegisterMethod<StartControl>("StartControl", "Play", &StartControl::Play);
  r.RegisterComponent<LevelBar>("LevelBar");
}
