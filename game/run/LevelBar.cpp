/*
 * Turns the saved level number into a row of numbered dots with a fill, and keeps that row out of
 * sight while another screen covers the run. Start builds the picture through Init; Update then
 * changes nothing but transparency, and the level-end event animates the dot marked current. A
 * dot's look is held in which of its children are active, so the end animation finds its dot by
 * reading back what SetStatus left there. The event listeners are added and removed in matching
 * pairs as the bar is enabled and disabled.
 */
#include "game/run/LevelBar.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frame/EventManager.h"
#include "game/frame/SceneID.h"
#include "game/persistence/Profile.h"

namespace {

constexpr int STATUS_CHILDREN = 3;
constexpr size_t TEXT_CHILD = 3;
constexpr size_t SPECIAL_CHILD = 4;
// The pass of the current dot at a level's end.
constexpr float PASS_START_SCALE = 0.9f;
constexpr float PASS_DELAY = 1.0f;
constexpr float PASS_SCALE = 1.1f;
constexpr float PASS_TIME = 0.35f;

// An index past the dot's last child is ignored, so a dot with fewer children shows the looks it
// has.
void ShowChild(engine::GameObject& dot, size_t index, bool on) {
  if (index < dot.childCount()) dot.child(index).SetActive(on);
}

}  // namespace

// Without the profile the bar stays as authored.
void LevelBar::Start() {
  if (const Profile* profile = Profile::Instance()) Init(profile->Level());
}

bool LevelBar::ScreenOverRun() {
  // The first scene whose name is not Main, Gameplay or Home settles the answer.
  const engine::SceneManager& scenes = engine::World::Current().scenes();
  for (int i = 0; i < scenes.sceneCount(); ++i) {
    const std::string& name = scenes.GetSceneAt(i).name();
    if (name != SceneName(SceneID::Main) && name != SceneName(SceneID::Gameplay) && name != SceneName(SceneID::Home))
      return true;
  }
  return false;
}

void LevelBar::Update() {
  // Written every frame from the scenes open now, so the bar returns by itself when the covering
  // screen closes. The active flags are left to Init and OnLevelEnd.
  if (engine::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(ScreenOverRun() ? 0.0f : 1.0f);
}

void LevelBar::Init(int level) {
  // Visibility is decided first, so it holds even when the dots are missing.
  gameObject().SetActive(level >= startAppearLevel);
  engine::GameObject* group = dotGroup.Get();
  if (!group) {
    engine::Log::Error("Error: dotGroup is null!");
    return;
  }
  dotAmount = static_cast<int>(group->childCount());
  // A bar without dots has no chapter to show.
  if (dotAmount <= 0) return;
  // Subtracting one keeps a chapter's last level in its own chapter: with 5 dots, level 5 gives 0,
  // and levels 6 to 10 give 1. The fill below counts the gaps between dots, one fewer than the
  // dots: level 7 gives 1/4 * (6 % 5) = 0.25, and level 10 gives 1.
  chapterIndex = (level - 1) / dotAmount;
  for (int i = 0; i < dotAmount; ++i) {
    engine::GameObject& dot = group->child(static_cast<size_t>(i));
    const int n = i + dotAmount * chapterIndex + 1;
    engine::Text* number =
        TEXT_CHILD < dot.childCount() ? dot.child(TEXT_CHILD).GetComponentInChildren<engine::Text>(true) : nullptr;
    // A dot without a number text is skipped whole: its status and special look stay as authored.
    if (!number) continue;
    number->SetText(std::to_string(n));
    // For level 7 in a chapter of 6 to 10, dot 6 gets 1, dot 7 gets 2 and dots 8 to 10 get 0.
    SetStatus(dot, level == n ? 2 : (level > n ? 1 : 0));
    SetSpecial(dot, n % dotAmount == 0);
  }
  // A one-dot chapter has no span to fill.
  if (engine::Image* f = fill.Get(); f && dotAmount > 1)
    f->SetFillAmount(1.0f / static_cast<float>(dotAmount - 1) * static_cast<float>((level - 1) % dotAmount));
}

void LevelBar::SetStatus(engine::GameObject& dot, int status) {
  // A status outside 0 to 2 would hide all three looks.
  for (int i = 0; i < STATUS_CHILDREN; ++i) ShowChild(dot, static_cast<size_t>(i), i == status);
}

void LevelBar::SetSpecial(engine::GameObject& dot, bool isSpecial) {
  ShowChild(dot, SPECIAL_CHILD, isSpecial);
  ShowChild(dot, TEXT_CHILD, !isSpecial);
}

void LevelBar::OnEnable() {
  EventManager* bus = EventManager::Instance();
  if (!bus) return;
  bus->AddListener(GameEvent::OnLevelWarmup, EventManager::OnEvent::Bind(this, &LevelBar::OnLevelWarmup));
  bus->AddListener(GameEvent::OnLevelStart, EventManager::OnEvent::Bind(this, &LevelBar::OnLevelStart));
  bus->AddListener(GameEvent::OnLevelEnd, EventManager::OnEvent::Bind(this, &LevelBar::OnLevelEnd));
}

void LevelBar::OnDisable() {
  EventManager* bus = EventManager::Existing();
  if (!bus) return;
  // Bound anew with the same object and method as in OnEnable; keep the two lists in step, or a
  // listener stays behind.
  bus->RemoveEvent(GameEvent::OnLevelWarmup, EventManager::OnEvent::Bind(this, &LevelBar::OnLevelWarmup));
  bus->RemoveEvent(GameEvent::OnLevelStart, EventManager::OnEvent::Bind(this, &LevelBar::OnLevelStart));
  bus->RemoveEvent(GameEvent::OnLevelEnd, EventManager::OnEvent::Bind(this, &LevelBar::OnLevelEnd));
}

void LevelBar::OnLevelWarmup(GameEvent, engine::Component*, const std::any&) {}

void LevelBar::OnLevelStart(GameEvent, engine::Component*, const std::any&) {}

void LevelBar::OnLevelEnd(GameEvent, engine::Component*, const std::any&) {
  if (engine::CanvasGroup* group = canvasGroup.Get()) group->gameObject().SetActive(true);
  engine::GameObject* dots = dotGroup.Get();
  if (!dots) return;
  for (size_t i = 0; i < dots->childCount(); ++i) {
    engine::GameObject& dot = dots->child(i);
    // An active child 2 marks the current level's dot. The count is tested first because child 2
    // exists only from three children on.
    if (dot.childCount() <= 2 || !dot.child(2).activeSelf()) continue;
    // The shrink to 0.9 is immediate and lasts through the delay; the tween then grows the dot to
    // 1.1.
    dot.transform().SetLocalScale(engine::Vec3(PASS_START_SCALE));
    // The dot may be gone before the tween ends, so the callback holds a Ref and looks it up
    // again.
    engine::Ref<engine::GameObject> ref(&dot);
    engine::Tween::Scale(dot, engine::Vec3(PASS_SCALE), PASS_TIME)
        .SetDelay(PASS_DELAY)
        .SetEase(engine::Ease::InOutBack)
        .OnComplete([ref] {
          if (engine::GameObject* d = ref.Get()) {
            // The look changes from current to passed only when the growth ends, about 1.35 s
            // after the event.
            ShowChild(*d, 1, true);
            ShowChild(*d, 2, false);
          }
        });
  }
}

void LevelBar::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  // dotAmount and chapterIndex are left out because Init derives them from the dots and the level.
  Field(r, "canvasGroup", canvasGroup);
  Field(r, "dotGroup", dotGroup);
  Field(r, "fill", fill);
  Field(r, "startAppearLevel", startAppearLevel);
}
