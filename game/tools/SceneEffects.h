// The small scene components of the finishing touches, each placed in scene or template assets:
//   SpawnGroundParticle  plays the dust effect of its child 0 while a "Foot" stays in its trigger
//   BillboardObject      faces the main camera every frame
//   RandomColor          tints its object's mesh with one of the first four authored colours
//   EnableDepth          asks its camera for a depth texture (the renderer makes none while no
//                        shader samples one, so the request costs nothing)
//   CustomCursor         keeps a cursor image at the pointer (hidden until something shows it)
//   ColorBlock, ControlTutorial  markers without behaviour (a coloured block, the steering hint)
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class ParticleSystem;
}  // namespace engine

class SpawnGroundParticle : public engine::Component {
  ENGINE_COMPONENT(SpawnGroundParticle)
 public:
  static inline const std::string FOOT_TAG = "Foot";
  engine::Ref<engine::ParticleSystem> PS;  // the effect on child 0, taken when it first runs

  void Start() override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

class BillboardObject : public engine::Component {
  ENGINE_COMPONENT(BillboardObject)
 public:
  void LateUpdate() override;
};

class RandomColor : public engine::Component {
  ENGINE_COMPONENT(RandomColor)
 public:
  // Only the first four are ever picked.
  static constexpr int USED_COLORS = 4;
  std::vector<engine::Color> RandomColors;

  void Start() override;
  // The renderer's own material, which Start tints, is made now when Start surely tints it.
  void PrepareForPlay() override;
  void Reflect(engine::Reflector& r) override;
};

class EnableDepth : public engine::Component {
  ENGINE_COMPONENT(EnableDepth)
 public:
  engine::Ref<engine::Camera> cam;  // the camera on this object, taken when it first runs

  void Start() override;
};

class CustomCursor : public engine::Component {
  ENGINE_COMPONENT(CustomCursor)
 public:
  engine::Ref<engine::GameObject> customCursor;

  void Awake() override;
  void Update() override;
  void Reflect(engine::Reflector& r) override;
};

class ColorBlock : public engine::Component {
  ENGINE_COMPONENT(ColorBlock)
};

class ControlTutorial : public engine::Component {
  ENGINE_COMPONENT(ControlTutorial)
};
