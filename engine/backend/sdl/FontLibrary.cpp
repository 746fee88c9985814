#include "engine/backend/sdl/FontLibrary.h"

#include "engine/backend/sdl/BakedGlyphs.h"
#include "engine/core/Log.h"
#include "engine/io/FileRead.h"

namespace engine::gl {

namespace {

// Takes the glyphs baked into file; false (a damaged or unreadable file logged) when they
// have to be made.
bool ReadBakedFile(FontLibrary& fonts, const std::string& file) {
  std::string text;
  const FileReadResult read = ReadFileCapped(file, MAX_ASSET_FILE_BYTES, text);
  if (!read.ok) {
    Log::Warning("text: " + file + ": " + read.error + " (the glyphs are made now)");
    return false;
  }
  std::string error;
  bool stale = false;
  if (ReadBakedGlyphs(fonts, reinterpret_cast<const uint8_t*>(text.data()), text.size(), error, stale)) return true;
  Log::Write(stale ? LogLevel::Info : LogLevel::Warning, "text: " + file + ": " + error + " (the glyphs are made now)");
  return false;
}

}  // namespace

FontLibrary::FontLibrary(const std::string& regularPath, const std::string& boldPath) {
  std::string regularError, boldError;
  const bool regular = regular_.Load(regularPath, regularError);
  const bool bold = bold_.Load(boldPath, boldError);
  // One line for what is lost: a face the other stands in for, or all text.
  if (!regular && !bold)
    Log::Error("text: " + regularError + "; " + boldError + " (no text is drawn)");
  else if (!regular)
    Log::Error("text: " + regularError + " (text falls back to the bold face)");
  else if (!bold)
    Log::Error("text: " + boldError + " (bold text falls back to the regular face)");
  for (const Font* f : {&regular_, &bold_})
    if (!f->note().empty()) Log::Warning("text: " + f->note());
}

void FontLibrary::Prebake(const std::string& bakedFile) {
  if (!bakedFile.empty() && ReadBakedFile(*this, bakedFile)) return;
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
