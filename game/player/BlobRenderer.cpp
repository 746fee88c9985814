#include "game/player/BlobRenderer.h"

#include "engine/core/GameObject.h"

void BlobRenderer::Hide() { gameObject().SetActive(false); }

void BlobRenderer::Show() { gameObject().SetActive(true); }

void BlobRenderer::Reflect(engine::Reflector& r) {
  engine::Component::Reflect(r);
  // "type" belongs to the loader's component entry, so the part type is authored as "blobType".
  engine::Field(r, "blobType", type);
}
