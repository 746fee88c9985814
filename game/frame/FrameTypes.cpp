/*
 * Enters the game/frame types in the engine's registry under their string names. GameConst goes
 * through RegisterAsset because it derives from engine::Asset, while the others are components. A
 * new component or asset type of this folder needs its own line here.
 */
#include "game/frame/FrameTypes.h"

#include "engine/io/Registry.h"
#include "game/frame/AntiDoubleClick.h"
#include "game/frame/CoolPool.h"
#include "game/frame/DontDestroy.h"
#include "game/frame/EventManager.h"
#include "game/frame/GameConst.h"
#include "game/frame/LoadingPanel.h"
#include "game/frame/SceneMaster.h"
#include "game/frame/SoundManager.h"

void RegisterFrameTypes() {
  engine::Registry& r = engine::Registry::Instance();
  r.RegisterComponent<DontDestroy>("DontDestroy");
  r.RegisterComponent<AntiDoubleClick>("AntiDoubleClick");
  r.RegisterComponent<EventManager>("EventManager");
  r.RegisterComponent<CoolPool>("CoolPool");
  r.RegisterComponent<SoundManager>("SoundManager");
  r.RegisterAsset<GameConst>("GameConst");
  r.RegisterComponent<LoadingPanel>("LoadingPanel");
  r.RegisterComponent<SceneMaster>("SceneMaster");
}
