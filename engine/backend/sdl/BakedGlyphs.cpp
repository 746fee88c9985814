/*
 * Turns the glyphs and atlas rows of a FontLibrary into one checksummed byte block and back.
 * Writer and Reader mirror each other field by field, so a change to the order or width of a field
 * must be made on both sides, together with GLYPH_BYTES and the format version. Reading verifies
 * the checksum first, then the version, atlas size and font files, and gathers the glyphs in local
 * maps. The library is touched only at the end: the atlas is restored, and the faces take their
 * glyphs once that has succeeded.
 */
#include "engine/backend/sdl/BakedGlyphs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/backend/sdl/FontLibrary.h"
#include "engine/core/Hash.h"

namespace engine::gl {

namespace {

constexpr char MAGIC[8] = {'B', 'W', 'G', 'L', 'Y', 'P', 'H', 'S'};
// Codepoint 4, advance 4, eight floats 32 and the visible flag 1 make 41; the reader bounds its
// glyph count with this.
constexpr size_t GLYPH_BYTES = 41;
constexpr uint32_t MAX_CODEPOINT = 0x10FFFF;

class Writer {
 public:
  std::vector<uint8_t> out;
  void Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  }
  // Lowest byte first by shifting, whatever the machine's own byte order: U(0x0102, 4) appends 02
  // 01 00 00.
  void U(uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  // Stores the bit pattern rather than a rounded text form, so the value read back is exactly the
  // one written.
  void F(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    U(bits, 4);
  }
};

// Reads what Writer wrote, never past the end: a short read sets ok to false and answers 0.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool ok = true;
  size_t left() const { return size_ - pos_; }
  // Once a read fails, ok stays false and later reads fail too, so a caller may read several
  // fields in a row and test ok once afterwards.
  const uint8_t* Take(size_t n) {
    if (!ok || n > left()) {
      ok = false;
      return nullptr;
    }
    const uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
  }
  uint64_t U(int bytes) {
    const uint8_t* p = Take(static_cast<size_t>(bytes));
    uint64_t v = 0;
    for (int i = 0; p && i < bytes; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
  }
  float F() {
    const auto bits = static_cast<uint32_t>(U(4));
    float f = 0;
    std::memcpy(&f, &bits, 4);
    return f;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

uint64_t FileHash(const Font& face) { return Fnv1a64(face.bytes().data(), face.bytes().size()); }

// The atlas rows that hold glyphs: down to the open shelf's bottom and its gutter.
size_t UsedRows(const GlyphAtlas& atlas) {
  // An open shelf at y 100 with height 60 gives 161 rows, the last one being the gutter; the clamp
  // keeps a shelf at the bottom within the atlas.
  const GlyphAtlas::Shelf s = atlas.shelf();
  return static_cast<size_t>(std::clamp(s.y + s.height + 1, 0, atlas.size()));
}

// A NaN fails these comparisons, so it needs no test of its own.
bool InUnit(Vec2 v) { return v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f; }
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

std::vector<uint8_t> WriteBakedGlyphs(const FontLibrary& fonts) {
  Writer w;
  const GlyphAtlas& atlas = fonts.atlas();
  w.Bytes(MAGIC, sizeof MAGIC);
  w.U(baked_glyphs::FORMAT_VERSION, 4);
  const GlyphAtlas::Shelf shelf = atlas.shelf();
  w.U(static_cast<uint32_t>(atlas.size()), 4);
  for (int v : {shelf.x, shelf.y, shelf.height}) w.U(static_cast<uint32_t>(v), 4);
  for (bool bold : {false, true}) {
    const Font& face = fonts.face(bold);
    w.U(face.loaded() ? 1 : 0, 1);
    w.U(face.loaded() ? face.bytes().size() : 0, 8);
    w.U(face.loaded() ? FileHash(face) : 0, 8);
    // In codepoint order, so the same fonts always give the same file.
    std::vector<std::pair<uint32_t, Glyph>> glyphs(face.glyphs().begin(), face.glyphs().end());
    std::sort(glyphs.begin(), glyphs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    w.U(glyphs.size(), 4);
    for (const auto& [codepoint, g] : glyphs) {
      w.U(codepoint, 4);
      w.F(g.advance);
      for (Vec2 v : {g.quadMin, g.quadMax, g.uvMin, g.uvMax}) {
        w.F(v.x);
        w.F(v.y);
      }
      w.U(g.visible ? 1 : 0, 1);
    }
  }
  const size_t rows = UsedRows(atlas);
  w.U(rows, 4);
  w.Bytes(atlas.pixels().data(), rows * static_cast<size_t>(atlas.size()));
  // Hashed last, over the bytes written so far; the argument is evaluated before U appends to the
  // same buffer.
  w.U(Fnv1a64(w.out.data(), w.out.size()), 8);
  return w.out;
}

bool ReadBakedGlyphs(FontLibrary& fonts, const uint8_t* data, size_t size, std::string& why, bool& stale) {
  stale = false;
  why.clear();
  // The size test comes first: it keeps memcmp inside the data and size - 8 below from wrapping.
  if (size < sizeof MAGIC + 8 || std::memcmp(data, MAGIC, sizeof MAGIC) != 0) {
    why = "not a baked glyph file";
    return false;
  }
  const size_t summed = size - 8;
  Reader tail(data + summed, 8);
  if (tail.U(8) != Fnv1a64(data, summed)) {
    why = "damaged (its checksum does not match)";
    return false;
  }
  // Ends before the checksum, so left() counts only content bytes and can be compared exactly with
  // the atlas rows at the end.
  Reader r(data + sizeof MAGIC, summed - sizeof MAGIC);
  const auto version = static_cast<uint32_t>(r.U(4));
  // A short read answers 0, which would look like another version; testing ok leaves that case to
  // the final length check.
  if (r.ok && version != baked_glyphs::FORMAT_VERSION) {
    why = "format version " + std::to_string(version) + ", this build reads " +
          std::to_string(baked_glyphs::FORMAT_VERSION);
    stale = true;
    return false;
  }
  const auto atlasSize = static_cast<int64_t>(r.U(4));
  GlyphAtlas::Shelf shelf;
  shelf.x = static_cast<int32_t>(r.U(4));
  shelf.y = static_cast<int32_t>(r.U(4));
  shelf.height = static_cast<int32_t>(r.U(4));
  if (r.ok && atlasSize != fonts.atlas().size()) {
    why = "made for a " + std::to_string(atlasSize) + " pixel atlas, not " + std::to_string(fonts.atlas().size());
    stale = true;
    return false;
  }
  // Filled on the side, so a bad glyph in the second face does not leave the first one already
  // replaced.
  std::unordered_map<uint32_t, Glyph> faces[2];
  for (int f = 0; f < 2 && r.ok; ++f) {
    const Font& face = fonts.face(f == 1);
    const bool loaded = r.U(1) != 0;
    const uint64_t fileSize = r.U(8);
    const uint64_t hash = r.U(8);
    const auto count = static_cast<uint32_t>(r.U(4));
    if (!r.ok) break;
    // Cheap checks first: the hash of a font file that is there costs a pass over its bytes.
    if (loaded != face.loaded() || (loaded && (fileSize != face.bytes().size() || hash != FileHash(face)))) {
      why = std::string("made from another ") + (f == 1 ? "bold" : "regular") + " font file";
      stale = true;
      return false;
    }
    // Bounds the loop before it starts: with 100 bytes left, a count above 100 / 41 = 2 is
    // refused.
    if (count > r.left() / GLYPH_BYTES) {
      why = "cut short in the glyph list";
      return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
      const auto codepoint = static_cast<uint32_t>(r.U(4));
      Glyph g;
      g.advance = r.F();
      for (Vec2* v : {&g.quadMin, &g.quadMax, &g.uvMin, &g.uvMax}) {
        v->x = r.F();
        v->y = r.F();
      }
      g.visible = r.U(1) != 0;
      const bool sound = codepoint <= MAX_CODEPOINT && std::isfinite(g.advance) && Finite(g.quadMin) &&
                         Finite(g.quadMax) && InUnit(g.uvMin) && InUnit(g.uvMax);
      // emplace reports false for a codepoint already in the map, which is how a duplicate is
      // found.
      if (!sound || !faces[f].emplace(codepoint, g).second) {
        why = "glyph " + std::to_string(i) + " of the " + (f == 1 ? "bold" : "regular") +
              " face is not a sound glyph or comes twice";
        return false;
      }
    }
  }
  const uint64_t rows = r.U(4);
  const size_t width = static_cast<size_t>(fonts.atlas().size());
  // Dividing first keeps a huge row count from overflowing the product; the equality then also
  // refuses surplus bytes. A failed read from any earlier field ends up here as well.
  if (!r.ok || rows > r.left() / width || r.left() != rows * width) {
    why = "cut short or too long in the atlas rows";
    return false;
  }
  const uint8_t* pixels = r.Take(rows * width);
  // The atlas must be as a new one is (Restore checks the shelf against the rows).
  const GlyphAtlas::Shelf now = fonts.atlas().shelf(), fresh;
  const bool empty = now.x == fresh.x && now.y == fresh.y && now.height == fresh.height;
  if (!empty || !fonts.atlas().Restore(pixels, rows * width, shelf)) {
    why = "its atlas rows and open shelf do not fit an empty atlas";
    return false;
  }
  // Adopted only after Restore succeeded, because the glyphs' uv boxes point into the restored
  // rows.
  fonts.face(false).AdoptGlyphs(std::move(faces[0]));
  fonts.face(true).AdoptGlyphs(std::move(faces[1]));
  return true;
}

}  // namespace engine::gl
