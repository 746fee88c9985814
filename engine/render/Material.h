// Material: how a surface is drawn — tint colour, optional texture, lit or unlit with a rim
// term, emission, opaque or transparent with a draw queue. An asset: Resources owns the authored
// ones ("type": "Material" settings assets); per-renderer instances (Renderer::material()) are
// copies handed to Resources as well, so every Material lives as long as the World.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/io/Asset.h"

namespace engine {

class Texture2D;

// The authored look of a material (all of its fields but the name), kept apart so that a copy
// takes it whole.
struct MaterialLook {
  Color color = Color::White();     // multiplies the texture and the vertex colours; alpha blends when transparent
  AssetRef<Texture2D> mainTexture;  // none: plain colour
  Vec2 mainTextureScale{1.0f, 1.0f};
  Vec2 mainTextureOffset{0.0f, 0.0f};
  bool lit = true;           // false: colour as is (no light, no rim)
  bool transparent = false;  // alpha blended, no depth writes
  int renderQueue = -1;      // -1: GEOMETRY_QUEUE, or TRANSPARENT_QUEUE when transparent
  float rim = 0.0f;          // strength of the bright edge seen at grazing angles, 0..1
  Color rimColor = Color::White();
  Color emission = Color::Black();  // added after lighting (glow), alpha ignored
  bool doubleSided = false;         // draw back faces too (quads and planes seen from behind)
  bool fog = true;                  // false: ignores the scene fog (sky dressing, effects)
};

class Material : public Asset, public MaterialLook {
  ENGINE_ASSET(Material)
 public:
  // Draw queues: lower queues draw first; queues from TRANSPARENT_QUEUE up are sorted back to
  // front and blended.
  static constexpr int BACKGROUND_QUEUE = 1000;
  static constexpr int GEOMETRY_QUEUE = 2000;
  static constexpr int TRANSPARENT_QUEUE = 3000;
  static constexpr int OVERLAY_QUEUE = 4000;

  Material() = default;
  // A copy is a new asset made by code: same look, no asset path, name marked as an instance.
  Material(const Material& other);

  std::string name;

  // The queue this material draws in (renderQueue, or the default for its transparency).
  int queue() const;
  bool isTransparent() const { return queue() >= TRANSPARENT_QUEUE; }

  void Reflect(Reflector& r) override;

  // The World's shared default material (white, lit), for renderers without one.
  static Material& Default();
};

}  // namespace engine
