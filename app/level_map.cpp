/*
 * Turns the layout of a level into a picture in memory and writes it as a PNG. DrawLevelMap reads
 * the layout, picks one scale and offset for the whole level, then paints in layers, later ones
 * covering earlier ones: road, part ticks, element marks, finish flag, legend. Lines, polygons and
 * glyphs all reach the pixels through Canvas::Blend, which clips to the picture. The STYLES table
 * decides which element kinds are shown, how they look and in what order the legend lists them.
 */
#include "app/level_map.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/backend/sdl/FontLibrary.h"
#include "engine/backend/sdl/PngWriter.h"
#include "engine/core/Math.h"
#include "game/tools/LevelLayout.h"

namespace {

struct Rgb {
  uint8_t r, g, b;
};

enum class Shape { Circle, Square, Triangle, Diamond, Bar };

// kind is compared with the kind text of the layout's marks, and label is what the legend prints.
// An element kind without a row here appears neither on the map nor in the legend.
struct KindStyle {
  const char* kind;
  const char* label;
  Rgb colour;
  Shape shape;
};

// Pickups are round, obstacles square or bars, boosters triangles, finish things diamonds.
constexpr KindStyle STYLES[] = {
    {"CoinElement", "gem", {40, 200, 255}, Shape::Circle},
    {"BlobElement", "blob piece", {80, 220, 90}, Shape::Circle},
    {"KeyElement", "key", {255, 215, 0}, Shape::Circle},
    {"GateElement", "gate (blob or mace)", {180, 120, 255}, Shape::Bar},
    {"BonusCoinElement", "bonus balloon", {255, 120, 200}, Shape::Diamond},
    {"SpeedUp", "speed pad", {255, 150, 30}, Shape::Triangle},
    {"Springs", "spring", {160, 255, 60}, Shape::Triangle},
    {"Kicker", "ramp", {255, 240, 140}, Shape::Triangle},
    {"MegaKicker", "big ramp", {255, 255, 255}, Shape::Triangle},
    {"SimpleObstacle", "barrier", {230, 50, 50}, Shape::Square},
    {"BlockObstacle", "block row", {200, 70, 20}, Shape::Bar},
    {"PatrolObstacle", "patrol", {255, 90, 140}, Shape::Square},
    {"SpinObstacle", "spinner", {200, 0, 120}, Shape::Square},
    {"BreakObstacle", "breaking wall", {170, 110, 60}, Shape::Square},
    {"CubeObstacle", "cube row", {120, 60, 200}, Shape::Bar},
    {"BoxObstacle", "box stacks", {150, 150, 150}, Shape::Bar},
    {"MaterialObstacle", "colour wall", {0, 160, 160}, Shape::Bar},
};

// The pointer leads into the constant table, so it can be kept; null means the kind has no style.
const KindStyle* StyleOf(const std::string& kind) {
  for (const KindStyle& s : STYLES)
    if (kind == s.kind) return &s;
  return nullptr;
}

// An RGBA picture, four bytes a pixel, row after row with y growing downward: pixel (x, y) starts
// at byte (y * w + x) * 4.
class Canvas {
 public:
  // The buffer starts as all 255, which makes each pixel opaque; the loop then sets the three
  // colour bytes and the alpha stays as it is.
  Canvas(int w, int h, Rgb background) : w_(w), h_(h), rgba_(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255) {
    for (int i = 0; i < w * h; ++i) {
      rgba_[static_cast<size_t>(i) * 4] = background.r;
      rgba_[static_cast<size_t>(i) * 4 + 1] = background.g;
      rgba_[static_cast<size_t>(i) * 4 + 2] = background.b;
    }
  }
  int width() const { return w_; }
  int height() const { return h_; }
  const std::vector<uint8_t>& rgba() const { return rgba_; }

