/*
 * Packs bitmaps into one square byte image, shelf by shelf, and tracks which rows changed. Add
 * places a bitmap, Restore replaces the whole image and restarts the tracking, and ChangedSince
 * looks a version up among the shelf starts. The lookup relies on both writers raising the version
 * once per success.
 */
#include "engine/backend/sdl/GlyphAtlas.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace engine::gl {

GlyphAtlas::GlyphAtlas(int size) : size_(std::max(16, size)), pixels_(static_cast<size_t>(size_) * size_, 0) {}

bool GlyphAtlas::Add(int w, int h, const uint8_t* bitmap, int& x, int& y) {
  if (w <= 0 || h <= 0 || w + 2 > size_ || h + 2 > size_) return false;
  // One pixel stays free around each bitmap. At size 16, 6 wide bitmaps go to x 1 and 8; a third
  // wraps, since 15 + 6 + 1 exceeds 16.
  if (shelfX_ + w + 1 > size_) {
    shelfY_ += shelfHeight_ + 1;
    shelfX_ = 1;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + 1 > size_) return false;
  x = shelfX_;
  y = shelfY_;
  for (int row = 0; row < h; ++row)
    std::memcpy(&pixels_[static_cast<size_t>(y + row) * size_ + x], bitmap + static_cast<size_t>(row) * w,
                static_cast<size_t>(w));
  shelfX_ += w + 1;
  shelfHeight_ = std::max(shelfHeight_, h);
  ++version_;
  if (shelfStarts_.empty() || shelfStarts_.back().y != y) shelfStarts_.push_back({version_, y});
  lowest_ = std::max(lowest_, y + h);
  return true;
}

bool GlyphAtlas::Restore(const uint8_t* rows, size_t count, Shelf shelf) {
  const auto width = static_cast<size_t>(size_);
  if (count % width != 0 || count > pixels_.size()) return false;
  // Every glyph placed so far lies above the open shelf's bottom, within the rows given.
  const auto covered = static_cast<long long>(count / width);
  if (shelf.x < 1 || shelf.x > size_ || shelf.y < 1 || shelf.height < 0 ||
      static_cast<long long>(shelf.y) + shelf.height > covered)
    return false;
  if (count > 0) std::memcpy(pixels_.data(), rows, count);
  std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(count), pixels_.end(), uint8_t{0});
  shelfX_ = shelf.x;
  shelfY_ = shelf.y;
  shelfHeight_ = shelf.height;
  ++version_;
  wholeAt_ = version_;
  shelfStarts_.clear();
  lowest_ = 0;
  return true;
}

GlyphAtlas::Rows GlyphAtlas::ChangedSince(uint64_t since) const {
  if (since >= version_) return {};
  if (since < wholeAt_) return {0, size_};
  // The shelf of the first glyph written after since: the last one begun at or before it.
  const auto after = std::upper_bound(shelfStarts_.begin(), shelfStarts_.end(), since + 1,
                                      [](uint64_t v, const ShelfStart& s) { return v < s.version; });
  // An entry always precedes after: the first Add past wholeAt_ records its shelf at wholeAt_ + 1.
  // With shelves begun at versions 2 and 5, since 3 searches for 4 and gives the first.
  return {std::prev(after)->y, lowest_};
}

}  // namespace engine::gl
