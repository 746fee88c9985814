#include "game/player/BlobShadow.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/Blob.h"
#include "game/player/Character.h"
#include "game/player/PlayerRun.h"

void BlobShadow::Awake() { renderer_ = GetComponent<engine::MeshRenderer>(); }

void BlobShadow::Show(bool visible) {
  if (engine::MeshRenderer* r = renderer_.Get(); r && r->enabled() != visible) r->SetEnabled(visible);
  // What sits on the spot (the dust under the feet) is on the road only while the spot is.
  for (size_t i = 0; i < transform().childCount(); ++i) {
    engine::GameObject& child = transform().child(i).gameObject();
    if (child.activeSelf() != visible) child.SetActive(visible);
  }
}

void BlobShadow::Follow() {
  const Character* c = character.Get();
  const engine::Transform* head = c ? c->Head() : nullptr;
  const ::Blob* blob = c ? c->Blob() : nullptr;
  if (!head || !blob) {
    Show(false);
    return;
  }
  // Only while the blob stands, runs or crawls on the road: the flights (air parts, the finish)
  // leave the road behind, and a lost or won run ends with the blob in pieces or aloft.
  const PlayerRun* run = PlayerRun::Current();
  const bool onRoad = (!run || run->BlobOnRoad()) && !c->inAirLine;
  const float size = 2.0f * radius * blob->transform().localScale().x / (1.0f + jumpShrink * std::max(0.0f, c->headY));
  if (!onRoad || size < minVisibleSize) {
    Show(false);
    return;
  }
  // The shadow and the head share the character's space, so the head's sideways offset is the
  // spot's; the height stays on the road.
  const engine::Vec3 h = head->localPosition();
  transform().SetLocalPosition(engine::Vec3(h.x, height, h.z));
  transform().SetLocalScale(engine::Vec3(size, size, 1.0f));
  Show(true);
}

void BlobShadow::Reflect(engine::Reflector& r) {
  engine::Component::Reflect(r);
  engine::Field(r, "character", character);
  engine::Field(r, "radius", radius);
  engine::Field(r, "height", height);
  engine::Field(r, "jumpShrink", jumpShrink);
  engine::Field(r, "minVisibleSize", minVisibleSize);
}