  // Moves a pixel towards c by the share a: a red of 28 blended with 250 at 0.5 becomes 139.
  // Callers pass raw coverage that may lie below 0 or above 1, and shapes that reach over the
  // border, so both are dealt with here.
  void Blend(int x, int y, Rgb c, float a = 1) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0) return;
    a = std::min(a, 1.0f);
    uint8_t* p = &rgba_[static_cast<size_t>(y * w_ + x) * 4];
    p[0] = static_cast<uint8_t>(p[0] + (c.r - p[0]) * a);
    p[1] = static_cast<uint8_t>(p[1] + (c.g - p[1]) * a);
    p[2] = static_cast<uint8_t>(p[2] + (c.b - p[2]) * a);
  }
  // A segment of the given width with soft edges.
  void Line(float x0, float y0, float x1, float y1, float width, Rgb c) {
    const float r = width * 0.5f;
    // The box around the segment grows by half the width plus a pixel, so the soft edge is not cut
    // off.
    const int minX = static_cast<int>(std::floor(std::min(x0, x1) - r - 1));
    const int maxX = static_cast<int>(std::ceil(std::max(x0, x1) + r + 1));
    const int minY = static_cast<int>(std::floor(std::min(y0, y1) - r - 1));
    const int maxY = static_cast<int>(std::ceil(std::max(y0, y1) + r + 1));
    const float dx = x1 - x0, dy = y1 - y0;
    const float len2 = dx * dx + dy * dy;
    // Limiting the loops to the picture saves walking over pixels that Blend would drop.
    for (int y = std::max(minY, 0); y <= std::min(maxY, h_ - 1); ++y) {
      for (int x = std::max(minX, 0); x <= std::min(maxX, w_ - 1); ++x) {
        const float px = x + 0.5f - x0, py = y + 0.5f - y0;
        // t is how far along the segment the nearest point to the pixel centre lies. Holding it
        // within 0 to 1 rounds the ends, and a segment of no length gets t = 0 instead of a
        // division by zero.
        const float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
        const float d = std::hypot(px - t * dx, py - t * dy);
        // Coverage falls from 1 to 0 over one pixel around the edge: with width 4, r is 2, so a
        // distance of 1.5 gives 1, 2 gives 0.5 and 2.5 gives 0.
        Blend(x, y, c, r + 0.5f - d);
      }
    }
  }
  // A segment of no length with round ends is a disc, so Line does the work and the edge is soft
  // too.
  void Disc(float cx, float cy, float r, Rgb c) { Line(cx, cy, cx, cy, r * 2, c); }
  // Fills whole pixels without soft edges, widening to any pixel it touches: x from 10.5 to 15.5
  // fills columns 10 to 15.
  void Rect(float x0, float y0, float x1, float y1, Rgb c) {
    for (int y = static_cast<int>(std::floor(y0)); y < static_cast<int>(std::ceil(y1)); ++y)
      for (int x = static_cast<int>(std::floor(x0)); x < static_cast<int>(std::ceil(x1)); ++x) Blend(x, y, c);
  }
  // A filled convex polygon (points in order).
  void Polygon(const std::vector<std::pair<float, float>>& pts, Rgb c) {
    // Starting values far outside any picture, so the first point replaces them all.
    float minY = 1e9f, maxY = -1e9f, minX = 1e9f, maxX = -1e9f;
    for (auto [x, y] : pts) {
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    for (int y = static_cast<int>(minY); y <= static_cast<int>(maxY) + 1; ++y) {
      for (int x = static_cast<int>(minX); x <= static_cast<int>(maxX) + 1; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        bool inside = true;
        float sign = 0;
        for (size_t i = 0; i < pts.size() && inside; ++i) {
          auto [ax, ay] = pts[i];
          auto [bx, by] = pts[(i + 1) % pts.size()];
          // The sign tells on which side of the edge the pixel centre lies. A point inside a
          // convex shape is on the same side of each edge, so the first nonzero sign is the one
          // the others must match; this works for points listed in either direction. A centre
          // exactly on an edge's line gives 0 and decides nothing.
          const float cross = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
          if (cross != 0) {
            if (sign == 0) sign = cross;
            inside = (cross > 0) == (sign > 0);
          }
        }
        if (inside) Blend(x, y, c);
      }
    }
  }

 private:
  int w_, h_;
  std::vector<uint8_t> rgba_;
};

