// Baked glyphs: a FontLibrary's prebaked glyphs (the printable ASCII of both faces) saved to a
// file at build time and read back at start, so the game does not make about two hundred signed
// distance fields before its first frame. The file is only used when it was made from the very
// font files the library reads now (their sizes and contents' hashes), into an atlas of the same
// size; otherwise, and when it is missing or damaged, the library makes the glyphs itself, so
// the text looks the same either way.
//
// File form (numbers little-endian):
//   "BWGLYPHS"                       8 bytes
//   u32 format version               FORMAT_VERSION
//   u32 atlas size, i32 shelf x, y, height
//   two faces, regular then bold:    u8 loaded, u64 file size, u64 FNV-1a 64 of the file,
//                                    u32 n, n glyphs of 41 bytes: u32 codepoint, f32 advance,
//                                    f32 quad min xy, max xy, uv min xy, max xy, u8 visible
//   u32 rows, rows * atlas size bytes: the atlas's top rows
//   u64                              FNV-1a 64 of every byte before it
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::gl {

class FontLibrary;

namespace baked_glyphs {
constexpr uint32_t FORMAT_VERSION = 1;
// Where the build puts the file in its asset folder: Resources::FindFile(ASSET_PATH, EXTENSION).
constexpr const char* ASSET_PATH = "Fonts/Glyphs";
constexpr const char* EXTENSION = ".bin";
}  // namespace baked_glyphs

// The file form of fonts' glyphs and atlas as they are now.
std::vector<uint8_t> WriteBakedGlyphs(const FontLibrary& fonts);
// Takes the glyphs and atlas of the file form at data (size bytes) into fonts, whose atlas must not
// hold glyphs yet. False, with fonts unchanged and why filled in one line, when the bytes are
// damaged or were made from other font files or for another atlas size (stale is then true:
// nothing is wrong with the file itself).
bool ReadBakedGlyphs(FontLibrary& fonts, const uint8_t* data, size_t size, std::string& why, bool& stale);

}  // namespace engine::gl
