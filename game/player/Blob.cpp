/*
 * Turns hits and pickups into lost or regained limbs, a changing size and, in the end, a lost run.
 * Init must come first: it picks the skin, fills the effect pools and builds the type table
 * through which the other methods find parts. Each loss or gain goes through Disconnect or
 * Connect, which change the part and then let UpdateAnimation derive gait and bubble from the
 * parts still alive. Once the bubble shows, hits also shrink currentSize, and falling below
 * MIN_SIZE ends the run.
 */
#include "game/player/Blob.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitive.h"
#include "engine/render/Renderer.h"
#include "engine/services/Haptics.h"
#include "engine/services/Services.h"
#include "engine/tween/Tween.h"
#include "game/frame/CoolPool.h"
#include "game/persistence/UserSettings.h"
#include "game/player/BlobMuscle.h"
#include "game/player/BlobRenderer.h"
#include "game/player/IPlayerCollider.h"
#include "game/player/PlayerRun.h"
#include "game/player/SkinModel.h"
#include "game/player/SkinSource.h"

namespace {

// A value outside the name table is given as its number, so the error log still tells which type
// was asked for.
std::string PartName(BlobType type) {
  const engine::EnumNames& names = engine::EnumNamesOf<BlobType>();
  const int i = static_cast<int>(type);
  if (i >= 0 && static_cast<size_t>(i) < names.count) return names.names[i];
  return std::to_string(i);
}

// Accepts null, so a part the body does not have counts as lost.
bool Alive(const BlobMuscle* m) { return m && m->alive; }

}  // namespace

engine::Animator* Blob::Animator() const { return animator.Get(); }

::SkinModel* Blob::SkinModel() const { return skinModel.Get(); }

// The order matters: the bubble, its material and the colour come from the chosen skin, and steps
// 3 and 4 change the effect templates before step 6 fills the pools from them.
void Blob::Init() {
  // 1. Skin: the equipped one when it has a model, else the built-in look.
  ::SkinModel* builtIn = GetComponentInChildren<::SkinModel>();
  ::SkinModel* skin = builtIn;
  SkinSource* shop = SkinSource::Current();
  const std::string current = shop ? shop->CurrentSkin() : std::string(SkinSource::DEFAULT_SKIN);
  if (shop && current != SkinSource::DEFAULT_SKIN) {
    if (engine::GameObject* model = shop->GetSkinModel(current)) {
      engine::Vec3 pos(0.0f), scale(1.0f);
      engine::Quat rot = engine::QuatIdentity();
      if (builtIn) {
        // The copy takes the built-in model's place on the body.
        engine::Transform& t = builtIn->transform();
        pos = t.localPosition();
        rot = t.localRotation();
        scale = t.localScale();
        builtIn->gameObject().SetActive(false);
      }
      engine::GameObject& copy = engine::Instantiate(*model, &transform());
      copy.transform().SetLocalPositionAndRotation(pos, rot);
      copy.transform().SetLocalScale(scale);
      if (::SkinModel* found = copy.GetComponentInChildren<::SkinModel>())
        skin = found;
      else
        engine::Log::Error("Blob: skin model '" + current + "' has no SkinModel component");
    }
  }
  skinModel = skin;

  // 2. Bubble model and animation controller.
  bubbleModel = skin ? skin->bubble : engine::Ref<engine::GameObject>();
  animator = GetComponentInChildren<engine::Animator>();

  // 3. The bubble's material skins the bubble pickups, the gates and the burst.
  engine::GameObject* bubble = bubbleModel.Get();
  if (bubble) {
    if (engine::Renderer* r = bubble->GetComponentInChildren<engine::Renderer>(true)) {
      engine::Material* material = r->sharedMaterial();
      if (PlayerRun* run = PlayerRun::Current()) run->SetBubbleElementMaterial(material);
      if (engine::GameObject* fx = explodeFX.Get(); fx && fx->childCount() > 0) {
        if (engine::Renderer* fxRenderer = fx->child(0).GetComponent<engine::Renderer>())
          fxRenderer->SetSharedMaterial(material);
      }
    }
  }

  // 4. The skin's colour tints the burst particles and the splat.
  const engine::Color color = skin ? skin->mainColor : engine::Color(0, 0, 0, 1);
  if (engine::GameObject* fx = explodeFX.Get()) {
    if (auto* ps = fx->GetComponentInChildren<engine::ParticleSystem>(true)) ps->startColor = color;
  }
  if (engine::GameObject* fx = splatFX.Get()) {
    if (auto* r = fx->GetComponentInChildren<engine::Renderer>(true)) r->material()->color = color;
  }

  // 5. (The bubble shows when the last parts are lost: its meshes are made now, not then.)
  if (bubble) {
    bubble->SetActive(false);
    engine::Primitive::PrepareMeshes(*bubble);
  }

  // 6. Effect pools of this run.
  if (CoolPool* pool = CoolPool::Instance()) {
    pool->Clear();
    const std::pair<const char*, engine::GameObject*> pools[] = {
        {EXPLODE_FX_TAG, explodeFX.Get()},
        {SPLAT_FX_TAG, splatFX.Get()},
        {INCREASE_ANIMATION_TAG, increaseAnimation.Get()},
        {DECREASE_ANIMATION_TAG, decreaseAnimation.Get()},
    };
    for (const auto& [tag, fx] : pools) {
      if (fx)
        pool->Init(tag, *fx, POOL_SIZE);
      else
        engine::Log::Warning(std::string("Blob: no effect template for ") + tag + "; no pool made");
    }
    // Only the two hit effects get spares: 2 pooled and 12 reserved make 14 of each.
    for (const char* tag : {EXPLODE_FX_TAG, SPLAT_FX_TAG}) pool->Reserve(tag, RESERVED_HIT_EFFECTS);
  }

  // 7. Parts and their visible pieces, in hierarchy order.
  blobRenderers.clear();
  blobMuscles.clear();
  muscles.clear();
  for (BlobRenderer* r : GetComponentsInChildren<BlobRenderer>()) blobRenderers.emplace_back(r);
  for (BlobMuscle* m : GetComponentsInChildren<BlobMuscle>()) {
    blobMuscles.emplace_back(m);
    m->blobRenderer = nullptr;
    // There is no early exit, so with two renderers of one type the later one in the hierarchy is
    // used.
    for (const auto& r : blobRenderers)
      if (r->type == m->type) m->blobRenderer = r;
    bool replaced = false;
    // A second part of the same type takes over the existing entry, which keeps its place, so the
    // table holds one entry per type. blobMuscles still lists both.
    for (auto& [type, muscle] : muscles) {
      if (type == m->type) {
        muscle = m;
        replaced = true;
      }
    }
    if (!replaced) muscles.emplace_back(m->type, m);
    m->blob = this;
  }
}

