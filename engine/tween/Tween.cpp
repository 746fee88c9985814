/*
 * Makes the records that the current World's TweenManager plays; no value is moved here. Transform
 * tweens go through NewTransformTween and the others through NewRecord, after which the fields
 * special to their kind are filled in and a handle is returned. The kind decides how a record's
 * fields are to be read, so each function must set the ones its kind relies on before it returns.
 */
#include "engine/tween/Tween.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {
namespace {

// Answers a reference, so making or killing tweens expects a World to be current, unlike adding to
// a sequence.
TweenManager& Manager() { return World::Current().tweens(); }

// A property tween's value travels in the record's Vec4: a float in x, a vector in xyz, a colour
// in all four.
Vec4 Pack(float v) { return {v, 0.0f, 0.0f, 0.0f}; }
Vec4 Pack(const Vec3& v) { return Vec4(v, 0.0f); }
Vec4 Pack(const Color& c) { return {c.r, c.g, c.b, c.a}; }
// T appears only in the return type, so callers must name it. The general form has no body: a new
// property type needs its own specialisation here and a matching Pack.
template <class T>
T Unpack(const Vec4& v);
template <>
float Unpack<float>(const Vec4& v) {
  return v.x;
}
template <>
Vec3 Unpack<Vec3>(const Vec4& v) {
  return Vec3(v);
}
template <>
Color Unpack<Color>(const Vec4& v) {
  return {v.x, v.y, v.z, v.w};
}

}  // namespace

// Record-making steps shared by several public functions, which then only choose the kind, the
// axis or the name used in messages. Defining it here keeps TweenManager out of the header.
struct Tween::Records {
  // A tween of kind that reads its start with get and writes each step with set, towards to;
  // what names it in messages ("Tween.To"). None without a getter or a setter.
  template <class T, class Set>
  static TweenHandle Accessor(TweenManager::Kind kind, const Object* target, const char* what, std::function<T()> get,
                              Set set, const Vec4& to, float duration) {
    // Tested before NewRecord, so a refused call leaves no record behind.
    if (!get || !set) {
      Log::Error(std::string(what) + ": a getter and a setter are required");
      return {};
    }
    TweenManager& m = Manager();
    uint32_t slot = m.NewRecord(kind, target, duration, what);
    auto& r = m.At(slot);
    // The wrappers hide T: the record holds functions that deal in Vec4 alone, whatever the
    // property's type. The getter is only stored here, not called, so the start value is not yet
    // known.
    r.get = [get = std::move(get)] { return Pack(get()); };
    r.set = [set = std::move(set)](const Vec4& v) { set(Unpack<T>(v)); };
    r.to = to;
    return m.HandleOf(slot);
  }

  // The free property tween of Tween::To.
  template <class T, class Set>
  static TweenHandle Property(std::function<T()> get, Set set, const T& end, float duration) {
    // Made without a target; the overloads of To that take one attach it afterwards with
    // SetTarget.
    return Accessor(TweenManager::Kind::Property, nullptr, "Tween.To", std::move(get), std::move(set), Pack(end),
                    duration);
  }

  // A transform tween moving one local axis (0 x, 1 y, 2 z) to end.
  static TweenHandle LocalMoveAxis(GameObject& target, int axis, float end, float duration, const char* what) {
    // The end value sits in x whatever the axis, and the axis field says which coordinate it is
    // meant for. LocalMoveY to 3 stores (3, 0, 0, 0) with axis 1.
    TweenHandle h =
        Manager().NewTransformTween(TweenManager::Kind::LocalMoveAxis, target, Vec4(end, 0, 0, 0), duration, what);
    Manager().Find(h)->axis = axis;
    return h;
  }

  // A transform tween of kind turning to endEuler (degrees).
  static TweenHandle Rotation(TweenManager::Kind kind, GameObject& target, const Vec3& endEuler, float duration,
                              RotateMode mode, const char* what) {
    // The end is kept both as angles and as a rotation, because a rotation cannot count turns: (0,
    // 360, 0) is the same orientation as (0, 0, 0). Beyond360 therefore needs the raw degrees in
    // the Vec4, while toRot holds the orientation to turn to.
    TweenHandle h = Manager().NewTransformTween(kind, target, Vec4(endEuler, 0.0f), duration, what);
    auto* r = Manager().Find(h);
    r->beyond360 = mode == RotateMode::Beyond360;
    r->toRot = Euler(endEuler);
    return h;
  }
};

// World and local moves differ only in the kind passed on; the fourth component of the end is
// padding.
TweenHandle Tween::Move(GameObject& target, const Vec3& end, float duration) {
  return Manager().NewTransformTween(TweenManager::Kind::Move, target, Vec4(end, 0.0f), duration, "Tween.Move");
}

TweenHandle Tween::LocalMove(GameObject& target, const Vec3& end, float duration) {
  return Manager().NewTransformTween(TweenManager::Kind::LocalMove, target, Vec4(end, 0.0f), duration,
                                     "Tween.LocalMove");
}

TweenHandle Tween::LocalMoveX(GameObject& target, float end, float duration) {
  return Records::LocalMoveAxis(target, 0, end, duration, "Tween.LocalMoveX");
}

TweenHandle Tween::LocalMoveY(GameObject& target, float end, float duration) {
  return Records::LocalMoveAxis(target, 1, end, duration, "Tween.LocalMoveY");
}

TweenHandle Tween::LocalMoveZ(GameObject& target, float end, float duration) {
  return Records::LocalMoveAxis(target, 2, end, duration, "Tween.LocalMoveZ");
}

