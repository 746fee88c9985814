// EventSystem: turns the frame's pointer input into button presses on the user interface.
#pragma once

namespace engine {

class World;

class EventSystem {
 public:
  explicit EventSystem(World& world) : world_(world) {}
  // Called once per frame by the World, before Start and Update.
  void ProcessPointer();

 private:
  World& world_;
};

}  // namespace engine
