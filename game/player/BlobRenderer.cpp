#include "game/player/BlobRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void BlobRenderer::Hide() { gameObject().SetActive(false); }

void BlobRenderer::Show() { gameObject().SetActive(true); }

void BlobRenderer::Awake() { baseScale = transform().localScale(); }

void BlobRenderer::FollowScale(float factor) { transform().SetLocalScale(baseScale * factor); }

void BlobRenderer::Reflect(engine::Reflector& r) {
  engine::Component::Reflect(r);
  // "type" belongs to the loader's component entry, so the part type is authored as "blobType".
  engine::Field(r, "blobType", type);
}
