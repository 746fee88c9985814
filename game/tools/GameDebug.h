// GameDebug: the developer overlay. Every frame it smooths the real frame time; while `debug` is
// on, each GUI pass draws the frame time and rate in the top-left corner and two buttons that move
// the saved level on ("Next", bottom-right) or back ("Prev", bottom-left, never below level 1) and
// reload the gameplay screen. F3 turns the overlay on and off for the rest of the game (every
// GameDebug of later screens starts as it was left), as does `blobway play --debug`.
// IEAutoScreenshot plays the current level for half a second, captures the screen to
// "Screenshots/level_007.png" under the screenshot folder, raises the level and reloads.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/task/Task.h"

class GameDebug : public engine::Component {
  ENGINE_COMPONENT(GameDebug)
 public:
  static constexpr float SMOOTHING = 0.1f;
  static constexpr float BUTTON_WIDTH = 150;
  static constexpr float BUTTON_HEIGHT = 70;
  static constexpr float BUTTON_FONT_SIZE = 50;
  static constexpr engine::Color LABEL_COLOR{0.0f, 0.0f, 0.5f, 1.0f};
  static constexpr float SCREENSHOT_DELAY = 0.5f;

  bool debug = false;           // draw the overlay
  bool autoScreenshot = false;  // authored; nothing reads it
  float deltaTime = 0;          // smoothed real frame time, seconds

  // "16.7 ms (60 fps)" for a smoothed frame time.
  static std::string FrameLabel(float smoothedSeconds);
  // "Screenshots/level_007.png": at least three digits, zero padded.
  static std::string ScreenshotPath(int level);
  // The overlay for the whole game (F3, --debug): GameDebug components start with it.
  static bool OverlayOn();
  static void SetOverlayOn(bool on);
  // The folder "Screenshots/" goes in; empty (the default): the World's data folder.
  static void SetScreenshotFolder(std::string folder);
  static std::string ScreenshotFolder();

  // The screenshot routine (started by the screenshot command, never by the game).
  engine::Task IEAutoScreenshot();

  void Awake() override;
  void Update() override;
  void OnGUI() override;
  void Reflect(engine::Reflector& r) override;

 private:
  void MoveLevel(int by);
};

// What GameDebug keeps for the whole game (per World).
struct GameDebugStatics {
  bool overlayOn = false;
  std::string screenshotFolder;
};
