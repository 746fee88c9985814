#pragma once
// Draws the desktop pictures: the application icon (the blob on a rounded sky-blue tile) at any
// size, and the interface's gear sprite (a white cog on a transparent background). Pure functions
// of their size; the caller owns the images.

#include <filesystem>
#include <vector>

#include "content/previews/BlobPreview.h"

namespace content {

// The icon sizes installed for the desktop, pixels (square).
constexpr int ICON_SIZES[] = {64, 128, 256, 512};
constexpr int GEAR_SIZE = 128;

PreviewImage RenderAppIcon(int size);
PreviewImage RenderGear(int size);

// Writes ICON_DIR/<size>/blobway.png for every ICON_SIZES entry and ASSETS_DIR/UI/Gear.png (folders
// are created); returns the files written. Throws ContentError naming what could not be written.
std::vector<std::filesystem::path> WriteDesktopArt(const std::filesystem::path& iconDir,
                                                   const std::filesystem::path& assetsDir);

}  // namespace content
