#include "engine/backend/sdl/FontLibrary.h"

#include "engine/core/Log.h"

namespace engine::gl {

FontLibrary::FontLibrary(const std::string& regularPath, const std::string& boldPath) {
  std::string error;
  if (!regular_.Load(regularPath, error)) Log::Error("text: " + error + " (text falls back to the bold face)");
  if (!bold_.Load(boldPath, error)) Log::Error("text: " + error + " (bold text falls back to the regular face)");
}

void FontLibrary::Prebake() {
  for (Font* f : {&regular_, &bold_}) {
    if (!f->loaded()) continue;
    for (uint32_t c = 33; c < 127; ++c) f->GetGlyph(c, atlas_);
  }
}

Font* FontLibrary::Get(bool bold) {
  Font& want = bold ? bold_ : regular_;
  Font& other = bold ? regular_ : bold_;
  if (want.loaded()) return &want;
  if (other.loaded()) return &other;
  return nullptr;
}

}  // namespace engine::gl
