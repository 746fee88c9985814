// Character: the player's figure. The level sets this object's world pose every frame; the
// character moves its head child sideways (drag, arrow keys or a gamepad's stick and d-pad) and
// up (a ballistic jump: Space or the gamepad's A), and forwards animation triggers to the blob
// under it. It owns nothing beyond its tree; DoSwpie and Move are called once per frame by the
// run's states and controller.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine
class Blob;

class Character : public engine::Component {
  ENGINE_COMPONENT(Character)
 public:
  // Margin kept between the head's centre and the road's edge, world units.
  static constexpr float RADIUS = 0.2f;
  // Distance in front of the camera of the finger's world point, world units.
  static constexpr float TOUCH_DEPTH = 5.5f;
  // The finger's world X is scaled by this before it moves the head.
  static constexpr float TOUCH_SCALE = 2.2f;
  // Rate per second of smoothed frame time at which the head eases to the drag target.
  static constexpr float LANE_RATE = 45;

  engine::Ref<engine::GameObject> head;        // child moved sideways and up
  engine::Ref<engine::GameObject> flowCamera;  // anchor the camera follows
  engine::Ref<engine::Camera> mainCamera;      // turns screen positions into world points
  float swipeSpeed = 10;                       // keyboard sideways speed, world units per second
  float startVelocity = 5;                     // jump's upward speed, world units per second
  float gravity = 9.8f;                        // jump's downward acceleration, world units per second squared

  // Run-time state.
  bool isTouchDown = false;
  engine::Vec3 touchPositionOrigin{0};   // finger's world point at drag start, x scaled by 2.2
  engine::Vec3 playerPositionOrigin{0};  // head's local position at drag start
  float num = 0;                         // clamped sideways target of the head
  float laneTime = 0;                    // head's sideways local coordinate set this frame
  float roadWith = 0;                    // largest sideways offset of the head (2.8)
  bool jumping = false;
  float jumpTime = 0;       // seconds since the jump began
  float jumpTotalTime = 0;  // seconds the jump lasts
  float headY = 0;          // head's height above rest
  bool inAirLine = false;   // the level's current part is an air part

  // Finds and initialises the blob; resets the steering limits and the jump.
  void Init();
  // Steering and jumping, once per frame.
  void DoSwpie();
  // Reads whether the current part of the level is an air part.
  void Move();
  void DoFrame() { Move(); }
  // Starts a jump unless one is under way.
  void Jump();
  // Sets the character's world position.
  void MoveTo(const engine::Vec3& target);
  // Animation triggers "jump", "run", "dead", "idle" on the blob.
  void BlobJump();
  void Play();
  void Lose();
  void WarmUp();

  engine::Transform* Head() const;
  engine::Transform* FlowCamera() const;
  ::Blob* Blob() const;

  void Reflect(engine::Reflector& r) override;

  // The gamepad's sideways push this frame, -1..1: the left stick plus the d-pad.
  static float PadSteering();

 private:
  void SetTrigger(const char* name);

  engine::Ref<::Blob> blob;
};
