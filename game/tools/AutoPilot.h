// AutoPilot: the autoplay bot of the headless runs. It plays only through the World's Input, as a
// player would: each frame it looks along the road ahead of the character (the colliders of the
// level's elements within LOOK_AHEAD units, in the character's frame), picks the lateral place
// that reaches the most pickups while missing the obstacles, and drags the primary pointer so the
// head goes there. It holds references into the run's objects only; the caller calls BeforeFrame
// before every frame of a run being played.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"

namespace engine {
class Collider;
class GameObject;
class World;
}  // namespace engine
class Character;
class Element;

class AutoPilot {
 public:
  // World units ahead of the character that the bot considers.
  static constexpr float LOOK_AHEAD = 25;
  // Half the blob's width: a collider within this much of the head's line is touched.
  static constexpr float BLOB_HALF_WIDTH = 0.6f;
  // The head's largest lateral offset the bot aims for (the road clamps at 2.8).
  static constexpr float MAX_TARGET = 2.6f;
  // Screen band (pixels from the bottom) where the finger stays, clear of the HUD buttons.
  static constexpr float FINGER_MIN_Y = 300;
  static constexpr float FINGER_MAX_Y = 1500;

  // How much the bot wants to touch an element: > 0 pickups and gates with the blob model,
  // < 0 obstacles and gates with the mace model, 0 groups.
  static float Value(const Element& element);

  explicit AutoPilot(engine::World& world) : world_(world) {}

  // Collects the level's element colliders (once per run, after the run was built).
  void Scan();
  // The lateral target for this frame, in the character's frame (head local x).
  float ChooseTarget() const;
  // false: every thing is measured against the character every frame, none is left asleep (the
  // reference the sleeping look is checked against; the choices are the same either way).
  bool sleepFarThings = true;
  // How many things the last ChooseTarget left asleep (not measured, as they could not matter).
  size_t asleep() const { return asleep_; }
  // Sets the pointer for the coming frame. Call before every frame of the run.
  void BeforeFrame();
  // Lifts the finger if it is down (something else is to use the pointer); the next BeforeFrame
  // starts a new drag.
  void Lift();

  float target() const { return target_; }

 private:
  // One line of cache holds what every look reads of every thing (the collider, its stamps and
  // the sleep): a look goes over all of them, and most are asleep and need nothing more.
  struct alignas(64) Thing {
    engine::Ref<engine::Collider> collider;
    // The collider's transform stamp and shape version when its box was last measured.
    mutable uint64_t colliderStamp = 0;
    mutable uint32_t colliderVersion = 0;
    // Out of the look-ahead by more than the character can close before the travel and turn
    // sums reach these (valid while sleepEpoch is the pilot's current epoch; 0 is awake).
    mutable uint32_t sleepEpoch = 0;
    mutable double wakeTravel = 0;
    mutable double wakeTurn = 0;
    mutable bool measured = false;
    // The object whose frame measures the thing's place across the road.
    engine::Ref<engine::GameObject> lane;
    float value = 0;
    // A column of a colour wall: the wall's collider spans the road, so the place across the
    // road and the half width are those of the column (in the lane frame) instead.
    bool column = false;
    float columnX = 0;
    float columnHalf = 0;
    // What ChooseTarget last worked out from the collider's and the lane's poses, kept while
    // neither transform moved and the shape stayed (most of a level stands still): the
    // collider's world box, its place across the lane and its half width there.
    mutable uint64_t laneStamp = 0;
    mutable engine::Bounds box;
    mutable float laneX = 0;
    mutable float laneHalf = 0;
  };
  // The character's frame for this ChooseTarget, and how far it may have moved since an earlier one.
  struct Look {
    engine::WorldPose frame;
    engine::Vec3 forward{0.0f};
    bool canSleep = false;
  };
  // Adds the character's motion since the last call to the travel and turn sums (a new epoch,
  // which wakes every thing, when the frame's scale changed or cannot be bounded).
  Look Track(const engine::WorldPose& frame) const;
  // Puts t to sleep when ahead and depth (its measure this frame) keep it out of the look-ahead
  // with room to spare: for as long as the character's travel and turn since now cannot close it.
  void Sleep(const Thing& t, const Look& look, float ahead, float depth) const;
  // ChooseTarget for the run's character ch (the look when there is none or it has no head: 0).
  float ChooseTargetFor(const Character* ch) const;
  // Puts the finger down at the screen centre (origins are taken by the game this frame).
  void TouchDown();

  engine::World& world_;
  std::vector<Thing> things_;
  float target_ = 0;
  bool down_ = false;
  engine::Vec2 finger_{0.0f};
  // The drag's origins as the game takes them on the frame the finger goes down.
  float headOrigin_ = 0;
  float touchOrigin_ = 0;  // scaled world X of the finger at touch-down
  bool originPending_ = false;
  // The character's motion since Scan (or since its frame's scale last changed): travel_ sums
  // how far it moved, turn_ how far its forward and ahead axes swung (unit lengths per frame).
  mutable bool tracking_ = false;
  mutable uint32_t epoch_ = 0;
  mutable float trackScale_ = 1;
  mutable engine::Vec3 lastPosition_{0.0f};
  mutable engine::Vec3 lastForward_{0.0f};
  mutable engine::Vec3 lastAxis_{0.0f};
  mutable double travel_ = 0;
  mutable double turn_ = 0;
  mutable size_t asleep_ = 0;
};
