/*
 * Reports a lost run and hands over to the result screen, all on entry. Each service is skipped
 * when absent, and the saved level is read but not changed.
 */
#include "game/run/LoseState.h"

#include "engine/core/World.h"
#include "game/frame/SceneMaster.h"
#include "game/frame/SoundClips.h"
#include "game/frame/SoundManager.h"
#include "game/persistence/Profile.h"
#include "game/persistence/UserSettings.h"
#include "game/services/Analytics.h"

void LoseState::Enter(const std::any& data) {
  GameStateBase::Enter(data);
  Profile* profile = Profile::Instance();
  // Without a profile the event carries level 0.
  const int level = profile ? profile->Level() : 0;
  if (Analytics* a = Analytics::Instance()) a->LogEvent(Analytics::FormatLevelEvent("lose_{0}", level));
  if (SceneMaster* scenes = SceneMaster::Instance()) scenes->OpenScene(SceneID::Result);
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(SoundClips::LOST, 1);
  Vibrate(engine::HapticPulse::Failure);
}

void LoseState::Execute() {}

void LoseState::Exit() {}
