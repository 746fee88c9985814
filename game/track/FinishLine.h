// FinishLine: the finish part every level gets appended (the shared "FinishLine" template). The
// character flies straight along the part's forward axis while the height curve lifts it, through
// a row of gates of which a random number (at least five) is shown; a win trigger at the last
// shown gate lands the run. It references its gates and trigger (children of its own object);
// nothing runs per frame.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/track/FlightPart.h"

class GateElement;

class FinishLine : public FlightPart {
  ENGINE_COMPONENT(FinishLine)
 public:
  // Fewest gates a run shows.
  static constexpr int MIN_GATES = 5;

  // The WinTrigger object of this finish (none: the level's end-of-parts rule ends the run).
  engine::Ref<engine::GameObject> winTrigger;
  // The gates under the part, inactive ones included, in scene-tree order (filled by Init).
  std::vector<engine::Ref<GateElement>> elements;
  // How many gates this run shows (chosen by Init).
  int amount = MIN_GATES;

  // Picks amount in [5, gates), initialises the first amount gates and hides every gate; puts
  // the win trigger at the last gate shown, facing OutDirection().
  void Init() override;
  // Straight from the part's position to EndPoint(), lifted by flyCurve(t) x flyHeight.
  engine::Vec3 GetPointAtTime(float t) override;
  // Looking along OutDirection() with world up.
  engine::Quat GetDirectionAtTime(float t) override;
  // Own forward axis in world space, normalised.
  engine::Vec3 OutDirection() const override;
  bool IsAirLine() const override { return true; }
  // Shows the chosen gates, plays TAKE_OFF and turns the blob into a bubble.
  void Enter() override;

  void Reflect(engine::Reflector& r) override;
};
