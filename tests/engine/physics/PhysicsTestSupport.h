// Shared fixture of the physics tests: a fresh World with one scene, builders for objects with a
// box or sphere collider, and a component that writes every trigger callback it hears as
// "<label> <enter|stay|exit> <other object>" into the fixture's event list.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

namespace physics_test {

using namespace engine;

struct ContactLog : Component {
  ENGINE_COMPONENT(ContactLog)
 public:
  std::vector<std::string>* out = nullptr;
  std::string label;  // empty: the object's name
  Collider* lastOther = nullptr;
  // Run after the callback is recorded; may do anything a game callback may.
  std::function<void(ContactLog&self, Collider&other)> onEnter, onStay, onExit;

  void OnTriggerEnter(Collider& other) override {
    Record("enter", other);
    if (onEnter) onEnter(*this, other);
  }
  void OnTriggerStay(Collider& other) override {
    Record("stay", other);
    if (onStay) onStay(*this, other);
  }
  void OnTriggerExit(Collider& other) override {
    Record("exit", other);
    if (onExit) onExit(*this, other);
  }

 private:
  void Record(const char* kind, Collider& other) {
    lastOther = &other;
    if (out)
      out->push_back((label.empty() ? gameObject().name() : label) + " " + kind + " " + other.gameObject().name());
  }
};

class PhysicsFixture : public ::testing::Test {
 protected:
  void SetUp() override { world.scenes().CreateScene("Test"); }

  GameObject& Make(const std::string& name, Vec3 position, Transform* parent = nullptr) {
    GameObject& g = world.CreateObject(name, parent);
    g.transform().SetPosition(position);
    g.AddComponent<ContactLog>().out = &events;
    return g;
  }
  BoxCollider& AddBox(GameObject& g, Vec3 size, bool trigger, Vec3 center = Vec3(0.0f)) {
    auto& c = g.AddComponent<BoxCollider>();
    c.SetSize(size);
    c.SetCenter(center);
    c.SetIsTrigger(trigger);
    return c;
  }
  SphereCollider& AddSphere(GameObject& g, float radius, bool trigger) {
    auto& c = g.AddComponent<SphereCollider>();
    c.SetRadius(radius);
    c.SetIsTrigger(trigger);
    return c;
  }
  GameObject& MakeBox(const std::string& name, Vec3 position, Vec3 size, bool trigger) {
    GameObject& g = Make(name, position);
    AddBox(g, size, trigger);
    return g;
  }
  GameObject& MakeSphere(const std::string& name, Vec3 position, float radius, bool trigger) {
    GameObject& g = Make(name, position);
    AddSphere(g, radius, trigger);
    return g;
  }

  // One frame of exactly one fixed step (0.02 s).
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.RunFrame(0.02);
  }
  std::vector<std::string> Take() {
    std::vector<std::string> e;
    e.swap(events);
    return e;
  }
  std::vector<std::string> TakeSorted() {
    auto e = Take();
    std::sort(e.begin(), e.end());
    return e;
  }
  // The events of one label, in order.
  static std::vector<std::string> Of(const std::vector<std::string>& e, const std::string& label) {
    std::vector<std::string> out;
    for (auto& s : e)
      if (s.rfind(label + " ", 0) == 0) out.push_back(s);
    return out;
  }
  Physics& physics() { return world.physics(); }

  // Declared before the world: the world's teardown may still deliver exits into it.
  std::vector<std::string> events;
  World world;
};

using Events = std::vector<std::string>;

}  // namespace physics_test
