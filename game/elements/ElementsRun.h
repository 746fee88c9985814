// ElementsRun: what the track's elements ask of the run on top of what the player asks: the gems
// earned, the finish landing, the speed-up, the key display and where a picked gem's icon flies.
// The run controller (game/run) implements it; Current() answers the live run or nullptr.
#pragma once

#include <cstdint>

#include "game/player/PlayerRun.h"

namespace engine {
class GameObject;
}

class ElementsRun : public PlayerRun {
 public:
  static ElementsRun* Current() { return dynamic_cast<ElementsRun*>(PlayerRun::Current()); }

  // The run has ended (won, lost or landed on the finish).
  virtual bool Finished() const = 0;
  virtual int32_t EarnedGem() const = 0;
  virtual void SetEarnedGem(int32_t v) = 0;
  // Starts the finish landing; runs once.
  virtual void Land() = 0;
  // Boost to 1.7x the current part's speed for a while.
  virtual void SpeedUp() = 0;
  // Pops the key display for the profile's key count, then fades it away.
  virtual void ShowKeyAmount() = 0;
  // The hidden gem icon a pickup flies a copy of, and the canvas the copy flies in (none when
  // the screen has no such icon).
  virtual engine::GameObject* GemIconTemplate() const = 0;
  virtual engine::GameObject* GemIconCanvas() const = 0;

 protected:
  ~ElementsRun() = default;
};
