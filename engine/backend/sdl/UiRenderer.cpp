/*
 * Turns interface items and overlay panels into quads in screen pixels, gathers them into batches
 * on the CPU and draws them from a single vertex upload. Prepare resets the frame and sends each
 * collected item through DrawItem to DrawImage or DrawText; these, like AddPanel and AddText, end
 * in PushQuad, which picks the batch and notes opaque full-width bands for covered. Drawing waits
 * until End, so Init must have built the programs by then, and Begin or Prepare must set the size
 * before quads are pushed. SetClip affects the quads pushed after it.
 */
#include "engine/backend/sdl/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/backend/sdl/FontLibrary.h"
#include "engine/backend/sdl/GlAtlasTexture.h"
#include "engine/backend/sdl/GlTextureCache.h"
#include "engine/backend/sdl/TextLayout.h"
#include "engine/backend/sdl/UiShaders.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::gl {

namespace {

// Must equal the attribute sizes given to stream_.Init (2 + 2 + 4 + 4 + 4 + 4) and the values
// PushQuad writes per vertex; Flush divides by it to find each batch's first vertex.
constexpr int FLOATS_PER_VERTEX = 20;
constexpr float MODE_IMAGE = 0, MODE_TEXT = 1, MODE_SHADOW = 2;

Vec2 Apply(const Mat4& m, Vec2 p) {
  Vec4 w = m * Vec4(p.x, p.y, 0.0f, 1.0f);
  return {w.x, w.y};
}

// The radial fill's start direction for a fill origin: 0 top, 1 right, 2 bottom, 3 left.
Vec2 RadialStart(int origin) {
  // The double modulo folds negative origins into 0..3: -1 gives (-1 + 4) % 4 = 3, left.
  switch (((origin % 4) + 4) % 4) {
    case 1:
      return {1, 0};
    case 2:
      return {0, -1};
    case 3:
      return {-1, 0};
    default:
      return {0, 1};
  }
}

}  // namespace

UiRenderer::UiRenderer(GlTextureCache& textures, GlAtlasTexture& atlasTexture, FontLibrary& fonts)
    : textures_(textures), atlasTexture_(atlasTexture), fonts_(fonts) {}

bool UiRenderer::Init() {
  // Each Build stands before "&& ok", so a failed program does not stop the later ones from being
  // built.
  bool ok = shaders_[KIND_IMAGE].Build("ui image", shaders::UI_VERTEX, shaders::UI_FRAGMENT, "#define UI_IMAGE 1\n");
  ok = shaders_[KIND_TEXT].Build("ui text", shaders::UI_VERTEX, shaders::UI_FRAGMENT, "#define UI_TEXT 1\n") && ok;
  ok =
      shaders_[KIND_SHADOW].Build("ui shadow", shaders::UI_VERTEX, shaders::UI_FRAGMENT, "#define UI_SHADOW 1\n") && ok;
  ok = shaders_[KIND_FILL].Build("ui fill", shaders::UI_VERTEX, shaders::UI_FRAGMENT,
                                 "#define UI_IMAGE 1\n#define UI_FILL 1\n") &&
       ok;
  stream_.Init({{0, 2}, {1, 2}, {2, 4}, {3, 4}, {4, 4}, {5, 4}});
  return ok;
}

void UiRenderer::Begin(int width, int height, uint64_t frame) {
  width_ = width;
  height_ = height;
  frame_ = frame;
  // The batches themselves stay allocated; only the count restarts, and PushQuad refills them. The
  // stats are reset in Prepare, not here.
  batchCount_ = 0;
  opaqueBands_.clear();
  clipped_ = false;
  clip_ = {};
}

void UiRenderer::SetClip(bool clipped, const Rect& clip) {
  clipped_ = clipped;
  clip_ = clip;
}

