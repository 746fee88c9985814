// DontDestroy: marker placed on a screen's object that must outlive screen loads. On its first
// frame (Start) it moves its object's root into the persistent scene. No state, nothing per frame.
#pragma once

#include "game/frame/Singleton.h"

class DontDestroy : public Singleton<DontDestroy> {
  ENGINE_COMPONENT(DontDestroy)
 public:
  void Start() override;
};
