// LevelBar: the chapter bar of the run's interface. A chapter is as many levels as dotGroup has
// children (one dot each); the bar numbers the dots with the absolute levels of the player's
// chapter, marks the passed ones done and the current one, draws the chapter's last dot as the
// special one and fills up to the current dot. It builds itself from the saved level when it
// starts. Each dot's children, by position: 0 a level to come, 1 a passed level, 2 the current
// level, 3 the plain look holding the number's text, 4 the special look. While visible it
// listens for the level events; only OnLevelEnd acts (it plays the current dot's pass). Every
// frame its canvas group is made see-through while another screen than the home screen lies
// over the run: those screens draw their 3D stages under every interface, so the bar would show
// through them.
#pragma once

#include <any>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/frame/GameEvent.h"

namespace engine {
class CanvasGroup;
class Image;
}  // namespace engine

class LevelBar : public engine::Component {
  ENGINE_COMPONENT(LevelBar)
 public:
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::GameObject> dotGroup;
  engine::Ref<engine::Image> fill;
  // The bar shows from this level on.
  int startAppearLevel = 1;
  // Levels per chapter (the dots of dotGroup) and the chapter of the level shown, 0-based.
  int dotAmount = 1;
  int chapterIndex = 0;

  // Builds the bar for level (1-based).
  void Init(int level);
  // Exactly one of the dot's children 0, 1, 2: the one of status (0 to come, 1 passed, 2 current).
  static void SetStatus(engine::GameObject& dot, int status);
  // Child 4 shown and child 3 hidden when special; the reverse otherwise.
  static void SetSpecial(engine::GameObject& dot, bool isSpecial);

  // Whether a screen other than the home screen lies over the run (then the bar steps aside).
  static bool ScreenOverRun();

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void Reflect(engine::Reflector& r) override;

 private:
  void OnLevelWarmup(GameEvent event, engine::Component* sender, const std::any& param);
  void OnLevelStart(GameEvent event, engine::Component* sender, const std::any& param);
  void OnLevelEnd(GameEvent event, engine::Component* sender, const std::any& param);
};
