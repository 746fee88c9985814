#include "engine/tween/Tween.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

TweenManager& Manager() { return World::Current().tweens(); }

Vec4 FromColor(const Color& c) { return {c.r, c.g, c.b, c.a}; }
Color ToColor(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }

}  // namespace

TweenHandle Tween::Move(GameObject& target, const Vec3& end, float duration) {
  return Manager().NewTransformTween(TweenManager::Kind::Move, target, Vec4(end, 0.0f), duration, "Tween.Move");
}

TweenHandle Tween::LocalMove(GameObject& target, const Vec3& end, float duration) {
  return Manager().NewTransformTween(TweenManager::Kind::LocalMove, target, Vec4(end, 0.0f), duration,
                                     "Tween.LocalMove");
}

TweenHandle Tween::LocalMoveX(GameObject& target, float end, float duration) {
  TweenHandle h = Manager().NewTransformTween(TweenManager::Kind::LocalMoveAxis, target, Vec4(end, 0, 0, 0), duration,
                                              "Tween.LocalMoveX");
  Manager().Find(h)->axis = 0;
  return h;
}

TweenHandle Tween::LocalMoveY(GameObject& target, float end, float duration) {
  TweenHandle h = Manager().NewTransformTween(TweenManager::Kind::LocalMoveAxis, target, Vec4(end, 0, 0, 0), duration,
                                              "Tween.LocalMoveY");
  Manager().Find(h)->axis = 1;
  return h;
}

TweenHandle Tween::LocalMoveZ(GameObject& target, float end, float duration) {
  TweenHandle h = Manager().NewTransformTween(TweenManager::Kind::LocalMoveAxis, target, Vec4(end, 0, 0, 0), duration,
                                              "Tween.LocalMoveZ");
  Manager().Find(h)->axis = 2;
  return h;
}

TweenHandle Tween::Scale(GameObject& target, const Vec3& end, float duration) {
  return Manager().NewTransformTween(TweenManager::Kind::Scale, target, Vec4(end, 0.0f), duration, "Tween.Scale");
}

TweenHandle Tween::Scale(GameObject& target, float end, float duration) {
  return Scale(target, Vec3(end), duration);
}

TweenHandle Tween::Rotate(GameObject& target, const Vec3& endEuler, float duration, RotateMode mode) {
  TweenHandle h = Manager().NewTransformTween(TweenManager::Kind::Rotate, target, Vec4(endEuler, 0.0f), duration,
                                              "Tween.Rotate");
  auto* r = Manager().Find(h);
  r->beyond360 = mode == RotateMode::Beyond360;
  r->toRot = Euler(endEuler);
  return h;
}

TweenHandle Tween::LocalRotate(GameObject& target, const Vec3& endEuler, float duration, RotateMode mode) {
  TweenHandle h = Manager().NewTransformTween(TweenManager::Kind::LocalRotate, target, Vec4(endEuler, 0.0f), duration,
                                              "Tween.LocalRotate");
  auto* r = Manager().Find(h);
  r->beyond360 = mode == RotateMode::Beyond360;
  r->toRot = Euler(endEuler);
  return h;
}

TweenHandle Tween::LocalJump(GameObject& target, const Vec3& end, float jumpPower, int numJumps, float duration) {
  if (numJumps < 1) {
    Log::Error("Tween.LocalJump: the number of jumps must be 1 or more, got " + std::to_string(numJumps) +
               "; using 1");
    numJumps = 1;
  }
  TweenHandle h = Manager().NewTransformTween(TweenManager::Kind::LocalJump, target, Vec4(end, 0.0f), duration,
                                              "Tween.LocalJump");
  auto* r = Manager().Find(h);
  r->jumpPower = jumpPower;
  r->numJumps = numJumps;
  return h;
}

TweenHandle Tween::To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
  if (!get || !set) {
    Log::Error("Tween.To: a getter and a setter are required");
    return {};
  }
  TweenManager& m = Manager();
  uint32_t slot = m.NewRecord(TweenManager::Kind::Property, nullptr, duration, "Tween.To");
  auto& r = m.At(slot);
  r.get = [get = std::move(get)] { return Vec4(get(), 0.0f, 0.0f, 0.0f); };
  r.set = [set = std::move(set)](const Vec4& v) { set(v.x); };
  r.to = Vec4(end, 0.0f, 0.0f, 0.0f);
  return m.HandleOf(slot);
}

