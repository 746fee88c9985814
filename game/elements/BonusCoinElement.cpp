/*
 * A contact is judged by the distance from the character's head to the balloon's centre and either
 * lands the run or scores. A score goes to two places: the multiplier in the current World's
 * statics and the gems in ElementsRun.
 */
#include "game/elements/BonusCoinElement.h"

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "game/elements/ElementActions.h"
#include "game/elements/ElementsRun.h"
#include "game/frame/SoundClips.h"
#include "game/player/Character.h"

namespace {

// Where a balloon's gem ends once the balloon has burst (local to the balloon).
constexpr engine::Vec3 MODEL_AFTER_POP{0.0f, 0.04f, 1.2f};
// The head point measured against a balloon's centre, in the head's local space.
constexpr engine::Vec3 HEAD_POINT{0.0f, 0.5f, 0.0f};

}  // namespace

int BonusCoinElement::XCount() { return engine::World::Current().Statics<BonusCoinStatics>().XCount; }

void BonusCoinElement::SetXCount(int value) { engine::World::Current().Statics<BonusCoinStatics>().XCount = value; }

void BonusCoinElement::Init() {
  if (engine::ParticleSystem* fx = earnCoinFx.Get()) fx->gameObject().SetActive(false);
  if (engine::GameObject* m = model.Get()) m->SetActive(false);
}

void BonusCoinElement::OnHit(IPlayerCollider& collider) {
  (void)collider;
  ElementsRun* run = ElementsRun::Current();
  // A contact after the finish returns before the colliders go off, so the balloon stays as it
  // was.
  if (!run || run->Finished()) return;
  ElementActions::SwitchOffColliders(gameObject());

  ::Character* character = run->Character();
  engine::Transform* head = character ? character->Head() : nullptr;
  engine::ParticleSystem* fx = earnCoinFx.Get();
  const engine::Vec3 centre = fx ? fx->transform().position() : transform().position();
  // The offset is in head space, so it turns and scales with the head. Without a head the point is
  // the centre itself, at distance 0, which scores for a positive radius.
  const engine::Vec3 point = head ? head->TransformPoint(HEAD_POINT) : centre;
  // With radius 1.5, a distance of exactly 1.5 is a graze and 1.4 scores.
  if (engine::Distance(point, centre) >= radius) {
    run->Land();
    return;
  }
  SetXCount(XCount() + 1);
  // 30 earned gems become 40; a sum past the range stops at the limit instead of overflowing.
  run->SetEarnedGem(engine::SaturatingAdd(run->EarnedGem(), BONUS_GEM_VALUE));
  ElementActions::DetachEffect(fx ? &fx->gameObject() : nullptr);
  if (engine::Renderer* balloon = balloonRender.Get()) balloon->gameObject().SetActive(false);
  if (engine::GameObject* m = model.Get()) m->transform().SetLocalPosition(MODEL_AFTER_POP);
  ElementActions::PlaySound(SoundClips::BLOB_BACK, 0.5f);
}

void BonusCoinElement::SetColor(const engine::Color& mainColor, const engine::Color& secondColor) {
  (void)secondColor;
  // The whole colour is replaced, alpha included, so a call after SetAlpha undoes the fade until
  // SetAlpha runs again.
  if (engine::Renderer* balloon = balloonRender.Get()) balloon->material()->color = mainColor;
  if (engine::ParticleSystem* fx = earnCoinFx.Get()) fx->startColor = mainColor;
  if (engine::Renderer* text = textRender.Get()) text->material()->color = engine::Color::White();
}

void BonusCoinElement::SetText(const std::string& text) {
  if (engine::TextMesh* t = textMesh.Get()) t->SetText(text);
}

void BonusCoinElement::SetAlpha(float alpha) {
  // Called every frame by the finish part: the instances are made once, nothing is allocated.
  if (!fadedMaterialsMade) MakeFadedMaterials();
  for (const engine::Ref<engine::Material>& ref : fadedMaterials)
    if (engine::Material* m = ref.Get()) m->color.a = alpha;
}

void BonusCoinElement::MakeFadedMaterials() {
  // Set before looking for renderers, so the search happens once even when it finds none; a
  // renderer assigned later is not faded.
  fadedMaterialsMade = true;
  if (engine::Renderer* balloon = balloonRender.Get()) {
    const std::vector<engine::Material*> own = balloon->materials();
    for (size_t i = 0; i < own.size() && i < 2; ++i) fadedMaterials.emplace_back(own[i]);
  }
  if (engine::Renderer* text = textRender.Get()) fadedMaterials.emplace_back(text->material());
}

// The faded materials and their flag are left out, since the first SetAlpha call builds them at
// run time.
void BonusCoinElement::Reflect(engine::Reflector& r) {
  Element::Reflect(r);
  engine::Field(r, "model", model);
  engine::Field(r, "earnCoinFx", earnCoinFx);
  engine::Field(r, "textMesh", textMesh);
  engine::Field(r, "balloonRender", balloonRender);
  engine::Field(r, "textRender", textRender);
  engine::Field(r, "radius", radius);
}
