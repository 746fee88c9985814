#pragma once
// Reads what the preview maker needs from the skin assets: the ordered id list of "ShopData" and the
// main colour of each skin's model. Free functions over files; nothing is cached or kept.

#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace content {

// The ids of `shopDataFile` ("skinList": array of distinct, non-empty strings). An id becomes a file
// name, so one with a path separator, a NUL, or that is "." or "..", is refused. Throws ContentError
// naming the file and the field.
std::vector<std::string> ReadSkinList(const std::filesystem::path& shopDataFile);

// The "mainColor" (r, g, b, a floats 0..1) of the first "SkinModel" component in `skinFile`, searched
// depth first in document order anywhere in the tree; an "overrides" entry for "SkinModel" that gives
// "mainColor" counts as well. Throws ContentError naming the file and the field.
glm::vec4 ReadSkinMainColor(const std::filesystem::path& skinFile);

}  // namespace content