void UiRenderer::PushQuad(const Quad& q, GLuint texture) {
  // The mode in params.y picks the program, so the shader need not branch on it. An amount of 0 or
  // more in fill.w marks a radial fill; the default -1 means none.
  const int kind = q.params.y == MODE_TEXT     ? KIND_TEXT
                   : q.params.y == MODE_SHADOW ? KIND_SHADOW
                   : q.fill.w >= 0             ? KIND_FILL
                                               : KIND_IMAGE;
  Vec2 lo = q.pos[0], hi = q.pos[0];
  for (const Vec2& p : q.pos) lo = glm::min(lo, p), hi = glm::max(hi, p);
  // Text and shadows ignore the sprite texture: they join a batch of their kind. A quad joins
  // the latest batch it may share when none of the batches after that one overlaps it, so the
  // alternating shadows, panels and labels of a screen go out in a few draws, each pixel still
  // blended in the order the quads came.
  const bool anyTexture = texture == 0;
  auto joins = [&](const Batch& c) {
    return c.kind == kind && (anyTexture || c.texture == 0 || c.texture == texture) && c.clipped == clipped_ &&
           (!clipped_ || c.clip == clip_);
  };
  auto overlaps = [&](const Batch& c) { return lo.x < c.hi.x && c.lo.x < hi.x && lo.y < c.hi.y && c.lo.y < hi.y; };
  Batch* b = nullptr;
  // Joining is tested before overlap because a quad may lie over others in its own batch: their
  // triangles are drawn in the order they were added. Only going past an overlapping batch would
  // change the picture.
  for (size_t i = batchCount_; i > 0 && batchCount_ - i < JOIN_LOOKBACK; --i) {
    Batch& c = batches_[i - 1];
    if (joins(c)) {
      b = &c;
      break;
    }
    if (overlaps(c)) break;
  }
  if (!b) {
    // Growing batches_ can move its elements, so b is taken only afterwards.
    if (batchCount_ == batches_.size()) batches_.emplace_back();
    b = &batches_[batchCount_++];
    b->kind = kind;
    b->texture = texture;
    b->clipped = clipped_;
    b->clip = clip_;
    b->count = 0;
    b->lo = lo;
    b->hi = hi;
    b->floats.clear();
  }
  // A batch begun without a texture takes on the first real one that joins it.
  if (!anyTexture && b->texture == 0) b->texture = texture;
  b->lo = glm::min(b->lo, lo);
  b->hi = glm::max(b->hi, hi);
  // Two triangles sharing the diagonal from corner 0 to corner 2, so a quad is 6 vertices or 120
  // floats.
  static constexpr int ORDER[6] = {0, 1, 2, 0, 2, 3};
  for (int k : ORDER) {
    b->floats.insert(b->floats.end(),
                     {q.pos[k].x, q.pos[k].y,   q.uv[k].x,    q.uv[k].y, q.color.r, q.color.g,  q.color.b,
                      q.color.a,  q.local[k].x, q.local[k].y, q.half.x,  q.half.y,  q.params.x, q.params.y,
                      q.params.z, q.params.w,   q.fill.x,     q.fill.y,  q.fill.z,  q.fill.w});
  }
  b->count += 6;
  ++stats_.quads;
  // A plain, square-cornered, unfaded panel across the whole width hides what lies beneath it.
  const bool upright =
      q.pos[0].x == q.pos[1].x && q.pos[2].x == q.pos[3].x && q.pos[0].y == q.pos[3].y && q.pos[1].y == q.pos[2].y;
  if (kind == KIND_IMAGE && texture == textures_.White() && q.color.a >= 1.0f && q.params.x <= 0 && !clipped_ &&
      upright) {
    const float x0 = std::min(q.pos[0].x, q.pos[2].x), x1 = std::max(q.pos[0].x, q.pos[2].x);
    const float y0 = std::min(q.pos[0].y, q.pos[2].y), y1 = std::max(q.pos[0].y, q.pos[2].y);
    if (x0 <= 0 && x1 >= static_cast<float>(width_)) opaqueBands_.push_back({{x0, y0}, {x1 - x0, y1 - y0}});
  }
}

