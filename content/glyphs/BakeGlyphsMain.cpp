// blobway_bake_glyphs FILE: makes the glyphs the game makes at start (the printable ASCII of both
// faces, in the same atlas layout) and writes them to FILE (the asset Fonts/Glyphs.bin), so the
// game reads them instead of making them before its first frame. A font that is missing here is
// recorded as missing: the game then makes its glyphs itself, as it does when the fonts it finds
// differ from these.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/backend/sdl/BakedGlyphs.h"
#include "engine/backend/sdl/FontLibrary.h"

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::printf(
        "usage: blobway_bake_glyphs FILE\nwrites the glyphs the game makes at start, from the system's fonts\n");
    return 0;
  }
  if (argc != 2 || argv[1][0] == '\0') {
    std::fprintf(stderr,
                 "blobway_bake_glyphs: expected one argument, the file to write (usage: blobway_bake_glyphs FILE)\n");
    return 2;
  }
  engine::gl::FontLibrary fonts;
  fonts.Prebake();
  const std::vector<uint8_t> bytes = engine::gl::WriteBakedGlyphs(fonts);
  const std::filesystem::path file(argv[1]);
  const std::filesystem::path partial = file.string() + ".partial";
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "blobway_bake_glyphs: %s: cannot be written\n", partial.c_str());
      return 1;
    }
  }
  std::filesystem::rename(partial, file, ec);
  if (ec) {
    std::fprintf(stderr, "blobway_bake_glyphs: %s: cannot be written (%s)\n", file.c_str(), ec.message().c_str());
    return 1;
  }
  return 0;
}
