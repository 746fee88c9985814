// GlRenderer: draws a World's frame with OpenGL 3.3 — the 3D view (SceneRenderer), the interface
// (UiRenderer), then the current toast. Owns the GPU caches, the fonts and both passes, and frees
// GPU copies not drawn for a while. A GL context must be current from Init to destruction.
#pragma once

#include <functional>
#include <memory>

#include "engine/backend/sdl/FontLibrary.h"
#include "engine/backend/sdl/GlAtlasTexture.h"
#include "engine/backend/sdl/GlMeshCache.h"
#include "engine/backend/sdl/GlTextureCache.h"
#include "engine/backend/sdl/SceneRenderer.h"
#include "engine/backend/sdl/UiRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/render/SplashCard.h"

namespace engine {
class World;
}

namespace engine::gl {

class OverlayToastService;

class GlRenderer {
 public:
  // Draws text with fonts (a new FontLibrary when null).
  explicit GlRenderer(std::unique_ptr<FontLibrary> fonts = nullptr);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Build the shaders, the interface's (all DrawSplash needs) and then the 3D pass's; each false
  // (logged) when the GL driver cannot build them. Both before Render.
  bool InitInterface();
  bool InitScene();
  // Draws world's current state into the framebuffer bound by then of width x height pixels.
  // beforeDrawing, if given, runs once the frame is collected and laid out and before any GL call
  // (the backend presents the frame before there and binds the target).
  void Render(World& world, int width, int height, const std::function<void()>& beforeDrawing = {});
  // Fills the bound framebuffer of width x height pixels with card: a clear and its lines of text
  // (the interface's text program is the only one it uses).
  void DrawSplash(const SplashCard& card, int width, int height);
  // Draws toasts from this service over the frame (none: no toasts).
  void SetToasts(OverlayToastService* toasts) { toasts_ = toasts; }

  const SceneStats& sceneStats() const { return scene_.stats(); }
  const UiStats& uiStats() const { return ui_.stats(); }
  const RenderList& renderList() const { return list_; }
  GlMeshCache& meshCache() { return meshes_; }
  FontLibrary& fonts() { return *fonts_; }

 private:
  void DrawToast(int width, int height);

  std::unique_ptr<FontLibrary> fonts_;
  GlMeshCache meshes_;
  GlTextureCache textures_;
  GlAtlasTexture atlasTexture_;
  SceneRenderer scene_;
  UiRenderer ui_;
  RenderList list_;
  OverlayToastService* toasts_ = nullptr;
  const World* world_ = nullptr;  // the World the caches were filled from
  // The World's count of loaded scenes and of templates asked for when its looks were last
  // collected: a change brings new looks to warm.
  struct LookSource {
    int scenes = -1;
    size_t templates = 0;
    bool operator==(const LookSource&) const = default;
  };
  LookSource lookSource_;
  uint64_t frame_ = 0;
};

}  // namespace engine::gl
