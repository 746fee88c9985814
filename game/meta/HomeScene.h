// HomeScene: the controller of the home screen, which lies over the start line while a run waits
// to start. It shows the level and the gem total (following OnCoinChange while visible), plays
// the once-per-World start-up overlay as a timed task on itself (it ends with the screen), and
// reports the first press outside the interface each showing. Lives on the screen's canvas root
// and dies with the screen; per frame it only watches for that first press.
#pragma once

#include <any>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/task/Task.h"
#include "game/frame/GameEvent.h"
#include "game/frame/Scene.h"

namespace engine {
class Text;
}

class HomeScene : public Scene {
  ENGINE_COMPONENT(HomeScene)
 public:
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::Text> globalGemText;
  // The start hint's two lines ("TAP TO PLAY", "DRAG TO STEER THE BLOB"): when no level could be
  // built, the first is hidden and the second, moved to the panel's middle, names the damaged file instead.
  engine::Ref<engine::Text> tapLabel;
  engine::Ref<engine::Text> dragLabel;
  // The start-up overlay and its status text and continue button (shown by the last step).
  engine::Ref<engine::GameObject> LoadingScreenStart;
  engine::Ref<engine::Text> Loadingtxt;
  engine::Ref<engine::GameObject> Continuebtn;

  // 0 until the start-up overlay has been started once in this World, then 1.
  static int num();
  static void SetNum(int value);

  // Continue button of the overlay: shows a loaded interstitial (or requests one), hides the
  // overlay.
  void Continue();
  // No-ads button: does nothing.
  void OnNoAds();
  // Gear button: opens the settings screen over this one.
  void OpenSettings();

  // The first press outside the interface has been reported for this showing.
  bool clicked() const { return clicked_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Reflect(engine::Reflector& r) override;

 private:
  engine::Task StartUpSequence();
  void SetLoadingText(const char* text);
  void OnCoinChange(GameEvent event, engine::Component* sender, const std::any& param);
  static bool PressedOutsideInterface();

  bool clicked_ = false;
};

// Per-World home of HomeScene::num().
struct HomeSceneStatics {
  int num = 0;
};
