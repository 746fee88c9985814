// LevelPart: one part of the chain a level is made of (a road segment, a flight, the finish).
// The level links the parts through Backward/Next (references only; every part belongs to the
// level's tree), builds each once with Init() and then asks the current part every frame for the
// point and facing at the distance travelled. The lookups answer world space.
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class EnvironmentPart;

// A float as a level file would write it ("12", "0.5", "1e+30", "nan"), for messages.
std::string NumberText(float v);

class LevelPart : public engine::Component {
 public:
  // Run speed in world units per second that the run takes on when this part becomes current.
  float speed = 10;
  // Neighbours in the chain, set when the level links its parts; none before the first part and
  // after the last.
  engine::Ref<LevelPart> Backward;
  engine::Ref<LevelPart> Next;

  float Speed() const { return speed; }
  // Distance from the centre line to either edge of the road, the same for every part
  // (PlayerRun::ROAD_WIDTH).
  float Width() const;

  // Builds the part (samples, meshes, whatever the kind needs). Called once by the level.
  virtual void Init() = 0;
  // What makes the authored part unplayable, checked before Init ("" when nothing): a speed
  // that is not a positive number (the run would never leave the part). Kinds with geometry
  // add their own checks.
  virtual std::string Problem() const;
  // World-space point at parameter t in [0, 1] (t = distance along the part / Length()).
  virtual engine::Vec3 GetPointAtTime(float t) = 0;
  // World-space rotation the character takes at parameter t in [0, 1].
  virtual engine::Quat GetDirectionAtTime(float t) = 0;
  // Length of the part in world units.
  virtual float Length() const = 0;
  // World-space point where the next part starts.
  virtual engine::Vec3 EndPoint() const = 0;
  // World-space unit vector along which the next part starts.
  virtual engine::Vec3 OutDirection() const = 0;
  // True while the character is airborne on this part.
  virtual bool IsAirLine() const = 0;
  // Called when the part becomes current / stops being current.
  virtual void Enter() {}
  virtual void Exit() {}

  // Shows or hides the scenery of this part: the object of every EnvironmentPart under it,
  // inactive ones included. The scenery is looked up at the first call (the level makes it when
  // it builds its parts) and remembered: it is authored with the part and never added during a
  // run, and the part switches mid-run must not walk the part's whole tree.
  void SetActiveEnvironment(bool active);

  void Reflect(engine::Reflector& r) override;

 private:
  // The remembered scenery; a copy of the part (instantiating) starts without it, since the
  // references would name the original's objects.
  struct SceneryList {
    SceneryList() = default;
    SceneryList(const SceneryList&) {}
    SceneryList& operator=(const SceneryList&) { return *this; }
    std::vector<engine::Ref<EnvironmentPart>> parts;
    bool collected = false;
  };
  SceneryList scenery;
};
