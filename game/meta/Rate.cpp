/*
 * Decides once, in Start, whether the rating panel shows, then handles its stars and buttons;
 * RatePopup repeats the star logic without storing an answer.
 */
#include "game/meta/Rate.h"

#include "engine/core/World.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Image.h"
#include "game/frame/Utils.h"
#include "game/meta/RateSetting.h"
#include "game/persistence/Profile.h"

namespace {

void Light(engine::GameObject& star, bool on) {
  if (star.childCount() > 0) star.child(0).SetActive(on);
}

}  // namespace

// A missing key reads as -1, which counts as unanswered just as 0 does.
bool Rate::Answered() { return engine::World::Current().prefs().GetInt(RATE_SHOWED_KEY, -1) > 0; }

void Rate::Start() {
  if (engine::GameObject* panel = content.Get()) {
    const Profile* profile = Profile::Instance();
    // The level must be equal, not merely reached: with levelRequire 8, a panel first run at level
    // 9 stays hidden.
    panel->SetActive(profile && profile->Level() == levelRequire && !Answered());
  }
}

void Rate::OnStarClick(int index) {
  result = index;
  engine::GameObject* group = starGroup.Get();
  if (!group) return;
  for (size_t i = 0; i < group->childCount(); ++i) Light(group->child(i), index >= static_cast<int>(i));
}

void Rate::OnRateClick() {
  gameObject().SetActive(false);
  engine::Prefs& prefs = engine::World::Current().prefs();
  // Stored before the branch, so a low rating also ends the asking.
  prefs.SetInt(RATE_SHOWED_KEY, 1);
  prefs.Save();
  if (result < STORE_FROM_STAR)
    Zentrik::Utils::Toast("Thank for rating!");
  else
    RateSetting::OpenStorePage();
}

void Rate::OnLaterClick() {
  if (engine::GameObject* panel = content.Get()) panel->SetActive(false);
}

void Rate::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  Field(r, "starGroup", starGroup);
  Field(r, "levelRequire", levelRequire);
  Field(r, "content", content);
  Field(r, "result", result);
}

void RatePopup::OnStarClicked(int index) {
  starNumber = index;
  // Here index is a count: 2 lights stars 0 and 1, whereas Rate::OnStarClick(2) lights 0, 1 and 2.
  for (size_t i = 0; i < stars.size(); ++i)
    if (engine::Image* star = stars[i].Get()) Light(star->gameObject(), static_cast<int>(i) < index);
}

void RatePopup::OnRateClicked() {
  if (starNumber <= 0)
    Zentrik::Utils::Toast("Click on the heart!");
  else if (starNumber <= 3)
    Zentrik::Utils::Toast("Thank you!");
  else
    RateSetting::OpenStorePage();
}
