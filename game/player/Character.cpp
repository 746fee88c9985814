#include "game/player/Character.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "game/frame/SoundClips.h"
#include "game/frame/SoundManager.h"
#include "game/player/Blob.h"
#include "game/player/PlayerRun.h"

::Blob* Character::Blob() const { return blob.Get(); }

engine::Transform* Character::Head() const { return head ? &head->transform() : nullptr; }

engine::Transform* Character::FlowCamera() const { return flowCamera ? &flowCamera->transform() : nullptr; }

void Character::Init() {
  blob = GetComponentInChildren<::Blob>();
  if (::Blob* b = blob.Get())
    b->Init();
  else
    engine::Log::Error("Character '" + gameObject().name() + "': no Blob under the character");
  const PlayerRun* run = PlayerRun::Current();
  roadWith = (run ? run->RoadWidth() : PlayerRun::ROAD_WIDTH) - RADIUS;
  jumping = false;
}

void Character::DoSwpie() {
  engine::Transform* h = Head();
  if (!h) return;

  // 1. Drag: the head follows the finger's scaled world X from where both were at touch-down.
  engine::Camera* cam = mainCamera.Get();
  if (engine::Input::GetMouseButton(0) && cam) {
    const engine::Vec2 screen = engine::Input::mousePosition();
    const engine::Vec3 w = cam->ScreenToWorldPoint(engine::Vec3(screen.x, screen.y, TOUCH_DEPTH));
    const float x = w.x * TOUCH_SCALE;
    if (!isTouchDown) {
      isTouchDown = true;
      touchPositionOrigin = engine::Vec3(x, w.y, w.z);
      playerPositionOrigin = h->localPosition();
    }
    num = engine::Clamp(playerPositionOrigin.x + (x - touchPositionOrigin.x), -roadWith, roadWith);
    laneTime = engine::Lerp(h->localPosition().x, num, engine::Time::smoothDeltaTime() * LANE_RATE);
  } else {
    isTouchDown = false;
  }

  // 2. Arrow keys, kept within the same band as the drag: held down they would otherwise carry
  // the head off the road, past everything on it.
  const float dt = engine::Time::deltaTime();
  const bool left = engine::Input::GetKey(engine::KeyCode::LeftArrow);
  const bool right = engine::Input::GetKey(engine::KeyCode::RightArrow);
  if (left) laneTime -= dt * swipeSpeed;
  if (right) laneTime += dt * swipeSpeed;
  if (left || right) laneTime = engine::Clamp(laneTime, -roadWith, roadWith);

  // 2b. Gamepad: the left stick or the d-pad steer at up to the keyboard's speed, as far as the
  // push, kept on the road like a drag.
  const float pad = PadSteering();
  if (pad != 0) laneTime = engine::Clamp(laneTime + dt * swipeSpeed * pad, -roadWith, roadWith);

  // 3. Place the head with last frame's height.
  h->SetLocalPosition(engine::Vec3(laneTime, headY, h->localPosition().z));

  // 4. Jump clock; it stops exactly at the total time, which ends the jump.
  jumpTime += dt;
  if (jumpTime > jumpTotalTime) {
    jumpTime = jumpTotalTime;
    jumping = false;
  }

  // 5.
  if (engine::Input::GetKeyDown(engine::KeyCode::Space) ||
      engine::Input::GetGamepadButtonDown(engine::GamepadButton::A))
    Jump();

  // 6. Ballistic height. Once grounded the height is exactly 0: the formula at the total time is
  // 0 only up to rounding.
  headY = jumping ? startVelocity * jumpTime - 0.5f * gravity * jumpTime * jumpTime : 0.0f;
}

float Character::PadSteering() {
  using engine::GamepadButton;
  float push = engine::Input::GetGamepadAxis(engine::GamepadAxis::LeftX);
  if (engine::Input::GetGamepadButton(GamepadButton::DpadLeft)) push -= 1;
  if (engine::Input::GetGamepadButton(GamepadButton::DpadRight)) push += 1;
  return engine::Clamp(push, -1.0f, 1.0f);
}

void Character::Move() {
  const PlayerRun* run = PlayerRun::Current();
  inAirLine = run && run->OnAirLine();
}

void Character::Jump() {
  if (jumping) return;
  jumping = true;
  jumpTotalTime = gravity > 0 ? 2 * startVelocity / gravity : 0.0f;
  jumpTime = 0;
  BlobJump();
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(SoundClips::JUMP, 0.6f);
}

void Character::MoveTo(const engine::Vec3& target) { transform().SetPosition(target); }

void Character::SetTrigger(const char* name) {
  ::Blob* b = blob.Get();
  engine::Animator* anim = b ? b->Animator() : nullptr;
  if (anim) anim->SetTrigger(name);
}

void Character::BlobJump() { SetTrigger("jump"); }
void Character::Play() { SetTrigger("run"); }
void Character::Lose() { SetTrigger("dead"); }
void Character::WarmUp() { SetTrigger("idle"); }

void Character::Reflect(engine::Reflector& r) {
  engine::Component::Reflect(r);
  engine::Field(r, "head", head);
  engine::Field(r, "flowCamera", flowCamera);
  engine::Field(r, "mainCamera", mainCamera);
  engine::Field(r, "swipeSpeed", swipeSpeed);
  engine::Field(r, "startVelocity", startVelocity);
  engine::Field(r, "gravity", gravity);
}
