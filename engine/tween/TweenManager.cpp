#include "engine/tween/TweenManager.h"

namespace engine {

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;
void TweenManager::Update(float, float) {}
void TweenManager::KillTargetTree(const GameObject&) {}
size_t TweenManager::ActiveCount() const { return 0; }

}  // namespace engine
