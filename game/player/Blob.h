// Blob: the player's soft body of six parts (BlobMuscle) with their visible pieces (BlobRenderer),
// its size, its skin and its hit effects. It lives in the character's tree and holds references
// only; the skin copy it instantiates is a child of its own object. The effect pools it fills
// belong to CoolPool. Nothing runs per frame: hits, pickups and the run controller call in.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"
#include "engine/tween/TweenHandle.h"
#include "game/player/BlobType.h"

namespace engine {
class Animator;
}
class BlobMuscle;
class BlobRenderer;
class IPlayerCollider;
class SkinModel;

class Blob : public engine::Component {
  ENGINE_COMPONENT(Blob)
 public:
  // Pool tags of the effects.
  static constexpr const char* EXPLODE_FX_TAG = "EXPLODE_FX_TAG";
  static constexpr const char* SPLAT_FX_TAG = "SPLAT_FX_TAG";
  static constexpr const char* INCREASE_ANIMATION_TAG = "INCREASE_ANIMATION_TAG";
  static constexpr const char* DECREASE_ANIMATION_TAG = "DECREASE_ANIMATION_TAG";
  // Below this size (single precision) the blob dies.
  static constexpr float MIN_SIZE = 0.7f;
  // Seconds of the scale tween of a size change.
  static constexpr float RESIZE_TIME = 0.35f;
  // Objects per effect pool.
  static constexpr int POOL_SIZE = 2;
  // Spares of the hit effects made with their pools, so a run's hits copy nothing: a mark stays
  // where each hit happened and a burst is given back after EXPLODE_FX_LIFETIME, and the runs of
  // all sixty levels needed at most 11 marks and 7 bursts beyond their pools.
  static constexpr int RESERVED_HIT_EFFECTS = 12;
  // Seconds before a burst effect goes back to its pool.
  static constexpr float EXPLODE_FX_LIFETIME = 5;

  // Visible pieces and body parts under the blob, in hierarchy order (filled by Init). The order
  // of blobMuscles decides which lost part comes back first.
  std::vector<engine::Ref<BlobRenderer>> blobRenderers;
  std::vector<engine::Ref<BlobMuscle>> blobMuscles;
  engine::AssetRef<engine::GameObject> explodeFX;          // template: burst at every hit
  engine::AssetRef<engine::GameObject> splatFX;            // template: mark left where a hit happened
  engine::Ref<engine::GameObject> MoveToAirParticle;       // shown when the blob turns into a bubble to fly
  engine::AssetRef<engine::GameObject> increaseAnimation;  // template, pooled only
  engine::AssetRef<engine::GameObject> decreaseAnimation;  // template, pooled only
  float basicSize = 1;
  float growSize = 0.1f;
  engine::Ref<engine::GameObject> bubbleModel;  // the skin's bubble model
  float currentSize = 1;                        // uniform scale of the blob
  // Body parts by type, in the order they were first met in the hierarchy.
  std::vector<std::pair<BlobType, engine::Ref<BlobMuscle>>> muscles;
  engine::TweenHandle resizeTween;
  bool bubbleOnly = false;

  // Skin, effects, pools and the part tables for a new run (called by Character::Init).
  void Init();

  float Size() const { return currentSize; }
  engine::Animator* Animator() const;
  ::SkinModel* SkinModel() const;

  // Regains the first lost part (hierarchy order), or grows by growSize when none is lost.
  void Increase();
  // Grows by size (no upper limit).
  void Increase(float size);
  // An obstacle hit on collider: knocks the part off (the body takes both arms and the head),
  // shrinks a bubble by growSize, and leaves a burst and a splat at the blob.
  void Decrease(IPlayerCollider& collider);
  // Shrinks by amount; below MIN_SIZE every part is knocked off and the run is lost.
  void Decrease(float amount);
  // Drops every limb for the finish flight and shows MoveToAirParticle.
  void BubbleMode();
  // Reconnects every part.
  void HumanMode();

  // Part by type; logs "Not found <type>" when the part or its renderer is missing.
  void Disconnect(BlobType type);
  void Connect(BlobType type);
  // A hit on part: the body knocks off ArmLeft, ArmRight and Head; any other part itself.
  void Disconnect(BlobMuscle& part);
  // The first part in hierarchy order that is not alive, or nullptr.
  BlobMuscle* GetMissingMuscle() const;
  // The part of type, or nullptr.
  BlobMuscle* Muscle(BlobType type) const;
  // Sets the gait trigger from the legs left and shows the bubble when nothing but the body is.
  void UpdateAnimation();
  // Loses the live run (PlayerRun::Lose).
  void Dead();

  void Reflect(engine::Reflector& r) override;

 private:
  void SetScaleTween();

  engine::Ref<engine::Animator> animator;
  engine::Ref<::SkinModel> skinModel;
};
