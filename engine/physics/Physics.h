// Physics: trigger detection for the World's colliders, run once per fixed step.
#pragma once

namespace engine {

class Physics {
 public:
  Physics();
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // Finds overlapping pairs and sends trigger enter / stay / exit.
  void Step();
};

}  // namespace engine
