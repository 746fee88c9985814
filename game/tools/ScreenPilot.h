// ScreenPilot: the bot of the screens around a run in headless runs. It plays them only through
// the input, as a player would: it taps a screen's buttons where they are drawn, once they can be
// reached (not under another screen or the loading overlay). It passes the home screen's
// start-up overlay, and after a run it plays the result screen and whatever follows (reward
// skin, chest room, then on the home screen the rating prompt and a visit to the shop) until
// the next run's start control waits. It holds only the backend it
// drives; nothing runs per frame on its own.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class HeadlessBackend;
class RectTransform;
class World;
}  // namespace engine

class ScreenPilot {
 public:
  struct Options {
    // true: take every rewarded ad on offer (five times the gems, skipping a lost level, the
    // reward skin); false: always the way without an ad.
    bool watchAds = false;
    // Frames a screen may take to offer its way on before the pilot reports being stuck.
    int maxFramesPerScreen = 60 * 20;
  };

  explicit ScreenPilot(engine::HeadlessBackend& backend, Options options);

  // The overlay's continue button once it shows, else nullptr (for drivers with their own input).
  static engine::RectTransform* StartUpContinueButton(engine::World& world);
  // The not-now button of a rating prompt shown over the home screen, once it can be reached.
  static engine::RectTransform* RatePromptLaterButton(engine::World& world);
  // The start control of the home screen when it is loaded, else nullptr.
  static engine::RectTransform* StartControlRect(engine::World& world);
  // Whether a tap on the centre of rect would reach it (its own graphics, nothing on top).
  static bool Reachable(engine::World& world, const engine::RectTransform& rect);
  // Waits (up to maxFrames) for the home screen; when its start-up overlay is up, waits for the
  // continue button and taps it; a rating prompt is put off. True once the start control can be reached.
  static bool PassStartUpOverlay(engine::HeadlessBackend& backend, int maxFrames);

  // After a run has ended: plays the result screen and every screen after it until the next
  // run's home screen offers its start control. False, with error saying where, when a screen
  // gave no way on within the frame budget.
  bool PlayBetweenRuns(std::string& error);

  // The screens of the last PlayBetweenRuns, in the order they showed ("Result", "RewardSkin",
  // "ChestRoom", "Shop").
  const std::vector<std::string>& screensVisited() const { return visited_; }

 private:
  bool PlayResult(std::string& error);
  bool PlayRewardSkin(std::string& error);
  bool PlayChestRoom(std::string& error);
  // The next run's home screen: answers a rating prompt with the last star, then, holding the
  // price of a skin while one is left to buy, visits the shop, unlocks one and closes it.
  bool PlayHome(std::string& error);
  bool WaitForStartControl(std::string& error);
  // Waits for a button to be shown, interactable and reachable, then taps it.
  bool TapWhenReady(engine::Button* button, const char* what, std::string& error);
  // Runs frames until done or the screen's budget is spent.
  bool Wait(const std::function<bool()>& done);
  bool Wait(const std::function<bool()>& done, int frames);
  engine::World& world();

  engine::HeadlessBackend& backend_;
  Options options_;
  std::vector<std::string> visited_;
};
