/*
 * Handles a won run on entry: it logs the event, advances the saved level, starts a fog change
 * that goes on after Enter returns, and opens the result screen.
 */
#include "game/run/WinState.h"

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/render/RenderSettings.h"
#include "engine/tween/Tween.h"
#include "game/frame/GameConstanst.h"
#include "game/frame/SceneMaster.h"
#include "game/persistence/Profile.h"
#include "game/persistence/UserSettings.h"
#include "game/services/Analytics.h"

void WinState::Enter(const std::any& data) {
  GameStateBase::Enter(data);
  Vibrate(engine::HapticPulse::Success);
  Profile* profile = Profile::Instance();
  const int level = profile ? profile->Level() : 0;
  if (Analytics* a = Analytics::Instance()) a->LogEvent(Analytics::FormatLevelEvent("win_{0}", level));
  // The event above comes first, so it names the level just won. The addition stops at the largest
  // int instead of overflowing.
  if (profile) profile->SetLevel(engine::SaturatingAdd(level, 1));

  // The fog converges on the far distances: each step closes the fraction v of the gap left.
  engine::Tween::Value(0, 1, 6, [](float value) {
    // Each step starts from the fog the last one left: a gap of 100 becomes 90 at v = 0.1, then 72
    // at v = 0.2. Clamping prevents overshoot.
    const float v = engine::Clamp01(value);
    engine::RenderSettings& fog = engine::World::Current().renderSettings();
    fog.fogStartDistance += v * (GameConstanst::FogStartDistanceFar - fog.fogStartDistance);
    fog.fogEndDistance += v * (GameConstanst::FogEndDistanceFar - fog.fogEndDistance);
  });

  if (SceneMaster* scenes = SceneMaster::Instance()) scenes->OpenScene(SceneID::Result);
}

void WinState::Execute() {}

void WinState::Exit() {}
