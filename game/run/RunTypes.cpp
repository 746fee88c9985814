#include "game/run/RunTypes.h"

#include "engine/io/Registry.h"
#include "game/run/Gameplay.h"
#include "game/run/LevelBar.h"
#include "game/run/StartControl.h"

void RegisterRunTypes() {
  engine::Registry& r = engine::Registry::Instance();
  r.RegisterComponent<Gameplay>("Gameplay");
  // The player, the elements and the track reach the live run through the interfaces they
  // declare (PlayerRun, ElementsRun, TrackRun), which the controller implements.
  Provider<PlayerRun>::Install([]() -> PlayerRun* { return Gameplay::Instance(); });
  r.RegisterMethod<Gameplay>("Gameplay", "Play", &Gameplay::Play);
  r.RegisterMethod<Gameplay>("Gameplay", "PausedClick", &Gameplay::PausedClick);
  r.RegisterComponent<StartControl>("StartControl");
  r.RegisterMethod<StartControl>("StartControl", "Play", &StartControl::Play);
  r.RegisterComponent<LevelBar>("LevelBar");
}
