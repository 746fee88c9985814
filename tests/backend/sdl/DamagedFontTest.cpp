// Damaged font files: each is refused with one reason before the rasteriser sees it, the other
// face stands in, the GUI gets its built-in face, and nothing reads outside the file (the
// sanitizer build checks that part).
#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/backend/sdl/FontCheck.h"
#include "engine/backend/sdl/FontLibrary.h"
#include "engine/backend/sdl/ImGuiLayer.h"
#include "engine/backend/sdl/TextLayout.h"
#include "engine/core/Log.h"

using namespace engine::gl;
using engine::LogCapture;

namespace {

using Bytes = std::vector<unsigned char>;

// A file that cannot be opened gives an empty vector, which SetUp takes as the sign that the font
// is not installed.
Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// TrueType numbers are big-endian, so the high byte goes first whatever the host's order: 0xFFFE
// is stored as FF FE. The two bytes must already exist in b.
void Put16(Bytes& b, size_t at, uint16_t v) {
  b[at] = static_cast<unsigned char>(v >> 8);
  b[at + 1] = static_cast<unsigned char>(v);
}
void Put32(Bytes& b, size_t at, uint32_t v) {
  Put16(b, at, static_cast<uint16_t>(v >> 16));
  Put16(b, at + 2, static_cast<uint16_t>(v));
}

// The table record of tag in a font's directory, or 0.
size_t Record(const Bytes& font, const char* tag) {
  // The directory starts with a 12-byte header whose bytes 4 and 5 count the tables; 16-byte
  // records follow, each holding tag, checksum, offset and length. Callers therefore add 8 to the
  // result to reach the table's offset.
  const size_t tables = static_cast<size_t>(font[4] << 8 | font[5]);
  for (size_t i = 0; i < tables; ++i)
    if (std::equal(tag, tag + 4, font.begin() + static_cast<std::ptrdiff_t>(12 + 16 * i))) return 12 + 16 * i;
  // Records start at 12 or later, so 0 cannot be mistaken for one.
  return 0;
}
uint32_t Get32(const Bytes& b, size_t at) {
  return static_cast<uint32_t>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
}

// A header that names one table lying past the end of the 28-byte file.
Bytes HeaderWithATablePastTheEnd() {
  // 28 bytes are the 12-byte header and one 16-byte record. The table claims bytes 1000 to 1100,
  // and the record's checksum stays 0.
  Bytes b(28, 0);
  Put32(b, 0, 0x00010000);
  Put16(b, 4, 1);
  b[12] = 'c', b[13] = 'm', b[14] = 'a', b[15] = 'p';
  Put32(b, 20, 1000);  // offset
  Put32(b, 24, 100);   // length
  return b;
}

// Holds the intact regular face in good, from which the tests cut or patch copies, and a directory
// for the files they write. Tests index into good without checking it, which the skip in SetUp
// allows.
class DamagedFont : public ::testing::Test {
 protected:
  void SetUp() override {
    good = ReadAll(FontLibrary::REGULAR_PATH);
    if (good.empty()) GTEST_SKIP() << "DejaVu fonts are not installed";
    // The process id keeps test processes running at the same time out of each other's files.
    dir = std::filesystem::path(::testing::TempDir()) / ("damaged-font-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    // TearDown runs after a skipped SetUp too, and dir is still empty then.
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  // Writing under a name again replaces the earlier file. The unnamed stream is closed before the
  // path is returned, so a caller can load the file at once.
  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  Bytes good;
  std::filesystem::path dir;
};

}  // namespace

TEST_F(DamagedFont, EachDamagedFileIsRefusedWithItsReasonAndTheShippedFacePasses) {
  // The untouched face has to pass first; otherwise the refusals below could come from the font
  // rather than from the damage.
  EXPECT_EQ(CheckTrueType(good.data(), good.size()).problem, "");
  EXPECT_GT(CheckTrueType(good.data(), good.size()).numGlyphs, 1000);

  Bytes garbage(3000);
  // A fixed pattern rather than random bytes, so each run sees the same input. It starts 0, 138,
  // 25, 163, which is no TrueType version number.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<unsigned char>(i * 7919 % 251);
  // A glyph location past the glyph table, the character map pointing outside its table, a
  // component that contains itself.
  Bytes badLoca = good, badCmap = good;
  const uint32_t loca = Get32(good, Record(good, "loca") + 8);
  const uint32_t head = Get32(good, Record(good, "head") + 8);
  // Byte 51 of 'head' is the low byte of the location format: 0 means 2-byte entries holding half
  // the offset, otherwise entries are 4 bytes holding the offset itself. Entry 37 is where glyph
  // 36 ends and glyph 37 starts.
  if (good[head + 51] == 0)
    Put16(badLoca, loca + 2 * 37, 0xFFFF);  // short locations: entry 37 far past 'glyf'
  else
    Put32(badLoca, loca + 4 * 37, 0x7FFFFFFF);
  const uint32_t cmap = Get32(good, Record(good, "cmap") + 8);
  // The table has a 4-byte header and 8-byte records, with the subtable's offset in the last 4
  // bytes of each. Every record is patched, so the case does not depend on which one the check
  // picks.
  for (size_t r = 0; r < static_cast<size_t>(good[cmap + 2] << 8 | good[cmap + 3]); ++r)
    Put32(badCmap, cmap + 4 + 8 * r + 4, 0x7FFFFFF0);

  // The Unicode map read is the last Unicode record's; pointing every record at the first one's
  // subtable picks DejaVu's format 4 map, whose first two segment ends are then swapped.
  Bytes badSegments = good, badContours = good;
  const size_t records = static_cast<size_t>(good[cmap + 2] << 8 | good[cmap + 3]);
  const uint32_t first = Get32(good, cmap + 4 + 4);
  for (size_t r = 0; r < records; ++r) Put32(badSegments, cmap + 4 + 8 * r + 4, first);
  // The byte positions used next hold for format 4 alone, so a font that starts with another map
  // stops the test here.
  ASSERT_EQ(good[cmap + first] << 8 | good[cmap + first + 1], 4);
  // The segment ends start 14 bytes into a format 4 map, 2 bytes each. Swapping bytes 14-15 with
  // 16-17 puts the larger end first, while the lookup needs them rising.
  std::swap_ranges(badSegments.begin() + cmap + first + 14, badSegments.begin() + cmap + first + 16,
                   badSegments.begin() + cmap + first + 16);
  const uint32_t glyf = Get32(good, Record(good, "glyf") + 8);
  // Entry 36 lies at 2 * 36 = 72 with short locations, whose value is doubled, and at 4 * 36 = 144
  // with long ones.
  const uint32_t glyph36 =
      good[head + 51] == 0 ? 2u * (good[loca + 72] << 8 | good[loca + 73]) : Get32(good, loca + 4 * 36);
  Put16(badContours, glyf + glyph36, 0xFFFE);  // -2 contours
  // The same redirected records without the swap. Since this copy passes, the refusal of
  // badSegments comes from the order of its segments.
  Bytes goodFormat4 = good;
  for (size_t r = 0; r < records; ++r) Put32(goodFormat4, cmap + 4 + 8 * r + 4, first);
  EXPECT_EQ(CheckTrueType(goodFormat4.data(), goodFormat4.size()).problem, "") << "the format 4 map itself is sound";

  const struct {
    const char* what;
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "the font file is empty"},
      {"shorter than a header", Bytes(good.begin(), good.begin() + 6), "shorter than a font's header"},
      {"garbage", garbage, "not a TrueType font"},
      {"table past the end", HeaderWithATablePastTheEnd(), "the 'cmap' table runs past the end of the file (28 bytes"},
      {"cut to 4 KB", Bytes(good.begin(), good.begin() + 4096), "runs past the end of the file (4096 bytes"},
      {"cut by one byte", Bytes(good.begin(), good.end() - 1), "runs past the end of the file"},
      {"glyph location past 'glyf'", badLoca, "lies outside the 'glyf' table"},
      {"character map outside 'cmap'", badCmap, "the character map lies outside the 'cmap' table"},
      {"character map segments out of order", badSegments, "the character map's segments are out of order"},
      {"a glyph of -2 contours", badContours, "glyph 36 has -2 contours"},
  };
  // Each case goes through the check twice, once on the bytes in memory and once through a file,
  // and Load has to report the same problem with the path in front.
  for (const auto& c : cases) {
    const FontCheck check = CheckTrueType(c.bytes.data(), c.bytes.size());
    EXPECT_NE(check.problem.find(c.reason), std::string::npos) << c.what << ": " << check.problem;
    Font font;
    std::string error;
    const std::string path = Write("case.ttf", c.bytes);
    EXPECT_FALSE(font.Load(path, error)) << c.what;
    EXPECT_EQ(error, path + ": " + check.problem) << c.what;
    EXPECT_FALSE(font.loaded()) << c.what;
  }
  // Every cut of the file is refused (the sanitizers would see a read past the buffer).
  for (size_t cut = 0; cut < good.size(); cut += good.size() / 97 + 1)
    EXPECT_NE(CheckTrueType(good.data(), cut).problem, "") << "cut at " << cut;
}

TEST_F(DamagedFont, AFailedLoadKeepsTheFaceThatWasLoaded) {
  Font font;
  std::string error;
  ASSERT_TRUE(font.Load(FontLibrary::REGULAR_PATH, error)) << error;
  GlyphAtlas atlas{512};
  const float advance = font.GetGlyph('A', atlas).advance;
  // Two ways to fail: a file that can be read but is refused, and one that is not there.
  EXPECT_FALSE(font.Load(Write("cut.ttf", Bytes(good.begin(), good.begin() + 4096)), error));
  EXPECT_FALSE(font.Load((dir / "missing.ttf").string(), error));
  ASSERT_TRUE(font.loaded());
  // 'B' was not asked for before the failed loads, so making it now needs the first face's data to
  // be still in place.
  EXPECT_EQ(font.GetGlyph('B', atlas).visible, true);
  EXPECT_EQ(font.GetGlyph('A', atlas).advance, advance);
}

TEST_F(DamagedFont, ADamagedKerningTableIsLeftOutAndTheFaceStillDraws) {
  Bytes bad = good;
  const uint32_t gpos = Get32(good, Record(good, "GPOS") + 8);
  const uint32_t kern = Get32(good, Record(good, "kern") + 8);
  // Bytes 8 and 9 of 'GPOS' hold the offset of the lookup list from the start of the table.
  Put16(bad, gpos + 8, 0xFFFF);   // the lookup list, past the table
  // The pair count follows the 4-byte table header and 6 bytes of subtable header. At 6 bytes a
  // pair, 65535 pairs would need 393210 bytes.
  Put16(bad, kern + 10, 0xFFFF);  // 65535 pairs in a 16 KB table
  const std::string path = Write("badkern.ttf", bad);
  Font font;
  std::string error;
  // Damaged kerning does not fail the load: error is for a refused face, note for one that is used
  // with something left out.
  ASSERT_TRUE(font.Load(path, error)) << error;
  EXPECT_EQ(font.note(), path +
                             ": the 'GPOS' table is damaged; its kerning is left out; the 'kern' table is "
                             "damaged; its kerning is left out");
  EXPECT_EQ(font.Kerning('A', 'V'), 0.0f);
  Font shipped;
  ASSERT_TRUE(shipped.Load(FontLibrary::REGULAR_PATH, error));
  // The intact face pulls A and V together, so the 0 above comes from the dropped tables and not
  // from a font without this pair.
  EXPECT_LT(shipped.Kerning('A', 'V'), 0.0f);
  EXPECT_EQ(shipped.note(), "");
  // A face loaded over another forgets the pairs the other's tables gave.
  ASSERT_TRUE(shipped.Load(path, error)) << error;
  EXPECT_EQ(shipped.Kerning('A', 'V'), 0.0f);
}

TEST_F(DamagedFont, TheOtherFaceStandsInWithOneLineAndNoFaceMeansNoText) {
  const std::string cut = Write("cut.ttf", Bytes(good.begin(), good.begin() + 4096));
  const std::string empty = Write("empty.ttf", {});
  {
    // Has to exist before the library, whose constructor writes the line.
    LogCapture log;
    FontLibrary fonts(cut, FontLibrary::BOLD_PATH);
    ASSERT_EQ(log.Lines().size(), 1u) << log.Text();
    // rfind with position 0 can match at the start alone, which makes this a prefix test.
    EXPECT_EQ(log.Lines()[0].text.rfind("text: " + cut + ": the ", 0), 0u) << log.Text();
    EXPECT_NE(log.Lines()[0].text.find("(text falls back to the bold face)"), std::string::npos);
    ASSERT_NE(fonts.Get(false), nullptr);
    // The same pointer for both weights: the bold face is shared, not loaded a second time.
    EXPECT_EQ(fonts.Get(false), fonts.Get(true));
    fonts.Prebake();
    EXPECT_GT(MeasureLine(*fonts.Get(false), fonts.atlas(), "Level 1", 20), 10.0f);
  }
  {
    LogCapture log;
    FontLibrary fonts(cut, empty);
    ASSERT_EQ(log.Lines().size(), 1u) << log.Text();
    // cut.ttf holds the first 4096 bytes of good, so checking that many bytes in memory gives the
    // reason expected in the log. Both faces' reasons share one line.
    EXPECT_EQ(log.Lines()[0].text, "text: " + cut + ": " + CheckTrueType(good.data(), 4096).problem + "; " + empty +
                                       ": the font file is empty (no text is drawn)");
    EXPECT_EQ(fonts.Get(false), nullptr);
    EXPECT_EQ(fonts.Get(true), nullptr);
    // With no face to draw from, Prebake has to return without making anything.
    fonts.Prebake();
  }
}

TEST_F(DamagedFont, TheGuiGetsItsBuiltInFaceWhenNoGameFaceCanBeUsed) {
  ImFontAtlas damaged;
  engine::ImGuiLayer::AddPanelFont(damaged, 15.0f,
                                   {Write("cut.ttf", Bytes(good.begin(), good.begin() + 4096)), Write("empty.ttf", {}),
                                    (dir / "missing.ttf").string()});
  ASSERT_TRUE(damaged.Build());
  // One font in the atlas means the refused candidates left no entry behind.
  ASSERT_EQ(damaged.Fonts.Size, 1);
  EXPECT_NE(std::string(damaged.ConfigData[0].Name).find("ProggyClean"), std::string::npos);

  ImFontAtlas shipped;
  engine::ImGuiLayer::AddPanelFont(shipped, 15.0f, {Write("empty.ttf", {}), FontLibrary::REGULAR_PATH});
  ASSERT_TRUE(shipped.Build());
  ASSERT_EQ(shipped.Fonts.Size, 1);
  EXPECT_EQ(std::string(shipped.ConfigData[0].Name).find("ProggyClean"), std::string::npos);
  // This lookup returns null instead of a substitute glyph, so a result shows that the é itself,
  // outside ASCII, was built in.
  EXPECT_NE(shipped.Fonts[0]->FindGlyphNoFallback(u'é'), nullptr);
}
