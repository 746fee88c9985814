#pragma once
// Makes the preview picture of every skin in the catalogue: reads ASSETS_DIR/ShopData.json,
// ASSETS_DIR/Skins/<id>.json and the materials it names, writes OUT_DIR/Skins/Preview/<id>.png. Every skin is read
// before any picture is written, so bad data leaves the output folder as it was.

#include <filesystem>
#include <vector>

namespace content {

// Returns the files written, in catalogue order. Throws ContentError listing every bad file (one line
// each, naming the file and the field), or naming the file or folder that could not be written.
std::vector<std::filesystem::path> GenerateSkinPreviews(const std::filesystem::path& assetsDir,
                                                        const std::filesystem::path& outDir);

}  // namespace content
