#pragma once
// Draws the preview picture of a skin, ray-marched from signed distance shapes with soft shading, a rim
// light and a ground shadow, on a transparent background: either the skin's own model (its pieces read
// from the skin asset) or the plain blob figure (head, body, two arms, two legs, a face) in one colour.
// Pure functions of what they are given; the caller owns the image.

#include <cstdint>
#include <filesystem>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "content/previews/SkinCatalogue.h"

namespace content {

constexpr int PREVIEW_SIZE = 256;  // width and height of every preview, pixels

// The middle of the blob's body in the picture, pixels from the top-left corner; the surface faces the
// viewer there, so the pixel shows the skin colour almost unshaded.
constexpr glm::ivec2 PREVIEW_BODY_CENTRE{128, 152};

struct PreviewImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel, straight (not premultiplied) alpha
};

// `mainColor` is the skin's sRGB colour, channels 0..1; its alpha is not used (the figure is opaque).
// `supersample` rays per pixel side (4 gives 16 rays a pixel) smooth the edges.
PreviewImage RenderBlobPreview(const glm::vec4& mainColor, int supersample = 4);

// The preview of a skin's own model: its pieces as the shop's stage turns them, the blob's parts melted
// into one soft body and what the skin puts on them (eyes, hats, ears...) each in its material's
// colour, with the same light, rim and ground shadow as the plain blob. A model too large for the
// picture is drawn smaller. A figure without pieces is drawn as the plain blob in its main colour.
PreviewImage RenderSkinPreview(const SkinFigure& figure, int supersample = 4);

// Writes `image` as a PNG file; throws ContentError naming the file when it cannot be written.
void WritePng(const std::filesystem::path& file, const PreviewImage& image);

}  // namespace content