TweenHandle Tween::Scale(GameObject& target, const Vec3& end, float duration) {
  return Manager().NewTransformTween(TweenManager::Kind::Scale, target, Vec4(end, 0.0f), duration, "Tween.Scale");
}

// Uniform scale: the one number is used for all three axes.
TweenHandle Tween::Scale(GameObject& target, float end, float duration) { return Scale(target, Vec3(end), duration); }

TweenHandle Tween::Rotate(GameObject& target, const Vec3& endEuler, float duration, RotateMode mode) {
  return Records::Rotation(TweenManager::Kind::Rotate, target, endEuler, duration, mode, "Tween.Rotate");
}

TweenHandle Tween::LocalRotate(GameObject& target, const Vec3& endEuler, float duration, RotateMode mode) {
  return Records::Rotation(TweenManager::Kind::LocalRotate, target, endEuler, duration, mode, "Tween.LocalRotate");
}

TweenHandle Tween::LocalJump(GameObject& target, const Vec3& end, float jumpPower, int numJumps, float duration) {
  // A bad count is corrected rather than refused, so the caller still gets a moving tween: 0 or -2
  // becomes 1. This comes before the record is filled, which therefore never holds fewer than one
  // jump. jumpPower is stored as given.
  if (numJumps < 1) {
    Log::Error("Tween.LocalJump: the number of jumps must be 1 or more, got " + std::to_string(numJumps) + "; using 1");
    numJumps = 1;
  }
  TweenHandle h =
      Manager().NewTransformTween(TweenManager::Kind::LocalJump, target, Vec4(end, 0.0f), duration, "Tween.LocalJump");
  auto* r = Manager().Find(h);
  r->jumpPower = jumpPower;
  r->numJumps = numJumps;
  return h;
}

// The accessors are taken by value and moved down into the record, so whatever they capture has to
// stay valid as long as the tween may call them.
TweenHandle Tween::To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
  return Records::Property(std::move(get), std::move(set), end, duration);
}

TweenHandle Tween::To(std::function<Vec3()> get, std::function<void(const Vec3&)> set, const Vec3& end,
                      float duration) {
  return Records::Property(std::move(get), std::move(set), end, duration);
}

TweenHandle Tween::To(std::function<Color()> get, std::function<void(const Color&)> set, const Color& end,
                      float duration) {
  return Records::Property(std::move(get), std::move(set), end, duration);
}

// Builds the free tween first and binds it before returning, so the caller never holds it unbound.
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

// The Alpha kind is essential: an end alpha of 0.25 is packed as (0.25, 0, 0, 0), which the
// Property kind would take for a dark red with alpha 0. Unlike in To, the target is given when the
// record is made.
TweenHandle Tween::ToAlpha(const Object& target, std::function<Color()> get, std::function<void(const Color&)> set,
                           float endAlpha, float duration) {
  // The alpha tween reads the whole colour and writes only its alpha; the end alpha travels in x.
  return Records::Accessor(TweenManager::Kind::Alpha, &target, "Tween.ToAlpha", std::move(get), std::move(set),
                           Pack(endAlpha), duration);
}

// The record gets neither getter nor setter, so the target itself has to be the CanvasGroup whose
// alpha changes.
TweenHandle Tween::Fade(CanvasGroup& group, float endAlpha, float duration) {
  TweenManager& m = Manager();
  const uint32_t slot = m.NewRecord(TweenManager::Kind::GroupAlpha, &group, duration, "Tween.Fade");
  m.At(slot).to = Pack(endAlpha);
  return m.HandleOf(slot);
}

// The start is supplied by the caller and written at once, so this kind needs no getter.
TweenHandle Tween::Value(float from, float to, float duration, std::function<void(float)> onUpdate) {
  TweenManager& m = Manager();
  uint32_t slot = m.NewRecord(TweenManager::Kind::Value, nullptr, duration, "Tween.Value");
  auto& r = m.At(slot);
  r.from = Vec4(from, 0.0f, 0.0f, 0.0f);
  r.to = Vec4(to, 0.0f, 0.0f, 0.0f);
  // The wrapper gives the record a setter even when onUpdate is empty; such a tween is allowed and
  // simply reports to nobody.
  r.set = [fn = std::move(onUpdate)](const Vec4& v) {
    if (fn) fn(v.x);
  };
  return m.HandleOf(slot);
}

// The whole wait is expressed as the delay of a tween with zero duration: a call after 2 seconds
// has delay 2 and duration 0. SetUpdate chooses the clock that this delay is counted on.
TweenHandle Tween::DelayedCall(float seconds, std::function<void()> fn, bool realTime) {
  TweenManager& m = Manager();
  uint32_t slot = m.NewRecord(TweenManager::Kind::Call, nullptr, 0.0f, "Tween.DelayedCall");
  m.At(slot).call = std::move(fn);
  return m.HandleOf(slot).SetDelay(seconds).SetUpdate(realTime);
}

TweenHandle Tween::DelayedCall(const Object& target, float seconds, std::function<void()> fn, bool realTime) {
  return DelayedCall(seconds, std::move(fn), realTime).SetTarget(target);
}

// Starts with duration 0, which grows as the timeline is filled. SequenceOf wraps the slot in the
// handle type that has the filling methods.
SequenceHandle Tween::Sequence() {
  TweenManager& m = Manager();
  return m.SequenceOf(m.NewRecord(TweenManager::Kind::Sequence, nullptr, 0.0f, "Tween.Sequence"));
}

// Reaches only the current World's manager, and passes its count of killed tweens back unchanged.
int Tween::Kill(const Object& target, bool complete) { return Manager().Kill(target, complete); }

}  // namespace engine