// Text drawn from the signed-distance glyphs of the game's own font.
class TextPen {
 public:
  // Without a font font_ stays null and Draw returns 0 at once, so the map is still drawn, just
  // without text.
  TextPen() { font_ = fonts_.Get(false); }
  // Draws text with its baseline at (x, y), px pixels per em; answers the advance in pixels.
  float Draw(Canvas& canvas, float x, float y, float px, const std::string& text, Rgb c) {
    if (!font_) return 0;
    const engine::gl::GlyphAtlas& atlas = fonts_.atlas();
    const float start = x;
    // Looks up one glyph for each byte, so text beyond plain ASCII would not be decoded as UTF-8.
    for (unsigned char ch : text) {
      const engine::gl::Glyph& g = font_->GetGlyph(ch, fonts_.atlas());
      if (g.visible) {
        // Glyph boxes are in ems with y upward, while the picture's y runs down, so quadMax.y
        // gives the top: with the baseline at 100, 13 pixels per em and quadMax.y 0.7, the top is
        // 90.9.
        const float x0 = x + g.quadMin.x * px, x1 = x + g.quadMax.x * px;
        const float y0 = y - g.quadMax.y * px, y1 = y - g.quadMin.y * px;
        const int size = atlas.size();
        for (int py = static_cast<int>(std::floor(y0)); py < static_cast<int>(std::ceil(y1)); ++py) {
          for (int pxl = static_cast<int>(std::floor(x0)); pxl < static_cast<int>(std::ceil(x1)); ++pxl) {
            // The pixel centre's share of the box picks the same share of the glyph's area in the
            // atlas; the nearest atlas pixel is read, held inside the atlas because rounding may
            // step over its border.
            const float u = g.uvMin.x + (pxl + 0.5f - x0) / (x1 - x0) * (g.uvMax.x - g.uvMin.x);
            const float v = g.uvMin.y + (py + 0.5f - y0) / (y1 - y0) * (g.uvMax.y - g.uvMin.y);
            const int ax = std::clamp(static_cast<int>(u * size), 0, size - 1);
            const int ay = std::clamp(static_cast<int>(v * size), 0, size - 1);
            const float d =
                atlas.pixels()[static_cast<size_t>(ay) * static_cast<size_t>(size) + static_cast<size_t>(ax)] / 255.0f;
            // The outline sits at 0.5; the soft band is about one screen pixel wide.
            const float spread = 0.5f * px / engine::gl::Font::BAKE_EM / engine::gl::Font::SDF_PADDING * 8;
            canvas.Blend(pxl, py, c, (d - 0.5f) / std::max(spread, 0.05f) + 0.5f);
          }
        }
      }
      // Stands outside the visible test, so a glyph with nothing to draw still moves the pen.
      x += g.advance * px;
    }
    return x - start;
  }

 private:
  engine::gl::FontLibrary fonts_;
  engine::gl::Font* font_ = nullptr;
};