UiRenderer::CoveredRows UiRenderer::covered() const {
  // Bands that touch, or a band that reaches the covered part, extend it: grown until no band adds.
  float bottom = 0, top = static_cast<float>(height_);
  // Bands come in any order, so one pass may not do: with 100..200 queued before 0..100, the first
  // pass reaches 100 and the second 200. Each step moves bottom or top to a band's edge further
  // on, so the loop ends.
  for (bool grew = true; grew;) {
    grew = false;
    for (const Rect& r : opaqueBands_) {
      if (r.min.y <= bottom && r.max().y > bottom) bottom = r.max().y, grew = true;
      if (r.max().y >= top && r.min.y < top) top = r.min.y, grew = true;
    }
  }
  // A row is painted over when its pixels' centres lie strictly inside a band.
  CoveredRows rows;
  // The rounding leaves a margin: a band ending at 100 gives floor(99.5) = 99, so rows 0 to 98
  // count as covered. With no bands the clamps give 0 and height_, two empty ranges. Holding top
  // at or above bottom keeps the ranges from overlapping.
  rows.bottom = std::clamp(static_cast<int>(std::floor(bottom - 0.5f)), 0, height_);
  rows.top = std::clamp(static_cast<int>(std::ceil(top + 0.5f)), rows.bottom, height_);
  return rows;
}

void UiRenderer::AddPanel(const Rect& px, float cornerRadius, Color color, bool shadow) {
  const Vec2 lo = px.min, hi = px.max(), c = px.center(), half = px.size * 0.5f;
  // The shadow is pushed first so that the panel blends over it. Its quad grows by blur on each
  // side to give the fade room, and the fragment shader takes blur off the half size again to find
  // the panel's edge. A 200 x 50 panel gets a blur of 25 * 0.12 = 3 and a drop of 1.8 pixels.
  if (shadow) {
    const float blur = std::max(2.0f, std::min(half.x, half.y) * 0.12f);
    const Vec2 off{0.0f, -blur * 0.6f};
    Quad s;
    const Vec2 slo = lo - blur + off, shi = hi + blur + off;
    s.pos[0] = slo, s.pos[1] = {slo.x, shi.y}, s.pos[2] = shi, s.pos[3] = {shi.x, slo.y};
    for (int k = 0; k < 4; ++k) s.local[k] = s.pos[k] - (c + off), s.uv[k] = {0, 0};
    s.half = half + blur;
    s.color = {0, 0, 0, 0.28f * color.a};
    s.params = {cornerRadius + blur, MODE_SHADOW, blur, 0};
    PushQuad(s, 0);
  }
  Quad q;
  q.pos[0] = lo, q.pos[1] = {lo.x, hi.y}, q.pos[2] = hi, q.pos[3] = {hi.x, lo.y};
  q.uv[0] = {0, 0}, q.uv[1] = {0, 1}, q.uv[2] = {1, 1}, q.uv[3] = {1, 0};
  for (int k = 0; k < 4; ++k) q.local[k] = q.pos[k] - c;
  q.half = half;
  q.color = color;
  q.params = {cornerRadius, MODE_IMAGE, 0, 0};
  PushQuad(q, textures_.White());
}

void UiRenderer::AddText(const std::string& text, const Rect& box, float emPixels, bool bold, float hAlign,
                         float vAlign, Color color) {
  Font* font = fonts_.Get(bold);
  if (!font || text.empty()) return;
  TextLayoutParams p;
  p.emSize = emPixels;
  p.wrapWidth = box.width();
  p.blockWidth = box.width();
  p.alignment = hAlign;
  // Kept between calls so its vectors reuse their memory; LayoutText clears it first.
  static thread_local TextBlock block;
  LayoutText(*font, fonts_.atlas(), text, p, block);
  // For a box 100 high and a block 40 high, vAlign 0.5 puts the block's top 30 below the box's
  // top.
  const float top = box.max().y - (box.height() - block.size.y) * vAlign;
  for (const GlyphQuad& g : block.quads) {
    Quad q;
    Vec2 lo{box.min.x + g.min.x, top + g.min.y}, hi{box.min.x + g.max.x, top + g.max.y};
    q.pos[0] = lo, q.pos[1] = {lo.x, hi.y}, q.pos[2] = hi, q.pos[3] = {hi.x, lo.y};
    // The bottom corners take uvMax.y because v grows downwards in the atlas while y grows upwards
    // on screen.
    q.uv[0] = {g.uvMin.x, g.uvMax.y}, q.uv[1] = g.uvMin, q.uv[2] = {g.uvMax.x, g.uvMin.y}, q.uv[3] = g.uvMax;
    q.color = color;
    q.params = {0, MODE_TEXT, 0, 0};
    PushQuad(q, 0);
  }
}

