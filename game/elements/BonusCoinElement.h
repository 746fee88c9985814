// BonusCoinElement: a bonus balloon of the finish area that the flying character passes through.
// Passed near its centre it adds one to the run's multiplier XCount and BONUS_GEM_VALUE gems;
// only grazed at its rim it lands the run. Every contact switches its colliders off, so it acts
// once. XCount lives in the World's statics (a fresh World starts at 1; the run controller
// resets it every run). References children of its own object; the finish part fades it.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/elements/Element.h"

namespace engine {
class Material;
class ParticleSystem;
class Renderer;
class TextMesh;
}  // namespace engine

class BonusCoinElement : public Element {
  ENGINE_COMPONENT(BonusCoinElement)
 public:
  // Gems a balloon passed near its centre adds to the run's earnings.
  static constexpr int BONUS_GEM_VALUE = 10;
  // The run's finish multiplier: 1 + the balloons passed near their centre.
  static int XCount();
  static void SetXCount(int value);

  // The gem inside the balloon.
  engine::Ref<engine::GameObject> model;
  // The pop effect; its position is the balloon's centre for the graze rule.
  engine::Ref<engine::ParticleSystem> earnCoinFx;
  // The balloon's number.
  engine::Ref<engine::TextMesh> textMesh;
  engine::Ref<engine::Renderer> balloonRender;
  engine::Ref<engine::Renderer> textRender;
  // A contact whose head point is this far or farther from the centre is a graze, world units.
  float radius = 1.5f;

  // Hides the objects of earnCoinFx and model.
  void Init() override;
  // Ignored once the run is finished. Colliders off; then, with the point 0.5 above the head:
  // a graze calls ElementsRun::Land(); otherwise XCount + 1, EarnedGem + BONUS_GEM_VALUE, effect
  // detached, balloon hidden, model moved to (0, 0.04, 1.2), BLOB_BACK at 0.5.
  void OnHit(IPlayerCollider& collider) override;
  void ManualValidate() override { Init(); }

  // balloonRender's own material colour and earnCoinFx's start colour become mainColor,
  // textRender's material colour opaque white (secondColor is not used).
  void SetColor(const engine::Color& mainColor, const engine::Color& secondColor);
  // The text of textMesh.
  void SetText(const std::string& text);
  // Alpha of balloonRender's first and second material and of textRender's material (own
  // instances), keeping their red, green and blue.
  void SetAlpha(float alpha);

  void Reflect(engine::Reflector& r) override;

 private:
  // Makes the material instances SetAlpha changes (on its first call).
  void MakeFadedMaterials();

  std::vector<engine::Ref<engine::Material>> fadedMaterials;
  bool fadedMaterialsMade = false;
};

// Per-World storage of the balloons' shared counters.
struct BonusCoinStatics {
  int XCount = 1;
};
