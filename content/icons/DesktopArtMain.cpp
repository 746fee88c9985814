// blobway_desktop_art ICON_DIR ASSETS_DIR: draws the application icons (ICON_DIR/<size>/blobway.png)
// and the gear sprite of the home screen (ASSETS_DIR/UI/Gear.png).

#include <cstdio>
#include <string_view>

#include "content/ContentError.h"
#include "content/icons/IconArt.h"

// Turns the command line into one WriteDesktopArt call and its outcome into an exit status: 0 for
// help or success, 2 for wrong arguments, 1 for a ContentError.
int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::printf(
        "usage: blobway_desktop_art ICON_DIR ASSETS_DIR\n"
        "draws ICON_DIR/<size>/blobway.png for every icon size and ASSETS_DIR/UI/Gear.png\n");
    return 0;
  }
  if (argc != 3 || argv[1][0] == '\0' || argv[2][0] == '\0') {
    std::fprintf(stderr,
                 "blobway_desktop_art: expected two arguments, the icon and asset folders (usage: "
                 "blobway_desktop_art ICON_DIR ASSETS_DIR)\n");
    return 2;
  }
  try {
    // Icons are written from 64 up to 512 pixels, then the gear, so a failure partway leaves the
    // earlier files on disk.
    content::WriteDesktopArt(argv[1], argv[2]);
  } catch (const content::ContentError& e) {
    std::fprintf(stderr, "blobway_desktop_art: %s\n", e.what());
    return 1;
  }
  return 0;
}
