// ParticleSystemRenderer: how the ParticleSystem on the same object is drawn — camera-facing
// quads or a small mesh per particle — with the material of slot 0 (tinted by each particle's
// colour). Without one, particles draw as quads with the default unlit look. Owns nothing; the
// mesh of Mesh mode comes from the World's primitive cache.
#pragma once

#include "engine/render/Mesh.h"
#include "engine/render/Primitive.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class ParticleRenderMode { Billboard, Mesh };

class ParticleSystemRenderer : public Renderer {
  ENGINE_COMPONENT(ParticleSystemRenderer)
 public:
  ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
  // Mesh mode: the shape drawn for each particle, scaled so its unit size is the particle's.
  PrimitiveShape meshShape = PrimitiveShape::Sphere;

  // Mesh mode: the cached mesh of meshShape (one unit across, low detail); else nullptr.
  Mesh* mesh();

  void Reflect(Reflector& r) override;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ParticleRenderMode, "Billboard", "Mesh")
