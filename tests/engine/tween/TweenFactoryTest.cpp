// The factory functions that share one way of making their records: each must still make its own
// kind of tween under its own name.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"

using namespace engine;

TEST(TweenFactory, AccessorTweensWithoutAGetterOrASetterAreRefusedUnderTheirOwnName) {
  World world;
  world.scenes().CreateScene("Test");
  GameObject& owner = world.CreateObject("Owner");
  // Pairs the name expected at the head of the error with a function that makes the tween, so the
  // making can wait until the loop is capturing the log.
  struct Case {
    const char* what;
    std::function<TweenHandle()> make;
  } cases[] = {
      {"Tween.To",
       [] {
         return Tween::To(
             nullptr, [](float) {}, 1.0f, 1.0f);
       }},
      {"Tween.To", [] { return Tween::To([] { return Vec3(0.0f); }, nullptr, Vec3(1.0f), 1.0f); }},
      {"Tween.To",
       [] {
         return Tween::To(
             nullptr, [](const Color&) {}, Color{}, 1.0f);
       }},
      {"Tween.To",
       [&owner] {
         return Tween::To(
             owner, [] { return 0.0f; }, nullptr, 1.0f, 1.0f);
       }},
      {"Tween.ToAlpha",
       [&owner] {
         return Tween::ToAlpha(
             owner, nullptr, [](const Color&) {}, 0.0f, 1.0f);
       }},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so the count of 1 below cannot include an error from an earlier
    // one.
    LogCapture log;
    const TweenHandle h = c.make();
    EXPECT_FALSE(h.IsActive()) << c.what;
    EXPECT_EQ(log.Count(LogLevel::Error, std::string(c.what) + ": a getter and a setter are required"), 1) << c.what;
  }
}

TEST(TweenFactory, VectorPropertiesAndWorldAndLocalRotationsEachReachTheirOwnEnd) {
  World world;
  world.scenes().CreateScene("Test");
  GameObject& parent = world.CreateObject("Parent");
  // The turned parent makes world and local rotations differ. A world yaw of 45 needs a local yaw
  // of -45, while a local yaw of 45 appears as 135 in the world, so mixing up the two functions
  // would fail.
  parent.transform().SetRotation(Euler(Vec3(0, 90, 0)));
  GameObject& inWorld = world.CreateObject("World", &parent.transform());
  GameObject& local = world.CreateObject("Local", &parent.transform());
  Vec3 v(1, 2, 3);
  Tween::To([&v] { return v; }, [&v](const Vec3& x) { v = x; }, Vec3(3, 4, 5), 1.0f).SetEase(Ease::Linear);
  Tween::Rotate(inWorld, Vec3(0, 45, 0), 1.0f);
  Tween::LocalRotate(local, Vec3(0, 45, 0), 1.0f);
  world.RunFrames(30);
  EXPECT_NEAR(v.x, 2.0f, 1e-4f);
  EXPECT_NEAR(v.y, 3.0f, 1e-4f);
  EXPECT_NEAR(v.z, 4.0f, 1e-4f);
  // 61 frames in total, one past the 1 s duration, so all the tweens have ended.
  world.RunFrames(31);
  EXPECT_EQ(v, Vec3(3, 4, 5));
  EXPECT_NEAR(inWorld.transform().eulerAngles().y, 45.0f, 1e-3f);
  EXPECT_NEAR(local.transform().localEulerAngles().y, 45.0f, 1e-3f);
  EXPECT_NEAR(local.transform().eulerAngles().y, 135.0f, 1e-3f);
}
