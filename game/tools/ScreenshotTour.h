// ScreenshotTour: pictures of levels first..last, one after another, taken by GameDebug's own
// routine IEAutoScreenshot. Once a level's gameplay screen waits on its start line (the start
// control up), the tour starts the routine on that screen's GameDebug; the routine starts the run,
// waits half a second of game time, captures "Screenshots/level_007.png" under the folder, raises
// the saved level and reloads the gameplay screen, where the tour starts it again for the next
// level. A level whose loading logged an error is not pictured (its screen may show another
// level): the tour raises the level and reloads itself, and reports the level with its errors.
// The game must have been started at level first (StartGame) with a profile.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"

class Gameplay;

class ScreenshotTour {
 public:
  // Frames the gameplay screen may take to come up, and the routine to capture, before the tour
  // gives up (10 s of game time each).
  static constexpr int MAX_WAIT_FRAMES = 600;

  struct Shot {
    int level = 0;
    std::string file;                 // the picture asked for; empty when none was taken
    std::vector<std::string> errors;  // the error lines logged while the level loaded and played
  };

  // The shipped levels the tour can picture: 1 to this.
  static int ShippedLevels();

  ScreenshotTour(engine::World& world, int first, int last, std::string folder);
  ~ScreenshotTour();
  ScreenshotTour(const ScreenshotTour&) = delete;
  ScreenshotTour& operator=(const ScreenshotTour&) = delete;

  // Call after every frame: answers the level finished in that frame, if one did. A picture asked
  // for in a frame is written when that frame renders.
  std::optional<Shot> AfterFrame();
  // Every level has been reported, or the tour gave up.
  bool done() const { return done_; }

 private:
  std::optional<Shot> Finish(std::string file);

  engine::World& world_;
  int level_;  // the level being pictured
  int last_;
  bool done_ = false;
  bool shooting_ = false;              // the routine runs on this level's screen
  int frames_ = 0;                     // frames spent on the current stage
  engine::Ref<Gameplay> finishedRun_;  // the gameplay screen of the level reported last
  std::string file_;
  std::vector<std::string> errors_;
  int logSink_ = -1;
};
