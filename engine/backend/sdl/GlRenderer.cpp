#include "engine/backend/sdl/GlRenderer.h"

#include <algorithm>

#include "engine/backend/sdl/OverlayToastService.h"
#include "engine/backend/sdl/TextLayout.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/ui/Canvas.h"

namespace engine::gl {

namespace {
// GPU copies of meshes and textures not drawn for this many frames are freed (checked every
// SWEEP_EVERY frames), so screens that come and go do not pile up buffers.
constexpr uint64_t SWEEP_EVERY = 300;
constexpr uint64_t MAX_IDLE_FRAMES = 600;
}  // namespace

GlRenderer::GlRenderer(std::unique_ptr<FontLibrary> fonts)
    : fonts_(fonts ? std::move(fonts) : std::make_unique<FontLibrary>()),
      scene_(meshes_, textures_, atlasTexture_, *fonts_),
      ui_(textures_, atlasTexture_, *fonts_) {}

GlRenderer::~GlRenderer() = default;

bool GlRenderer::InitInterface() { return ui_.Init(); }

bool GlRenderer::InitScene() { return scene_.Init(); }

void GlRenderer::Render(World& world, int width, int height, const std::function<void()>& beforeDrawing) {
  if (world_ != &world) {
    // Object ids belong to a World: another World's ids could alias the cached ones.
    meshes_.Clear();
    textures_.Clear();
    scene_.ClearCaches();
    lookSource_ = {};
    world_ = &world;
  }
  ++frame_;
  // What the World may draw with, again whenever scenes or templates come in, so that the
  // driver's code for it is built before it first shows.
  const LookSource source{world.scenes().sceneCount(), world.resources().templatesAsked()};
  if (source != lookSource_) {
    lookSource_ = source;
    std::vector<DrawLook> looks;
    RenderList::CollectLooks(world, looks);
    scene_.WarmLooks(std::move(looks));
  }
  list_.Collect(world);
  // The interface is laid out first: the 3D view leaves out the rows it paints over.
  ui_.Prepare(world, width, height, frame_);
  const UiRenderer::CoveredRows covered = ui_.covered();
  if (beforeDrawing) beforeDrawing();
  scene_.Draw(list_, width, height, frame_, covered.bottom, covered.top);
  scene_.ForgetLooks();
  ui_.End();
  DrawToast(width, height);
  if (frame_ % SWEEP_EVERY == 0) {
    meshes_.Sweep(frame_, MAX_IDLE_FRAMES);
    textures_.Sweep(frame_, MAX_IDLE_FRAMES);
  }
}

void GlRenderer::DrawSplash(const SplashCard& card, int width, int height) {
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(card.background.r, card.background.g, card.background.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const float scale = Canvas::ScaleFactorFor(
      width, height, {Canvas::DEFAULT_REFERENCE_WIDTH, Canvas::DEFAULT_REFERENCE_HEIGHT}, Canvas::DEFAULT_MATCH);
  const Vec2 middle{static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f};
  ui_.Begin(width, height, frame_);
  for (const SplashLine& line : card.lines) {
    const Vec2 size = line.size * scale;
    const Rect box{middle + line.center * scale - size * 0.5f, size};
    ui_.AddText(line.text, box, line.fontSize * scale, line.bold, 0.5f, 0.5f, line.color);
  }
  ui_.End();
}

void GlRenderer::DrawToast(int width, int height) {
  if (!toasts_) return;
  OverlayToastService::Visible t = toasts_->Current();
  if (t.text.empty() || t.alpha <= 0) return;
  // Sized from the window's width, as the interface is: a pill of about 80 % of the width, as
  // tall as the message's lines.
  const float unit = static_cast<float>(width) / 1080.0f;
  const float em = 44.0f * unit;
  const float boxW = static_cast<float>(width) * 0.8f;
  const float padX = 40.0f * unit, padY = 26.0f * unit;
  Font* font = fonts_->Get(true);
  if (!font) return;
  const size_t lines = BreakLines(*font, fonts_->atlas(), t.text, em, boxW - 2 * padX).size();
  const float textH =
      (static_cast<float>(lines) - 1) * font->lineHeight() * em + (font->ascent() + font->descent()) * em;
  const Rect panel{{(static_cast<float>(width) - boxW) * 0.5f, static_cast<float>(height) * 0.14f},
                   {boxW, textH + 2 * padY}};
  ui_.Begin(width, height, frame_);
  ui_.AddPanel(panel, std::min(panel.size.y * 0.5f, 60.0f * unit), {0.08f, 0.09f, 0.12f, 0.86f * t.alpha}, true);
  const Rect inner{{panel.min.x + padX, panel.min.y + padY}, {boxW - 2 * padX, textH}};
  ui_.AddText(t.text, inner, em, true, 0.5f, 0.5f, {1, 1, 1, t.alpha});
  ui_.End();
}

}  // namespace engine::gl
