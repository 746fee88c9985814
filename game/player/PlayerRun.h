// PlayerRun: what the character and the blob ask of the run they are part of. The run controller
// (game/run) implements it and installs the lookup (Provider<PlayerRun>) when it registers its
// types; Current() answers the live run, or nullptr when none is being played (a bare character
// in a test, the model on a screen between runs). The folders above the player widen it with
// what they ask: ElementsRun (game/elements), TrackRun (game/track).
#pragma once

#include "game/frame/Provider.h"

namespace engine {
class Material;
}
class Character;

class PlayerRun {
 public:
  // Half-width of every road, world units.
  static constexpr float ROAD_WIDTH = 3;

  static PlayerRun* Current() { return Provider<PlayerRun>::Get(); }

  // The run is being played (body-part contacts count only then).
  virtual bool IsPlaying() const = 0;
  // The run is in a state where the blob stands on the road: waiting for the start, playing or
  // resuming (not lost, won, paused or being revived).
  virtual bool BlobOnRoad() const = 0;
  // Half-width of the road of the running level.
  virtual float RoadWidth() const = 0;
  // The part of the level being travelled is a flight.
  virtual bool OnAirLine() const = 0;
  virtual ::Character* Character() const = 0;
  // Finishes the run as lost.
  virtual void Lose() = 0;
  // Gives material to the bubble pickups and gates of the run.
  virtual void SetBubbleElementMaterial(engine::Material* material) = 0;

 protected:
  ~PlayerRun() = default;
};