BlobMuscle* Blob::Muscle(BlobType type) const {
  for (const auto& [t, m] : muscles)
    if (t == type) return m.Get();
  return nullptr;
}

void Blob::Disconnect(BlobType type) {
  BlobMuscle* m = Muscle(type);
  if (!m || !m->blobRenderer) {
    engine::Log::Error("Not found " + PartName(type));
    return;
  }
  // The part must change first, because UpdateAnimation reads its alive flag. Nothing checks
  // whether the part was already lost: a repeated call restarts the tween and pulses again.
  m->Disconnect();
  UpdateAnimation();
  Vibrate(engine::HapticPulse::Light);
}

void Blob::Connect(BlobType type) {
  BlobMuscle* m = Muscle(type);
  if (!m || !m->blobRenderer) {
    engine::Log::Error("Not found " + PartName(type));
    return;
  }
  m->Connect();
  UpdateAnimation();
}

// The body itself stays alive on this path; only the overload taking a type can mark it lost.
void Blob::Disconnect(BlobMuscle& part) {
  if (part.type == BlobType::Body) {
    Disconnect(BlobType::ArmLeft);
    Disconnect(BlobType::ArmRight);
    Disconnect(BlobType::Head);
  } else {
    Disconnect(part.type);
  }
}

BlobMuscle* Blob::GetMissingMuscle() const {
  for (const auto& m : blobMuscles)
    if (m && !m->alive) return m.Get();
  return nullptr;
}

// Healing comes before growth. With both arms lost and the default growSize, two calls bring the
// arms back and the third grows the blob from 1 to 1.1.
void Blob::Increase() {
  if (BlobMuscle* missing = GetMissingMuscle())
    Connect(missing->type);
  else
    Increase(growSize);
}

void Blob::Increase(float size) {
  currentSize += size;
  SetScaleTween();
}

void Blob::Decrease(float amount) {
  currentSize -= amount;
  SetScaleTween();
  UpdateAnimation();
  // With the default values, three shrinks of 0.1 from size 1 leave a float just under 0.7f, so
  // the third one is fatal.
  if (currentSize < MIN_SIZE) {
    // A copy: Disconnect never changes the table, but the list must not be walked while the
    // run controller reacts to the loss.
    const auto parts = muscles;
    // Goes by type and not by part, so the body is marked lost too instead of passing the hit to
    // the arms and head.
    for (const auto& [type, m] : parts) Disconnect(type);
    // Must follow the loop: losing the last limb made UpdateAnimation show the bubble.
    if (engine::GameObject* bubble = bubbleModel.Get()) bubble->SetActive(false);
    Dead();
  }
}