void UiRenderer::Prepare(World& world, int width, int height, uint64_t frame) {
  stats_ = {};
  Begin(width, height, frame);
  world.ui().CollectGraphics(items_);
  for (const UiDrawItem& item : items_) DrawItem(item);
  // Drops the pointers to graphics once their quads are built, keeping the list's memory.
  items_.clear();
}

void UiRenderer::DrawItem(const UiDrawItem& item) {
  if (!item.graphic || !item.rect) return;
  ++stats_.items;
  Color color = item.graphic->color();
  color.a *= item.alpha;
  SetClip(item.clipped, item.clipRect);

  GameObject& obj = item.graphic->gameObject();
  Mat4 m = obj.transform().localToWorldMatrix();
  const Button* button = obj.GetComponentInParent<Button>();
  bool ownButton = button && &button->gameObject() == &obj;
  if (button) {
    // The button's own graphic takes the full tint, while graphics beneath it, such as a label,
    // only fade by the disabled alpha: 0.8 with a disabled alpha of 0.5 becomes 0.4.
    if (ownButton) {
      color = color * button->currentTint();
    } else if (!button->IsInteractable()) {
      color.a *= button->disabledColor.a;
    }
    if (button->isPressed() && button->IsInteractable()) {
      // Pressed: the whole button, label included, shrinks a little about its centre.
      const RectTransform* brt = button->gameObject().GetComponent<RectTransform>();
      Vec2 c = brt ? brt->screenCenter() : Vec2(0.0f);
      // Read from right to left: centre to the origin, scale, and back, so a point 100 pixels from
      // the centre ends 95 away. It multiplies m from the left because the centre is in screen
      // pixels.
      Mat4 s = glm::translate(Mat4(1.0f), Vec3(c, 0.0f)) *
               glm::scale(Mat4(1.0f), Vec3(PRESSED_SCALE, PRESSED_SCALE, 1.0f)) *
               glm::translate(Mat4(1.0f), Vec3(-c, 0.0f));
      m = s * m;
    }
  }
  if (color.a <= 0.002f) return;
  if (const auto* image = dynamic_cast<const Image*>(item.graphic)) {
    DrawImage(*image, m, color, ownButton ? button : nullptr);
  } else if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
    DrawText(*text, item, m, color);
  }
}