TweenHandle Tween::To(std::function<Vec3()> get, std::function<void(const Vec3&)> set, const Vec3& end,
                      float duration) {
  if (!get || !set) {
    Log::Error("Tween.To: a getter and a setter are required");
    return {};
  }
  TweenManager& m = Manager();
  uint32_t slot = m.NewRecord(TweenManager::Kind::Property, nullptr, duration, "Tween.To");
  auto& r = m.At(slot);
  r.get = [get = std::move(get)] { return Vec4(get(), 0.0f); };
  r.set = [set = std::move(set)](const Vec4& v) { set(Vec3(v)); };
  r.to = Vec4(end, 0.0f);
  return m.HandleOf(slot);
}

TweenHandle Tween::To(std::function<Color()> get, std::function<void(const Color&)> set, const Color& end,
                      float duration) {
  if (!get || !set) {
    Log::Error("Tween.To: a getter and a setter are required");
    return {};
  }
  TweenManager& m = Manager();
  uint32_t slot = m.NewRecord(TweenManager::Kind::Property, nullptr, duration, "Tween.To");
  auto& r = m.At(slot);
  r.get = [get = std::move(get)] { return FromColor(get()); };
  r.set = [set = std::move(set)](const Vec4& v) { set(ToColor(v)); };
  r.to = FromColor(end);
  return m.HandleOf(slot);
}

TweenHandle Tween::To(const Object& target, std::function<float()> get, std::function<void(float)> set, float end,
                      float duration) {
  return To(std::move(get), std::move(set), end, duration).SetTarget(target);
}

TweenHandle Tween::To(const Object& target, std::function<Vec3()> get, std::function<void(const Vec3&)> set,
                      const Vec3& end, float duration) {
  return To(std::move(get), std::move(set), end, duration).SetTarget(target);
}

TweenHandle Tween::To(const Object& target, std::function<Color()> get, std::function<void(const Color&)> set,
                      const Color& end, float duration) {
  return To(std::move(get), std::move(set), end, duration).SetTarget(target);
}

TweenHandle Tween::ToAlpha(const Object& target, std::function<Color()> get, std::function<void(const Color&)> set,
                           float endAlpha, float duration) {
  if (!get || !set) {
    Log::Error("Tween.ToAlpha: a getter and a setter are required");
    return {};
  }
  TweenManager& m = Manager();
  uint32_t slot = m.NewRecord(TweenManager::Kind::Alpha, &target, duration, "Tween.ToAlpha");
  auto& r = m.At(slot);
  r.get = [get = std::move(get)] { return FromColor(get()); };
  r.set = [set = std::move(set)](const Vec4& v) { set(ToColor(v)); };
  r.to = Vec4(endAlpha, 0.0f, 0.0f, 0.0f);
  return m.HandleOf(slot);
}

TweenHandle Tween::Value(float from, float to, float duration, std::function<void(float)> onUpdate) {
  TweenManager& m = Manager();
  uint32_t slot = m.NewRecord(TweenManager::Kind::Value, nullptr, duration, "Tween.Value");
  auto& r = m.At(slot);
  r.from = Vec4(from, 0.0f, 0.0f, 0.0f);
  r.to = Vec4(to, 0.0f, 0.0f, 0.0f);
  r.set = [fn = std::move(onUpdate)](const Vec4& v) {
    if (fn) fn(v.x);
  };
  return m.HandleOf(slot);
}

TweenHandle Tween::DelayedCall(float seconds, std::function<void()> fn, bool realTime) {
  TweenManager& m = Manager();
  uint32_t slot = m.NewRecord(TweenManager::Kind::Call, nullptr, 0.0f, "Tween.DelayedCall");
  m.At(slot).call = std::move(fn);
  return m.HandleOf(slot).SetDelay(seconds).SetUpdate(realTime);
}

TweenHandle Tween::DelayedCall(const Object& target, float seconds, std::function<void()> fn, bool realTime) {
  return DelayedCall(seconds, std::move(fn), realTime).SetTarget(target);
}

SequenceHandle Tween::Sequence() {
  TweenManager& m = Manager();
  return m.SequenceOf(m.NewRecord(TweenManager::Kind::Sequence, nullptr, 0.0f, "Tween.Sequence"));
}

int Tween::Kill(const Object& target, bool complete) { return Manager().Kill(target, complete); }

}  // namespace engine