// Draws each shape twice, first one pixel larger in a dark colour and then in its own, which
// leaves a thin outline that sets it off from the road. A circle ignores the angle.
void Mark(Canvas& c, float x, float y, float s, Shape shape, Rgb colour, float angle = 0) {
  const Rgb edge{20, 20, 24};
  // Takes corner points in units of the mark's size, scales them, turns them about the origin and
  // moves them to (x, y). As y runs down, a positive angle turns clockwise; at 0 a triangle's tip
  // points up.
  auto poly = [&](std::vector<std::pair<float, float>> pts, float grow) {
    for (auto& [px, py] : pts) {
      const float rx = px * grow, ry = py * grow;
      px = x + rx * std::cos(angle) - ry * std::sin(angle);
      py = y + rx * std::sin(angle) + ry * std::cos(angle);
    }
    return pts;
  };
  switch (shape) {
    case Shape::Circle:
      c.Disc(x, y, s + 1, edge);
      c.Disc(x, y, s, colour);
      break;
    case Shape::Square:
      c.Polygon(poly({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, s + 1), edge);
      c.Polygon(poly({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, s), colour);
      break;
    case Shape::Triangle:
      c.Polygon(poly({{0, -1.3f}, {1.2f, 1}, {-1.2f, 1}}, s + 1), edge);
      c.Polygon(poly({{0, -1.3f}, {1.2f, 1}, {-1.2f, 1}}, s), colour);
      break;
    case Shape::Diamond:
      c.Polygon(poly({{0, -1.3f}, {1.3f, 0}, {0, 1.3f}, {-1.3f, 0}}, s + 1), edge);
      c.Polygon(poly({{0, -1.3f}, {1.3f, 0}, {0, 1.3f}, {-1.3f, 0}}, s), colour);
      break;
    case Shape::Bar:
      c.Polygon(poly({{-2.4f, -0.6f}, {2.4f, -0.6f}, {2.4f, 0.6f}, {-2.4f, 0.6f}}, s + 1), edge);
      c.Polygon(poly({{-2.4f, -0.6f}, {2.4f, -0.6f}, {2.4f, 0.6f}, {-2.4f, 0.6f}}, s), colour);
      break;
  }
}

}  // namespace

bool DrawLevelMap(int level, const std::string& path, std::string& error) {
  LevelLayout layout;
  if (!ReadLevelLayout(level, layout, error)) return false;
  const std::vector<LevelLayout::Track>& tracks = layout.tracks;
  struct Mk {
    engine::Vec3 at;
    engine::Vec3 forward;
    const KindStyle* style;
  };
  std::vector<Mk> marks;
  std::map<std::string, int> counts;
  for (const LevelLayout::Mark& m : layout.marks) {
    const KindStyle* style = StyleOf(m.kind);
    // Skipped before counting, so the legend's numbers match the marks drawn.
    if (!style) continue;
    marks.push_back({m.at, m.forward, style});
    ++counts[style->kind];
  }

  // Only road points set the bounds; the margin added below leaves room for marks beside the road,
  // the road's own width and the flag.
  float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
  for (const LevelLayout::Track& t : tracks) {
    for (const engine::Vec3& p : t.points) {
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
  }
  // Without tracks the starting values would give a negative size. Zeros plus the margin give a
  // square of 24 units.
  if (tracks.empty()) minX = maxX = minZ = maxZ = 0;
  const float margin = 12;
  minX -= margin, maxX += margin, minZ -= margin, maxZ += margin;

  // The map keeps the level's proportions inside 760 x 1000 pixels; the legend sits to its right.
  const float fit = std::min(760.0f / (maxX - minX), 1000.0f / (maxZ - minZ));
  // The limits override the fit: a level 2000 units long would fit at 0.5 but is drawn at 1,
  // making the picture taller, while a tiny one stops at 6 pixels per unit.
  const float scale = std::clamp(fit, 1.0f, 6.0f);
  // Small levels get a minimum width: 24 units at scale 6 are 144 pixels, raised to 260. offX
  // below then centres the road in the spare space.
  const int mapW = std::max(260, static_cast<int>((maxX - minX) * scale));
  // The extra 40 pixels are the strip at the top that py adds to each point.
  const int mapH = std::max(400, static_cast<int>((maxZ - minZ) * scale)) + 40;
  const int legendW = 250;
  Canvas canvas(mapW + legendW, std::max(mapH, 560), {28, 30, 38});
  const float offX = (mapW - (maxX - minX) * scale) * 0.5f;
  // +z (forward) points up the picture, +x to the right.
  auto px = [&](const engine::Vec3& p) { return offX + (p.x - minX) * scale; };
  auto py = [&](const engine::Vec3& p) { return 40 + (maxZ - p.z) * scale; };

  // Six level units wide at the map's scale, so 12 pixels at scale 2. The flights and part ticks
  // take their size from it.
  const float roadWidth = 2 * 3 * scale;
  for (const LevelLayout::Track& t : tracks) {
    for (size_t i = 1; i < t.points.size(); ++i) {
      const engine::Vec3 &a = t.points[i - 1], &b = t.points[i];
      if (t.flight) {
        // Dashed: a flight or a finish in the air.
        const int dashes = std::max(2, static_cast<int>(engine::Distance(a, b) / 3));
        // Draws every other piece: a step of 15 units makes five pieces, of which 0, 2 and 4 are
        // painted. The minimum of two pieces gives even a short step one dash.
        for (int d = 0; d < dashes; d += 2) {
          const engine::Vec3 s = a + (b - a) * (static_cast<float>(d) / dashes);
          const engine::Vec3 e = a + (b - a) * (static_cast<float>(d + 1) / dashes);
          canvas.Line(px(s), py(s), px(e), py(e), std::max(2.0f, roadWidth * 0.35f),
                      t.finish ? Rgb{230, 190, 60} : Rgb{120, 160, 220});
        }
      } else {
        canvas.Line(px(a), py(a), px(b), py(b), roadWidth, {86, 90, 104});
      }
    }
    // The thin centre line needs a second pass: drawn along with the road, it would be covered at
    // each joint by the next wide segment.
    if (!t.flight) {
      for (size_t i = 1; i < t.points.size(); ++i) {
        const engine::Vec3 &a = t.points[i - 1], &b = t.points[i];
        canvas.Line(px(a), py(a), px(b), py(b), 1, {120, 124, 140});
      }
    }
  }
  TextPen pen;
  // Part boundaries: a bar across the road where each part starts, with its index.
  for (size_t i = 0; i < tracks.size(); ++i) {
    const LevelLayout::Track& t = tracks[i];
    if (t.points.size() < 2) continue;
    const engine::Vec3 a = t.points[0];
    engine::Vec3 dir = t.points[1] - a;
    const float len = std::hypot(dir.x, dir.z);
    // A first step that goes straight up or down has no direction on the map, and dividing by its
    // length would fail; that part gets no tick.
    if (len <= 0) continue;
    // The road's direction turned by a quarter and brought to length 1. A road heading up the
    // picture has direction (0, 1), which gives (-1, 0): a level tick with the number at its left
    // end.
    const float sx = -dir.z / len, sz = dir.x / len;
    const float half = roadWidth * 0.5f + 4;
    // The z share is added with the opposite sign to the x share because picture y runs against z.
    canvas.Line(px(a) - sx * half, py(a) + sz * half, px(a) + sx * half, py(a) - sz * half, 2, {250, 250, 250});
    pen.Draw(canvas, px(a) + sx * half + 3, py(a) - sz * half + 4, 13, std::to_string(i), {250, 250, 250});
  }
  // Follows the scale but stays readable: scale 6 gives 3.3 pixels, while scale 1 would give 0.55
  // and is raised to 2.5.
  const float markSize = std::clamp(scale * 0.55f, 2.5f, 6.0f);
  for (const Mk& m : marks) {
    // Turns the mark so that its tip shows the element's forward direction: +z gives -90 + 90 = 0
    // degrees, pointing up, and +x gives 90, pointing right.
    const float angle = std::atan2(-m.forward.z, m.forward.x) + 1.5707964f;
    Mark(canvas, px(m.at), py(m.at), markSize, m.style->shape, m.style->colour, angle);
  }
  // The finish: a chequered flag at the end of the last part.
  if (!tracks.empty() && !tracks.back().points.empty()) {
    const engine::Vec3 end = tracks.back().points.back();
    const float fx = px(end), fy = py(end);
    // The pole and flag have a fixed size in pixels, so the finish stays visible at a small scale.
    // The squares start at the top of the pole and reach 15 pixels down.
    canvas.Line(fx, fy, fx, fy - 26, 2, {240, 240, 240});
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 4; ++c)
        canvas.Rect(fx + c * 5, fy - 26 + r * 5, fx + c * 5 + 5, fy - 21 + r * 5,
                    (r + c) % 2 ? Rgb{20, 20, 20} : Rgb{250, 250, 250});
    pen.Draw(canvas, fx + 24, fy - 14, 14, "finish", {250, 250, 250});
  }

  // The legend panel: the level, then the kinds shown and the road's marks.
  const float lx = static_cast<float>(mapW) + 16;
  // Painted after the map, so it covers anything that ran over the map's right edge.
  canvas.Rect(static_cast<float>(mapW), 0, static_cast<float>(canvas.width()), static_cast<float>(canvas.height()),
              {38, 40, 50});
  char title[160];
  // snprintf cuts a long theme name to fit the buffer.
  std::snprintf(title, sizeof title, "%s, length %.0f, %zu parts", layout.theme.c_str(),
                static_cast<double>(layout.length), tracks.size());
  pen.Draw(canvas, lx, 30, 20, "Level " + std::to_string(level), {250, 250, 250});
  pen.Draw(canvas, lx, 52, 13, title, {210, 210, 220});
  float y = 110;
  pen.Draw(canvas, lx, 84, 16, "Legend", {250, 250, 250});
  // Goes through the table rather than the counts, so rows keep the table's order from map to map
  // and absent kinds take no space.
  for (const KindStyle& s : STYLES) {
    auto it = counts.find(s.kind);
    if (it == counts.end()) continue;
    // y is the text's baseline; the sample sits 5 pixels higher to line up with the middle of the
    // letters.
    Mark(canvas, lx + 10, y - 5, 5, s.shape, s.colour);
    pen.Draw(canvas, lx + 28, y, 13, std::string(s.label) + "  x" + std::to_string(it->second), {230, 230, 230});
    y += 22;
  }
  y += 10;
  // The rows from here on appear for any level. Their colours repeat the literals used for the
  // road, flights and ticks above, so a change there has to be made here too.
  canvas.Line(lx, y - 5, lx + 20, y - 5, 8, {86, 90, 104});
  pen.Draw(canvas, lx + 28, y, 13, "road", {230, 230, 230});
  y += 22;
  canvas.Line(lx, y - 5, lx + 8, y - 5, 3, {120, 160, 220});
  canvas.Line(lx + 12, y - 5, lx + 20, y - 5, 3, {120, 160, 220});
  pen.Draw(canvas, lx + 28, y, 13, "air jump", {230, 230, 230});
  y += 22;
  canvas.Line(lx, y - 5, lx + 8, y - 5, 3, {230, 190, 60});
  canvas.Line(lx + 12, y - 5, lx + 20, y - 5, 3, {230, 190, 60});
  pen.Draw(canvas, lx + 28, y, 13, "finish flight", {230, 230, 230});
  y += 22;
  canvas.Line(lx + 10, y - 12, lx + 10, y + 2, 2, {250, 250, 250});
  pen.Draw(canvas, lx + 28, y, 13, "part start (number)", {230, 230, 230});

  return engine::gl::WritePng(path, canvas.width(), canvas.height(), canvas.rgba(), error);
}