void UiRenderer::DrawImage(const Image& image, const Mat4& m, Color color, const Button* button) {
  const bool isButton = button != nullptr;
  const Rect r = image.drawRect();
  if (r.size.x <= 0 || r.size.y <= 0) return;
  // The lengths of the matrix's x and y axes give screen pixels per local unit, so radius, half
  // size and blur can be in pixels even when the canvas is scaled.
  const float sx = glm::length(Vec2(m[0])), sy = glm::length(Vec2(m[1]));
  const Vec2 scale{sx, sy};
  const Vec2 c = r.center();
  Vec2 lo = r.min, hi = r.max();
  Vec2 uvLo{0, 0}, uvHi{1, 1};
  Vec4 fill{0, 0, 0, -1};
  if (image.type() == ImageType::Filled) {
    const float a = image.fillAmount();
    if (a <= 0) return;
    switch (image.fillMethod()) {
      case FillMethod::Horizontal:
        // The uv range is cut along with the rectangle, so the sprite is cropped, not squeezed: a
        // fill of 0.25 from the right on a width of 200 keeps the last 50 units and u from 0.75 to
        // 1.
        if (image.fillOrigin() == 1) {
          lo.x = hi.x - r.size.x * a, uvLo.x = 1 - a;
        } else {
          hi.x = lo.x + r.size.x * a, uvHi.x = a;
        }
        break;
      case FillMethod::Vertical:
        if (image.fillOrigin() == 1) {
          lo.y = hi.y - r.size.y * a, uvLo.y = 1 - a;
        } else {
          hi.y = lo.y + r.size.y * a, uvHi.y = a;
        }
        break;
      case FillMethod::Radial360: {
        // The rectangle stays whole; the fragment shader discards pixels whose angle from start
        // exceeds the amount.
        Vec2 start = RadialStart(image.fillOrigin());
        fill = {start.x, start.y, image.fillClockwise() ? 1.0f : -1.0f, a};
        break;
      }
    }
  }
  const Sprite* sprite = image.sprite();
  const float radius = image.cornerRadius() * 0.5f * (sx + sy);
  const Vec2 half = r.size * 0.5f * scale;

  // Rounded plain panels and buttons stand off the screen with a soft shadow; a pressed
  // button's shadow tightens as it sinks in.
  if (!sprite && image.cornerRadius() > 0 && color.a > 0.5f && fill.w < 0 && image.type() == ImageType::Simple) {
    const bool pressed = isButton && button->isPressed();
    // For a 100 x 40 pixel button the blur is 20 * 0.16 = 3.2, and the drop is 2.24 at rest and
    // 0.8 when pressed.
    const float blur = std::max(2.0f, std::min(half.x, half.y) * (isButton ? 0.16f : 0.10f));
    const float drop = isButton ? (pressed ? 0.25f : 0.7f) * blur : 0.4f * blur;
    Quad s;
    // Divided by scale because Apply multiplies it back in through m.
    const Vec2 grow = Vec2(blur) / scale;  // local units
    const Vec2 offset = Vec2(0.0f, -drop) / scale;
    const Vec2 slo = lo - grow + offset, shi = hi + grow + offset;
    const Vec2 corners[4] = {slo, {slo.x, shi.y}, shi, {shi.x, slo.y}};
    for (int k = 0; k < 4; ++k) {
      s.pos[k] = Apply(m, corners[k]);
      s.local[k] = (corners[k] - c - offset) * scale;
      s.uv[k] = {0, 0};
    }
    s.half = half + blur;
    s.color = {0, 0, 0, (isButton ? 0.30f : 0.18f) * color.a};
    s.params = {radius + blur, MODE_SHADOW, blur, 0};
    PushQuad(s, 0);
  }

  Quad q;
  const Vec2 corners[4] = {lo, {lo.x, hi.y}, hi, {hi.x, lo.y}};
  const Vec2 uvs[4] = {uvLo, {uvLo.x, uvHi.y}, uvHi, {uvHi.x, uvLo.y}};
  for (int k = 0; k < 4; ++k) {
    q.pos[k] = Apply(m, corners[k]);
    // Measured from the centre of the whole rectangle even when a fill has cut it, so a partly
    // filled bar keeps the full shape's rounded corners and gets a straight edge at the cut.
    q.local[k] = (corners[k] - c) * scale;
    q.uv[k] = uvs[k];
  }
  q.half = half;
  q.color = color;
  q.params = {radius, MODE_IMAGE, 0, 0};
  q.fill = fill;
  PushQuad(q, sprite ? textures_.Get(*sprite, frame_) : textures_.White());
}

