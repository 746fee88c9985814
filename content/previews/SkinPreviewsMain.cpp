// blobway_skin_previews ASSETS_DIR OUT_DIR: draws OUT_DIR/Skins/Preview/<id>.png for every skin listed in
// ASSETS_DIR/ShopData.json, showing the model of ASSETS_DIR/Skins/<id>.json (its materials under ASSETS_DIR).

#include <cstdio>
#include <string_view>

#include "content/ContentError.h"
#include "content/previews/SkinPreviews.h"

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::printf(
        "usage: blobway_skin_previews ASSETS_DIR OUT_DIR\n"
        "draws OUT_DIR/Skins/Preview/<id>.png for every id of ASSETS_DIR/ShopData.json\n");
    return 0;
  }
  if (argc != 3 || argv[1][0] == '\0' || argv[2][0] == '\0') {
    std::fprintf(stderr,
                 "blobway_skin_previews: expected two arguments (usage: blobway_skin_previews ASSETS_DIR OUT_DIR)\n");
    return 2;
  }
  try {
    content::GenerateSkinPreviews(argv[1], argv[2]);
  } catch (const content::ContentError& e) {
    // One line a problem, each with the program's name, so build logs stay readable.
    std::string_view rest = e.what();
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      const std::string_view line = rest.substr(0, end);
      std::fprintf(stderr, "blobway_skin_previews: %.*s\n", static_cast<int>(line.size()), line.data());
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return 1;
  }
  return 0;
}
