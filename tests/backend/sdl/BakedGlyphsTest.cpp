/*
 * Bakes the glyphs of the installed DejaVu faces into bytes in memory and reads them back through
 * fresh libraries. The fixture prebakes one library and serialises it before each test, so every
 * test starts from a reference library and the bytes made from it. The tests then compare a round
 * trip, damage copies of the bytes, offer them to libraries with other fonts, and hand them to
 * Prebake as files. A refusal comes with a reason, and the stale flag marks bytes that were made
 * from other fonts.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/backend/sdl/BakedGlyphs.h"
#include "engine/backend/sdl/FontLibrary.h"
#include "engine/core/Hash.h"
#include "engine/core/Log.h"

using namespace engine::gl;

namespace {

bool FontsInstalled() {
  // Asks face() for each weight rather than Get(), because Get() hands out the other face when one
  // failed to load and would hide the missing file.
  FontLibrary probe;
  return probe.face(false).loaded() && probe.face(true).loaded();
}

// Both libraries hold the same glyphs at the same places in equal atlases.
void ExpectSameGlyphs(const FontLibrary& a, const FontLibrary& b) {
  for (bool bold : {false, true}) {
    const auto& ga = a.face(bold).glyphs();
    const auto& gb = b.face(bold).glyphs();
    // Equal sizes plus finding each codepoint of a in b make the two sets equal without a second
    // loop. A failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_EQ(ga.size(), gb.size()) << (bold ? "bold" : "regular");
    for (const auto& [codepoint, g] : ga) {
      auto it = gb.find(codepoint);
      ASSERT_NE(it, gb.end()) << codepoint;
      EXPECT_EQ(g.advance, it->second.advance);
      EXPECT_EQ(g.uvMin, it->second.uvMin) << codepoint;
      EXPECT_EQ(g.uvMax, it->second.uvMax) << codepoint;
      EXPECT_EQ(g.quadMin, it->second.quadMin);
      EXPECT_EQ(g.quadMax, it->second.quadMax);
      EXPECT_EQ(g.visible, it->second.visible);
    }
  }
  // The shelf decides where the next glyph goes, so two equal images with different shelves would
  // still drift apart at the next glyph added.
  EXPECT_EQ(a.atlas().shelf().x, b.atlas().shelf().x);
  EXPECT_EQ(a.atlas().shelf().y, b.atlas().shelf().y);
  EXPECT_EQ(a.atlas().shelf().height, b.atlas().shelf().height);
  EXPECT_TRUE(a.atlas().pixels() == b.atlas().pixels());
}

// Writes the checksum of bytes again after a change inside them.
void Reseal(std::vector<uint8_t>& bytes) {
  // The last 8 bytes hold the sum of everything before them, lowest byte first: a sum ending in
  // 0x2A puts 0x2A at size - 8. Fewer than 8 bytes would make the subtraction wrap.
  const uint64_t sum = engine::Fnv1a64(bytes.data(), bytes.size() - 8);
  for (int i = 0; i < 8; ++i) bytes[bytes.size() - 8 + static_cast<size_t>(i)] = static_cast<uint8_t>(sum >> (8 * i));
}

class BakedGlyphsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FontsInstalled()) GTEST_SKIP() << "DejaVu fonts are not installed";
    made.Prebake();
    bytes = WriteBakedGlyphs(made);
  }
  FontLibrary made;
  std::vector<uint8_t> bytes;
};

}  // namespace

TEST_F(BakedGlyphsTest, ReadBackTheyAreTheGlyphsMadeAndLaterGlyphsGoWhereTheyWouldHave) {
  FontLibrary read;
  std::string why;
  // Starts as true so that the check below proves a good read clears it.
  bool stale = true;
  ASSERT_TRUE(ReadBakedGlyphs(read, bytes.data(), bytes.size(), why, stale)) << why;
  EXPECT_FALSE(stale);
  ExpectSameGlyphs(made, read);
  EXPECT_EQ(made.face(false).glyphs().size(), 127u - 33u);  // the printable ASCII but the space
  // A glyph the prebake leaves out is made later in both, at the same place.
  for (FontLibrary* f : {&made, &read}) f->face(true).GetGlyph(0xE9, f->atlas());
  ExpectSameGlyphs(made, read);
  // The same fonts give the same file.
  EXPECT_EQ(WriteBakedGlyphs(read), WriteBakedGlyphs(made));
}

TEST_F(BakedGlyphsTest, DamagedFilesAreRefusedAndLeaveTheLibraryAsItWas) {
  // This comes to 45 bytes from the start of the file. The cases below poke at fixed distances
  // from it, so a change to the header or glyph layout has to be followed here.
  const size_t glyphList = 8 + 4 + 16 + 1 + 8 + 8;  // the regular face's glyph count
  struct Case {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* why;
  } cases[] = {
      {"empty", [](auto& b) { b.clear(); }, "not a baked glyph file"},
      {"another file", [](auto& b) { b[0] = 'X'; }, "not a baked glyph file"},
      {"a flipped pixel", [](auto& b) { b[b.size() - 100] ^= 1; }, "damaged (its checksum does not match)"},
      {"cut short", [](auto& b) { b.resize(b.size() / 2); }, "damaged (its checksum does not match)"},
      {"a huge glyph count",
       [&](auto& b) {
         // Byte 3 is the highest of the count, which becomes at least 0x7F000000, more glyphs than
         // the file has bytes for. Resealing lets the read get past the checksum to the glyph
         // list.
         b[glyphList + 3] = 0x7F;
         Reseal(b);
       },
       "cut short in the glyph list"},
      {"a glyph outside the atlas",
       [&](auto& b) {
         const float two = 2.0f;
         std::memcpy(&b[glyphList + 4 + 4 + 4 + 16], &two, 4);  // the first glyph's uv min x
         Reseal(b);
       },
       "glyph 0 of the regular face is not a sound glyph or comes twice"},
      {"rows missing",
       [](auto& b) {
         // Takes the 2048 bytes just before the checksum, so the header and glyph lists stay whole
         // and the atlas rows come up short.
         b.erase(b.end() - 8 - 2048, b.end() - 8);
         Reseal(b);
       },
       "cut short or too long in the atlas rows"},
      {"a newer format",
       [](auto& b) {
         b[8] = 9;
         Reseal(b);
       },
       "format version 9, this build reads 1"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> damaged = bytes;
    c.damage(damaged);
    FontLibrary read;
    std::string why;
    bool stale = false;
    EXPECT_FALSE(ReadBakedGlyphs(read, damaged.data(), damaged.size(), why, stale)) << c.name;
    EXPECT_EQ(why, c.why) << c.name;
    EXPECT_TRUE(read.face(false).glyphs().empty()) << c.name;
    // 1 is where the shelf of an atlas starts when nothing has been restored into it.
    EXPECT_EQ(read.atlas().shelf().y, 1) << c.name;
  }
}

TEST_F(BakedGlyphsTest, GlyphsMadeFromOtherFontsAreStale) {
  // The faces swapped, and a face missing now that was there when the glyphs were baked.
  FontLibrary swapped(FontLibrary::BOLD_PATH, FontLibrary::REGULAR_PATH);
  FontLibrary missing(FontLibrary::REGULAR_PATH, "/nonexistent/Bold.ttf");
  // The swapped library differs in both faces and the regular one is reported; the other library
  // matches on the regular face, so its reason names the bold one.
  for (auto [fonts, expected] : {std::pair{&swapped, "made from another regular font file"},
                                 std::pair{&missing, "made from another bold font file"}}) {
    std::string why;
    bool stale = false;
    EXPECT_FALSE(ReadBakedGlyphs(*fonts, bytes.data(), bytes.size(), why, stale));
    EXPECT_TRUE(stale);
    EXPECT_EQ(why, expected);
    EXPECT_TRUE(fonts->face(false).glyphs().empty());
  }
}

TEST_F(BakedGlyphsTest, PrebakeFallsBackToMakingTheGlyphsForAMissingOrDamagedFile) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "blobway-baked-glyphs-test";
  std::filesystem::create_directories(dir);
  const std::string good = (dir / "good.bin").string(), bad = (dir / "bad.bin").string();
  std::vector<uint8_t> damaged = bytes;
  // XOR with a nonzero value is sure to change the byte, and the checksum is not written again, so
  // the two disagree.
  damaged[damaged.size() / 2] ^= 0x55;
  for (auto [path, data] : {std::pair{good, &bytes}, std::pair{bad, &damaged}}) {
    // The unnamed stream closes at the end of the statement, so the file is complete before
    // Prebake opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data->data()), static_cast<std::streamsize>(data->size()));
  }
  struct Case {
    std::string file;
    const char* logged;  // a fragment of the warning, or "" for none
  } cases[] = {{good, ""}, {bad, "damaged"}, {(dir / "none.bin").string(), "none.bin"}};
  for (const Case& c : cases) {
    // Capturing starts before the library is built, so a warning from its constructor would count
    // too; the good file must load without a single line.
    engine::LogCapture log;
    FontLibrary fonts;
    fonts.Prebake(c.file);
    ExpectSameGlyphs(made, fonts);
    if (*c.logged)
      EXPECT_EQ(log.CountContaining(c.logged), 1) << log.Text();
    else
      EXPECT_TRUE(log.Lines().empty()) << log.Text();
  }
  std::filesystem::remove_all(dir);
}