void UiRenderer::DrawText(const Text& text, const UiDrawItem& item, const Mat4& m, Color color) {
  if (text.text().empty()) return;
  Font* font = fonts_.Get(text.fontStyle() == engine::FontStyle::Bold);
  if (!font) return;
  const Rect r = item.rect->rect();
  const int anchor = static_cast<int>(text.alignment());
  // The anchor counts along rows of three from the top left: 5 gives column 2 and row 1, so hAlign
  // 1 and vAlign 0.5.
  const float hAlign = static_cast<float>(anchor % 3) * 0.5f;
  const float vAlign = static_cast<float>(anchor / 3) * 0.5f;
  TextLayoutParams p;
  p.emSize = static_cast<float>(text.fontSize());
  p.wrapWidth = r.size.x;
  p.blockWidth = r.size.x;
  p.alignment = hAlign;
  static thread_local TextBlock block;
  LayoutText(*font, fonts_.atlas(), text.text(), p, block);
  const float top = r.max().y - (r.size.y - block.size.y) * vAlign;
  for (const GlyphQuad& g : block.quads) {
    Quad q;
    Vec2 lo{r.min.x + g.min.x, top + g.min.y}, hi{r.min.x + g.max.x, top + g.max.y};
    const Vec2 corners[4] = {lo, {lo.x, hi.y}, hi, {hi.x, lo.y}};
    // The layout is in the rectangle's local units; m brings it to the screen, so wrapping does
    // not change when a button shrinks.
    for (int k = 0; k < 4; ++k) q.pos[k] = Apply(m, corners[k]);
    q.uv[0] = {g.uvMin.x, g.uvMax.y}, q.uv[1] = g.uvMin, q.uv[2] = {g.uvMax.x, g.uvMin.y}, q.uv[3] = g.uvMax;
    q.color = color;
    q.params = {0, MODE_TEXT, 0, 0};
    PushQuad(q, 0);
  }
}

void UiRenderer::Flush() {
  // The batches' vertices go up one after another, straight from each batch's array.
  parts_.clear();
  size_t floats = 0;
  for (size_t i = 0; i < batchCount_; ++i) {
    Batch& b = batches_[i];
    // Counted in vertices over the whole upload: after a batch of two quads (240 floats) the next
    // one starts at 12.
    b.first = static_cast<GLint>(floats / FLOATS_PER_VERTEX);
    // The spans point into the batches' own arrays, so no quad may be pushed before Upload has
    // read them.
    parts_.emplace_back(b.floats);
    floats += b.floats.size();
  }
  if (floats == 0) return;
  // Synced only now, after text layout has requested the glyphs these quads use.
  GLuint atlas = atlasTexture_.Sync(fonts_.atlas());
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // The shader outputs colour already multiplied by alpha, hence GL_ONE for the source.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Uniforms belong to a program, so each one needs its own copy.
  for (GlShader& shader : shaders_) {
    shader.Use();
    shader.Set("uScreen", Vec2(static_cast<float>(width_), static_cast<float>(height_)));
    shader.Set("uSprite", 0);
    shader.Set("uAtlas", 1);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, atlas);
  // Back to unit 0, so the binds in the loop below change the sprite and leave the atlas on unit
  // 1.
  glActiveTexture(GL_TEXTURE0);
  stream_.Upload(parts_);
  int bound = -1;
  for (size_t i = 0; i < batchCount_; ++i) {
    const Batch& b = batches_[i];
    if (b.kind != bound) {
      shaders_[b.kind].Use();
      bound = b.kind;
    }
    if (b.clipped) {
      glEnable(GL_SCISSOR_TEST);
      // Rounded outwards to keep partly covered pixels: 10.4 to 20.2 becomes 10 to 21, a width of
      // 11. OpenGL rejects negative sizes, hence the max with 0.
      const int x = static_cast<int>(std::floor(b.clip.min.x)), y = static_cast<int>(std::floor(b.clip.min.y));
      const int w = static_cast<int>(std::ceil(b.clip.max().x)) - x,
                h = static_cast<int>(std::ceil(b.clip.max().y)) - y;
      glScissor(x, y, std::max(0, w), std::max(0, h));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    // Text and shadow batches carry texture 0; their programs do not sample uSprite, so white
    // merely fills the slot.
    glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : textures_.White());
    stream_.Draw(b.first, b.count);
    ++stats_.batches;
  }
  // Depth test and face culling stay off; a later pass that needs them must enable them itself.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  // A second End without new quads draws nothing. The opaque bands stay until the next Begin, so
  // covered still answers.
  batchCount_ = 0;
}

void UiRenderer::End() { Flush(); }

}  // namespace engine::gl
