#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "RenderHarness.h"
#include "engine/backend/sdl/GlAtlasTexture.h"
#include "engine/backend/sdl/GlyphAtlas.h"

using namespace engine::gl;

namespace {

// A w x h bitmap whose bytes tell glyphs and rows apart.
std::vector<uint8_t> Bitmap(int w, int h, uint8_t seed) {
  std::vector<uint8_t> b(static_cast<size_t>(w * h));
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}

struct Placed {
  int x = 0, y = 0;
};

Placed Add(GlyphAtlas& atlas, int w, int h, uint8_t seed) {
  const std::vector<uint8_t> b = Bitmap(w, h, seed);
  Placed p;
  EXPECT_TRUE(atlas.Add(w, h, b.data(), p.x, p.y));
  return p;
}

}  // namespace

TEST(GlyphAtlasRows, ChangedRowsCoverWhatWasWrittenSinceAVersion) {
  GlyphAtlas atlas(64);
  const uint64_t empty = atlas.version();
  EXPECT_EQ(atlas.ChangedSince(empty).top, atlas.ChangedSince(empty).bottom);

  const Placed a = Add(atlas, 20, 10, 1);
  const uint64_t afterA = atlas.version();
  GlyphAtlas::Rows rows = atlas.ChangedSince(empty);
  EXPECT_EQ(rows.top, a.y);
  EXPECT_EQ(rows.bottom, a.y + 10);

  // A taller glyph on the same shelf, then one that opens the next shelf.
  const Placed b = Add(atlas, 20, 14, 2);
  const Placed c = Add(atlas, 30, 5, 3);
  ASSERT_EQ(b.y, a.y);
  ASSERT_GT(c.y, a.y + 14);
  rows = atlas.ChangedSince(afterA);
  EXPECT_EQ(rows.top, b.y);
  EXPECT_EQ(rows.bottom, c.y + 5);
  // A copy as old as the empty atlas needs every row from the first glyph down.
  rows = atlas.ChangedSince(empty);
  EXPECT_EQ(rows.top, a.y);
  EXPECT_EQ(rows.bottom, c.y + 5);

  // Refused glyphs write nothing.
  const uint64_t before = atlas.version();
  int x = 0, y = 0;
  const std::vector<uint8_t> huge = Bitmap(70, 4, 9);
  EXPECT_FALSE(atlas.Add(70, 4, huge.data(), x, y));
  EXPECT_EQ(atlas.ChangedSince(before).top, atlas.ChangedSince(before).bottom);

  // A restore replaces the whole image, cleared rows included.
  const std::vector<uint8_t> top(64 * 8, 5);
  ASSERT_TRUE(atlas.Restore(top.data(), top.size(), {1, 1, 7}));
  rows = atlas.ChangedSince(before);
  EXPECT_EQ(rows.top, 0);
  EXPECT_EQ(rows.bottom, 64);
}

// The texture's texels equal the atlas after every sync, the partial uploads included (glyphs on
// the open shelf, on new shelves, a restore).
TEST(GlAtlasTextureTest, TheTextureMatchesTheAtlasAfterEachSync) {
  REQUIRE_DISPLAY();
  sdltest::RenderHarness h(32, 32);
  ASSERT_TRUE(h.Open());
  GlyphAtlas atlas(128);
  GlAtlasTexture texture;
  auto expectSame = [&](const char* step) {
    const GLuint id = texture.Sync(atlas);
    std::vector<uint8_t> texels(atlas.pixels().size(), 0xEE);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    EXPECT_TRUE(texels == atlas.pixels()) << step;
  };
  Add(atlas, 12, 9, 10);
  expectSame("first sync");
  Add(atlas, 40, 17, 20);
  expectSame("the open shelf grew");
  Add(atlas, 100, 6, 30);
  Add(atlas, 50, 11, 40);
  expectSame("two new shelves in one sync");
  expectSame("nothing new");
  const std::vector<uint8_t> top(128 * 3, 77);
  ASSERT_TRUE(atlas.Restore(top.data(), top.size(), {1, 1, 2}));
  expectSame("restored");
}
