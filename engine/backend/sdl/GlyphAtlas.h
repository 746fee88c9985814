// GlyphAtlas: one single-channel image holding the signed-distance glyphs of every font the
// renderer uses, packed in shelves as glyphs are first needed. CPU side only: when version()
// changes the renderer uploads the rows ChangedSince its copy's version. Owned by the FontLibrary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::gl {

class GlyphAtlas {
 public:
  explicit GlyphAtlas(int size = 1024);

  int size() const { return size_; }
  // size * size bytes, row 0 at the top (glyph bitmaps are copied in as they come).
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  uint64_t version() const { return version_; }
  // The rows [top, bottom) holding every row written after version `since` (top == bottom when
  // none were; it may hold a few unchanged rows beside a taller glyph on the same shelf), so a
  // copy made at that version is brought up to date by those rows alone.
  struct Rows {
    int top = 0;
    int bottom = 0;
  };
  Rows ChangedSince(uint64_t since) const;

  // Finds room for a w x h bitmap (plus a 1 pixel gutter) and copies it there; answers false
  // when the atlas is full. x, y: where its top-left corner went.
  bool Add(int w, int h, const uint8_t* bitmap, int& x, int& y);

  // Where the next bitmap goes: the open shelf's left edge, top row and height so far.
  struct Shelf {
    int x = 1;
    int y = 1;
    int height = 0;
  };
  Shelf shelf() const { return {shelfX_, shelfY_, shelfHeight_}; }
  // Takes over an atlas made earlier at the same size: its top rows (count bytes, a whole number
  // of rows; the rest is cleared) and its open shelf. False, and unchanged, when they do not fit.
  bool Restore(const uint8_t* rows, size_t count, Shelf shelf);

 private:
  int size_;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
  // Glyphs fill the shelves from the top down, so what was written after a version is a band of
  // rows: from the shelf the next glyph went on down to the lowest row written. Each shelf's
  // first version and top row since the whole image was last written (at wholeAt_).
  struct ShelfStart {
    uint64_t version;
    int y;
  };
  std::vector<ShelfStart> shelfStarts_;
  uint64_t wholeAt_ = 1;
  int lowest_ = 0;  // one past the lowest row a glyph was written to since then
  int shelfX_ = 1;
  int shelfY_ = 1;
  int shelfHeight_ = 0;
};

}  // namespace engine::gl
