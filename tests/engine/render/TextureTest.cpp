#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

class TextureTest : public ::testing::Test {
 protected:
  TextureTest()
      : dir(std::filesystem::temp_directory_path() / ("blobway-render-texture-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir / "Pics");
  }
  ~TextureTest() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

}  // namespace

TEST_F(TextureTest, APngLoadsWithItsBottomRowFirstAndAMaterialCanNameIt) {
  // 2 x 2, written top row first as PNG stores it: red, green over blue, white.
  const unsigned char png[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  ASSERT_NE(stbi_write_png((dir / "Pics" / "Tiles.png").c_str(), 2, 2, 4, png, 8), 0);
  std::ofstream(dir / "Pics" / "Tiled.json")
      << R"({"format": 1, "type": "Material", "mainTexture": "Pics/Tiles", "mainTextureScale": [4, 4]})";

  World w(WorldConfig{.assetRoots = {dir.string()}});
  Texture2D* tex = w.resources().Load<Texture2D>("Pics/Tiles");
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width(), 2);
  EXPECT_EQ(tex->height(), 2);
  EXPECT_EQ(tex->GetPixel(0, 0), Color(0, 0, 1, 1));  // bottom left
  EXPECT_EQ(tex->GetPixel(0, 1), Color(1, 0, 0, 1));  // top left
  EXPECT_NEAR(tex->GetPixel(1, 0).a, 128 / 255.0f, 1e-6f);

  Material* m = w.resources().Load<Material>("Pics/Tiled");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->mainTexture.Get(), tex);
  EXPECT_EQ(m->mainTextureScale, Vec2(4, 4));
}

// A damaged picture costs its pixels only: it is named once and stands in as one plain pixel.
TEST_F(TextureTest, AFileThatIsNotAPngIsReportedWithItsNameAndDrawnAsAPlainColour) {
  std::ofstream(dir / "Pics" / "Broken.png") << "not a picture";
  World w(WorldConfig{.assetRoots = {dir.string()}});
  LogCapture cap;
  const Texture2D* stand = w.resources().Load<Texture2D>("Pics/Broken");
  ASSERT_NE(stand, nullptr);
  EXPECT_EQ(stand->width(), 1);
  EXPECT_EQ(stand->height(), 1);
  EXPECT_EQ(w.resources().Load<Texture2D>("Pics/Broken"), stand);
  EXPECT_EQ(cap.CountContaining("Broken.png"), 1);
  EXPECT_EQ(w.resources().failures().size(), 1u);
}

// Pixels decoded for one World serve the next only while the file holds the same bytes.
TEST_F(TextureTest, APictureRewrittenBetweenTwoWorldsIsDecodedAgain) {
  const std::filesystem::path file = dir / "Pics" / "Dot.png";
  const unsigned char red[] = {255, 0, 0, 255}, blue[] = {0, 0, 255, 255};
  struct Step {
    const unsigned char* pixel;  // null: the file is overwritten with text
    Color expected;              // the pixel, when the file decodes
    size_t failures;             // 1: the file is reported and a stand-in drawn
  };
  const Step steps[] = {{red, Color(1, 0, 0, 1), 0},
                        {red, Color(1, 0, 0, 1), 0},
                        {blue, Color(0, 0, 1, 1), 0},
                        {nullptr, Color::Clear(), 1},
                        {blue, Color(0, 0, 1, 1), 0}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    const Step& s = steps[i];
    if (s.pixel)
      ASSERT_NE(stbi_write_png(file.c_str(), 1, 1, 4, s.pixel, 4), 0);
    else
      std::ofstream(file, std::ios::binary) << "not a picture";
    World w(WorldConfig{.assetRoots = {dir.string()}});
    LogCapture cap;
    const Texture2D* tex = w.resources().Load<Texture2D>("Pics/Dot");
    ASSERT_NE(tex, nullptr);
    ASSERT_EQ(tex->width(), 1);
    EXPECT_EQ(w.resources().failures().size(), s.failures);
    if (s.failures == 0) {
      EXPECT_EQ(tex->GetPixel(0, 0), s.expected);
    }
  }
}

TEST_F(TextureTest, AnImageDeclaringHugeSidesIsRefusedBeforeItsPixelsAreMade) {
  const unsigned char pixel[] = {1, 2, 3, 255};
  const std::filesystem::path file = dir / "Pics" / "Huge.png";
  ASSERT_NE(stbi_write_png(file.c_str(), 1, 1, 4, pixel, 4), 0);
  // The header's width and height (big-endian, after the 8-byte signature and the chunk's
  // length and type) now declare 12000 x 12000 in a file of a few dozen bytes.
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  const unsigned char side[] = {0, 0, 0x2E, 0xE0};
  f.seekp(16);
  f.write(reinterpret_cast<const char*>(side), 4);
  f.write(reinterpret_cast<const char*>(side), 4);
  f.close();
  World w;
  Texture2D texture;
  std::string error;
  EXPECT_FALSE(texture.LoadPng(file.string(), error));
  EXPECT_EQ(error, file.string() + ": cannot decode PNG (12000 x 12000 pixels; expected at most 4096 on each side)");
  EXPECT_EQ(texture.width(), 0);
}

// A chunk that declares more bytes than the file holds is refused before decoding: the decoder
// would first grow its buffer to the declared size (41 bytes asking for almost 2 GB).
TEST_F(TextureTest, AChunkDeclaringMoreThanTheFileHoldsIsRefusedBeforeDecoding) {
  const std::vector<uint8_t> png = {0x89, 'P',  'N',  'G',  0x0d, 0x0a, 0x1a, 0x0a, 0,    0,   0,   0x0d, 'I', 'H',
                                    'D',  'R',  0,    0,    1,    0,    0,    0,    1,    0,   8,   6,    0,   0,
                                    0,    0x5c, 0x72, 0xa8, 0x66, 0x75, 0xdb, 0x91, 0x9c, 'I', 'D', 'A',  'T'};
  World w;
  Texture2D texture;
  std::string error;
  EXPECT_FALSE(texture.DecodePng(png, "big.png", error));
  EXPECT_EQ(error, "big.png: cannot decode PNG (a chunk at byte 33 declares 1977323932 bytes but only 0 remain)");
  EXPECT_EQ(texture.width(), 0);
}

TEST_F(TextureTest, PixelsSetByCodeAreKeptAndBumpTheVersionOnApply) {
  World w;
  Texture2D t(3, 2, Color(0, 0, 0, 1));
  uint64_t v = t.version();
  t.SetPixel(2, 1, {1, 0.5f, 0, 1});
  t.SetPixel(5, 5, {1, 1, 1, 1});  // outside: ignored
  t.Apply();
  EXPECT_GT(t.version(), v);
  EXPECT_NEAR(t.GetPixel(2, 1).g, 0.5f, 1.0f / 255);
  EXPECT_EQ(t.GetPixel(0, 0), Color(0, 0, 0, 1));
  EXPECT_EQ(t.pixels().size(), 3u * 2u * 4u);
}
