/*
 * Sets the frame rate and makes its object persistent before starting analytics and then ads.
 */
#include "game/services/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/services/Ads.h"
#include "game/services/Analytics.h"

bool GameManager::Initialized() { return engine::World::Current().Statics<GameManagerStatics>().Initialized; }

void GameManager::Awake() {
  engine::Time::SetTargetFrameRate(TARGET_FRAME_RATE);
  engine::MarkPersistent(gameObject());
  Init();
}

void GameManager::Init() {
  if (Analytics* analytics = Analytics::Instance()) analytics->RequestConversion();
  // Either singleton may be null; its step is then skipped, and the flag below is set all the
  // same.
  if (Ads* ads = Ads::Instance()) ads->Init();
  engine::World::Current().Statics<GameManagerStatics>().Initialized = true;
}