void Blob::Decrease(IPlayerCollider& collider) {
  if (auto* part = dynamic_cast<BlobMuscle*>(&collider)) Disconnect(*part);
  // Tested after the part is knocked off, so the hit that takes the last limb also shrinks the
  // bubble that has just appeared. While a limb is left, a hit costs no size.
  if (engine::GameObject* bubble = bubbleModel.Get(); bubble && bubble->activeSelf()) Decrease(growSize);

  CoolPool* pool = CoolPool::Instance();
  if (!pool) return;
  const engine::Vec3 at = transform().position();
  if (engine::GameObject* burst = pool->Spawn<engine::GameObject>(EXPLODE_FX_TAG)) {
    burst->transform().SetPosition(at);
    pool->Despawn(EXPLODE_FX_TAG, burst, EXPLODE_FX_LIFETIME);
  }
  if (engine::GameObject* splat = pool->Spawn<engine::GameObject>(SPLAT_FX_TAG)) {
    engine::Transform& t = splat->transform();
    t.SetUp(transform().up());
    // Turns the mark by a random angle so that splats do not all look alike. This follows SetUp,
    // which sets the orientation the turn starts from.
    t.RotateAround(t.position(), engine::VEC3_UP, engine::Random::Range(0.0f, 360.0f));
    t.SetPosition(at);
  }
}

// Works everything out anew from the alive flags, so it may be called after any change. With both
// legs gone and one arm left the blob crawls and the bubble stays hidden; when that arm goes too,
// the bubble replaces the body's visible piece. The body's own alive flag is not consulted.
void Blob::UpdateAnimation() {
  bubbleOnly = false;
  const int legs = (Alive(Muscle(BlobType::LegLeft)) ? 1 : 0) + (Alive(Muscle(BlobType::LegRight)) ? 1 : 0);
  engine::Animator* anim = animator.Get();
  if (legs == 2) {
    if (anim) anim->SetTrigger("run");
  } else if (legs == 1) {
    if (anim) anim->SetTrigger("oneleg");
  } else {
    if (anim) anim->SetTrigger("crawl");
    if (!Alive(Muscle(BlobType::Head)) && !Alive(Muscle(BlobType::ArmLeft)) && !Alive(Muscle(BlobType::ArmRight)))
      bubbleOnly = true;
  }
  if (engine::GameObject* bubble = bubbleModel.Get()) bubble->SetActive(bubbleOnly);
  if (BlobMuscle* body = Muscle(BlobType::Body)) {
    if (BlobRenderer* r = body->blobRenderer.Get()) {
      if (bubbleOnly)
        r->Hide();
      else
        r->Show();
    }
  }
}

void Blob::BubbleMode() {
  const auto parts = muscles;
  // The overload taking a part leaves the body alive, so all limbs go, the bubble shows and the
  // run is not lost. Size stays as it is.
  for (const auto& [type, m] : parts)
    if (BlobMuscle* part = m.Get()) Disconnect(*part);
  if (engine::GameObject* fx = MoveToAirParticle.Get()) fx->SetActive(true);
}

void Blob::HumanMode() {
  const auto parts = muscles;
  // The bubble gives way to the body as soon as the first limb is back.
  for (const auto& [type, m] : parts) Connect(type);
}

void Blob::Dead() {
  if (PlayerRun* run = PlayerRun::Current()) run->Lose();
}

void Blob::SetScaleTween() {
  // Ends the running tween so that two do not pull at the same scale. The target is the full
  // currentSize, not a step, so quick changes from 1 to 1.1 to 1.2 still end at 1.2.
  resizeTween.Kill();
  resizeTween = engine::Tween::Scale(gameObject(), engine::Vec3(currentSize), RESIZE_TIME);
}

void Blob::Reflect(engine::Reflector& r) {
  engine::Component::Reflect(r);
  engine::Field(r, "explodeFX", explodeFX);
  engine::Field(r, "splatFX", splatFX);
  engine::Field(r, "MoveToAirParticle", MoveToAirParticle);
  engine::Field(r, "increaseAnimation", increaseAnimation);
  engine::Field(r, "decreaseAnimation", decreaseAnimation);
  engine::Field(r, "basicSize", basicSize);
  engine::Field(r, "growSize", growSize);
  // Init does not reset this value, so what is loaded here carries into the run.
  engine::Field(r, "currentSize", currentSize);
}
