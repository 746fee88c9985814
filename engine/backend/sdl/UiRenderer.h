// UiRenderer: draws the interface from the EventSystem's draw list (the list the pointer is
// hit-tested against): sprites, rounded panels, fills, text, canvas-group alpha, masks and the
// pressed and disabled looks of buttons, batched by sprite and clip; overlays (toasts) use the
// same quads. Owns its shader and stream buffer, borrows the textures and fonts; one Prepare and End a frame.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/backend/sdl/GlShader.h"
#include "engine/backend/sdl/GlStreamBuffer.h"
#include "engine/core/Math.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Rect.h"

namespace engine {
class World;
class Button;
class Image;
class Text;
}  // namespace engine

namespace engine::gl {

class GlTextureCache;
class GlAtlasTexture;
class FontLibrary;

struct UiStats {
  int items = 0;
  int quads = 0;
  int batches = 0;
};

class UiRenderer {
 public:
  // How much smaller a pressed button is drawn (the press-in look).
  static constexpr float PRESSED_SCALE = 0.95f;

  UiRenderer(GlTextureCache& textures, GlAtlasTexture& atlasTexture, FontLibrary& fonts);
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  bool Init();
  // Draws every canvas of world over the bound framebuffer (width x height pixels) in two steps,
  // so the 3D view can leave out what the interface covers: Prepare lays out every canvas, End
  // draws it.
  void Prepare(World& world, int width, int height, uint64_t frame);
  // Rows of pixels the prepared interface paints over completely with full-width opaque plain
  // panels (a banner along the bottom or the top): [0, bottom) and [top, height). Whatever is
  // drawn there before the interface cannot show.
  struct CoveredRows {
    int bottom = 0;
    int top = 0;
  };
  CoveredRows covered() const;
  const UiStats& stats() const { return stats_; }

  // Overlay drawing in screen pixels (origin bottom-left), flushed by End.
  void Begin(int width, int height, uint64_t frame);
  void AddPanel(const Rect& pixels, float cornerRadius, Color color, bool shadow);
  // Text inside box: hAlign / vAlign 0 (left / top), 0.5, 1 (right / bottom); wraps to the box.
  void AddText(const std::string& text, const Rect& box, float emPixels, bool bold, float hAlign, float vAlign,
               Color color);
  void End();

 private:
  // The interface programs, one per kind of quad (see UiShaders).
  enum Kind { KIND_IMAGE, KIND_TEXT, KIND_SHADOW, KIND_FILL, KINDS };
  struct Batch {
    int kind = KIND_IMAGE;
    GLuint texture = 0;
    bool clipped = false;
    Rect clip;
    GLint first = 0;
    GLsizei count = 0;
    Vec2 lo{0.0f}, hi{0.0f};    // screen box around its quads
    std::vector<float> floats;  // its vertices, uploaded in batch order when drawn
  };
  // How many batches back a quad may join one of its kind, when no batch drawn in between
  // overlaps it (order only matters where quads overlap).
  static constexpr size_t JOIN_LOOKBACK = 8;
  struct Quad {
    Vec2 pos[4];  // bottom-left, top-left, top-right, bottom-right
    Vec2 uv[4];
    Vec2 local[4];  // pixels from the rectangle's centre
    Vec2 half{0.0f};
    Color color;
    Vec4 params{0.0f};
    Vec4 fill{0.0f, 0.0f, 0.0f, -1.0f};
  };

  void DrawItem(const UiDrawItem& item);
  // button: the image's own button (drawn raised, sinking when pressed), or null.
  void DrawImage(const Image& image, const Mat4& m, Color color, const Button* button);
  void DrawText(const Text& text, const UiDrawItem& item, const Mat4& m, Color color);
  void PushQuad(const Quad& q, GLuint texture);
  void SetClip(bool clipped, const Rect& clip);
  void Flush();

  GlTextureCache& textures_;
  GlAtlasTexture& atlasTexture_;
  FontLibrary& fonts_;
  GlShader shaders_[KINDS];
  GlStreamBuffer stream_;
  std::vector<std::span<const float>> parts_;  // the batches' vertices, for the upload
  std::vector<Batch> batches_;                 // the first batchCount_ are this frame's (kept to reuse their arrays)
  size_t batchCount_ = 0;
  std::vector<UiDrawItem> items_;
  std::vector<Rect> opaqueBands_;  // full-width opaque plain panels queued since Begin
  bool clipped_ = false;
  Rect clip_;
  int width_ = 0;
  int height_ = 0;
  uint64_t frame_ = 0;
  UiStats stats_;
};

}  // namespace engine::gl
