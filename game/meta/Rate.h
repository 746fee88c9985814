// Rate: the rating panel of the home screen. When it first runs it shows its panel exactly at
// levelRequire and until the prompt was answered (the int "RATE_SHOWED_KEY" in the preferences
// store). Each star button lights the stars up to itself; the rate button hides the prompt,
// stores the answer, and sends four or five stars to the store page (RateSetting) and thanks
// for fewer. Owns nothing; nothing runs per frame.
//
// RatePopup: the same question as a plain model of a popup view (stars counted from 1, its own
// texts); it stores nothing.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
}

class Rate : public engine::Component {
  ENGINE_COMPONENT(Rate)
 public:
  static constexpr const char* RATE_SHOWED_KEY = "RATE_SHOWED_KEY";
  // Star indices (0-based) from which the player is sent to the store.
  static constexpr int STORE_FROM_STAR = 3;

  // Parent of the star buttons; child 0 of each star is its lit look.
  engine::Ref<engine::GameObject> starGroup;
  int levelRequire = 8;
  // The panel itself.
  engine::Ref<engine::GameObject> content;
  // 0-based index of the last star tapped.
  int result = 0;

  // Whether the prompt was answered on this device.
  static bool Answered();

  // Star button index (0-based): remembers it and lights it and every star before it.
  void OnStarClick(int index);
  // Rate button: hides the prompt, stores the answer, then the store page or a thank-you toast.
  void OnRateClick();
  // Not-now button: hides the panel unanswered, so it asks again on a later visit at the level.
  void OnLaterClick();

  void Start() override;
  void Reflect(engine::Reflector& r) override;
};

class RatePopup {
 public:
  // The stars; child 0 of each image's object is its lit look.
  std::vector<engine::Ref<engine::Image>> stars;
  // Stars chosen (0: none).
  int starNumber = 0;

  // index counts stars (1 to 5): star i (0-based) is lit exactly when i < index.
  void OnStarClicked(int index);
  // No star: "Click on the heart!"; 1 to 3: "Thank you!"; 4 or more: the store page.
  void OnRateClicked();
  void Close() {}
};
