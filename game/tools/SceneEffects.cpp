/*
 * Small behaviours that look up what they act on when they start or wake, then work from engine
 * callbacks. References are fetched again and tested at each use, so a missing child, camera,
 * renderer or cursor makes a component do nothing. The dust effect follows trigger contacts, while
 * the billboard and the cursor are moved again each frame.
 */
#include "game/tools/SceneEffects.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

void SpawnGroundParticle::Start() {
  if (transform().childCount() > 0) PS = transform().child(0).gameObject().GetComponent<engine::ParticleSystem>();
}

void SpawnGroundParticle::OnTriggerStay(engine::Collider& other) {
  if (engine::ParticleSystem* ps = PS.Get(); ps && other.gameObject().tag() == FOOT_TAG) ps->Play();
}

// With two feet inside, one leaving stops the effect, and the other's next stay callback plays it
// again.
void SpawnGroundParticle::OnTriggerExit(engine::Collider& other) {
  if (engine::ParticleSystem* ps = PS.Get(); ps && other.gameObject().tag() == FOOT_TAG) ps->Stop();
}

void BillboardObject::LateUpdate() {
  if (engine::Camera* cam = engine::Camera::main()) transform().SetRotation(cam->transform().rotation());
}

void RandomColor::Start() {
  const int index = engine::Random::Range(0, USED_COLORS);
  engine::MeshRenderer* renderer = GetComponent<engine::MeshRenderer>();
  // The draw ignores the list's length: with two colours authored, a draw of 2 or more leaves the
  // mesh untinted.
  if (!renderer || static_cast<size_t>(index) >= RandomColors.size()) return;
  if (engine::Material* m = renderer->material()) m->color = RandomColors[static_cast<size_t>(index)];
}

void RandomColor::PrepareForPlay() {
  // With fewer colours than Start draws from, whether it tints (and so whether the renderer
  // draws with a copy or with the shared material) depends on its draw: left to Start.
  if (RandomColors.size() < static_cast<size_t>(USED_COLORS)) return;
  // Called for its side effect alone. The colour is still drawn in Start, so preparing takes
  // nothing from the random sequence.
  if (engine::MeshRenderer* renderer = GetComponent<engine::MeshRenderer>()) renderer->material();
}

void RandomColor::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  engine::Field(r, "RandomColors", RandomColors);
}

void EnableDepth::Start() {
  cam = GetComponent<engine::Camera>();
  if (engine::Camera* c = cam.Get()) c->depthTextureMode = engine::DepthTextureMode::Depth;
}

void CustomCursor::Awake() {
  if (engine::GameObject* cursor = customCursor.Get()) cursor->SetActive(false);
}

void CustomCursor::Update() {
  if (engine::GameObject* cursor = customCursor.Get()) {
    const engine::Vec2 p = engine::Input::mousePosition();
    // Only x and y follow the pointer; the cursor keeps its own z.
    cursor->transform().SetPosition({p.x, p.y, cursor->transform().position().z});
  }
}

void CustomCursor::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  engine::Field(r, "customCursor", customCursor);
}
