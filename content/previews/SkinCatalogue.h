#pragma once
// Reads what the preview maker needs from the skin assets: the ordered id list of "ShopData", the
// main colour of each skin's model and the pieces of its object tree. Free functions over files;
// nothing is cached or kept.

#include <filesystem>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace content {

enum class PieceShape { Cube, Sphere, Capsule, Cylinder, Cone, Plane, Quad, Torus, RoundedBox };

// One drawn piece of a skin's model. Sizes are in the piece's own units, with the engine's defaults for what the asset
// leaves out; round shapes stand along local Y, centred on the origin (as the game builds them).
struct FigurePiece {
  std::string where;  // the object's names from the root ("Head/Hat"), for messages
  PieceShape shape = PieceShape::Cube;
  glm::vec3 size{1.0f};
  float radius = 0.5f;
  float height = 2.0f;
  float tubeRadius = 0.2f;
  float cornerRadius = 0.15f;
  // Model space from the piece's frame: the parents' transforms and its own position and rotation.
  glm::mat4 frame{1.0f};
  glm::vec3 scale{1.0f};  // the piece's own scale, applied inside `frame`
  glm::vec3 color{1.0f};  // sRGB 0..1 of the material
  glm::vec3 emission{0.0f};
  bool blobPart = false;
};

// What a skin's preview shows. Pieces marked with a "BlobRenderer" are the blob's own parts (head,
// body, arms, legs); the rest are what the skin puts on them (eyes, hats, ears...).
struct SkinFigure {
  glm::vec4 mainColor{1.0f};
  std::vector<FigurePiece> pieces;  // document order
};

// The ids of `shopDataFile` ("skinList": array of distinct, non-empty strings). An id becomes a file
// name, so one with a path separator, a NUL, or that is "." or "..", is refused. Throws ContentError
// naming the file and the field.
std::vector<std::string> ReadSkinList(const std::filesystem::path& shopDataFile);

// The "mainColor" (r, g, b, a floats 0..1) of the first "SkinModel" component in `skinFile`, searched
// depth first in document order anywhere in the tree; an "overrides" entry for "SkinModel" that gives
// "mainColor" counts as well. Throws ContentError naming the file and the field.
glm::vec4 ReadSkinMainColor(const std::filesystem::path& skinFile);

// The main colour and the pieces of `skinFile`: every active object with a "Primitive" becomes a
// piece with its shape, its place in the model (the chain of transforms from the skin's root) and the
// colour of its first material; material names ("Skins/Materials/Red") are files under `assetsDir`
// with ".json". Inactive objects and their children are left out, and so are see-through materials
// (the bubble is such a piece). Throws ContentError naming the file and the field of a bad entry.
SkinFigure ReadSkinFigure(const std::filesystem::path& skinFile, const std::filesystem::path& assetsDir);

}  // namespace content
