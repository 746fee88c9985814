// TrackRun: what the level and its parts ask of the run on top of what the elements ask: the
// forward speed the level travels at, and winning once the last part is passed. The run
// controller (game/run) implements it; Current() answers the live run or nullptr.
#pragma once

#include "game/elements/ElementsRun.h"

class TrackRun : public ElementsRun {
 public:
  static TrackRun* Current() { return dynamic_cast<TrackRun*>(PlayerRun::Current()); }

  // Forward speed of the run, world units per second.
  virtual float Speed() const = 0;
  virtual void SetSpeed(float v) = 0;
  // Finishes the run as won.
  virtual void Win() = 0;

 protected:
  ~TrackRun() = default;
};
