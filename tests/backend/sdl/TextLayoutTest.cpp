/*
 * Checks text measuring, line breaking, block layout and UTF-8 decoding as plain calculations,
 * with no window opened. The layout tests share one font and the glyph atlas of the library that
 * supplied it, and are skipped when the font is missing. Expected values come mostly from ratios
 * and font metrics, not fixed pixel widths.
 */
#include <gtest/gtest.h>

#include "engine/backend/sdl/FontLibrary.h"
#include "engine/backend/sdl/TextLayout.h"

using namespace engine::gl;

namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = fonts.Get(false);
    if (!font) GTEST_SKIP() << "DejaVu fonts are not installed";
  }
  FontLibrary fonts;
  // Borrowed from fonts, so it is not freed here; the skip in SetUp keeps test bodies from running
  // with null.
  Font* font = nullptr;
};

}  // namespace

TEST_F(TextLayoutTest, WidthsScaleWithTheEmSizeAndKerningApplies) {
  const float w10 = MeasureLine(*font, fonts.atlas(), "Blob", 10);
  EXPECT_GT(w10, 10.0f);
  EXPECT_NEAR(MeasureLine(*font, fonts.atlas(), "Blob", 30), 3 * w10, 1e-3f);
  EXPECT_LT(MeasureLine(*font, fonts.atlas(), "AV", 100),
            MeasureLine(*font, fonts.atlas(), "A", 100) + MeasureLine(*font, fonts.atlas(), "V", 100));
}

TEST_F(TextLayoutTest, LinesBreakAtNewlinesAndAtSpacesWhenTooWide) {
  // A width of 0 means no limit.
  auto lines = BreakLines(*font, fonts.atlas(), "one two three", 20, 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"one two three"}));
  const float oneTwo = MeasureLine(*font, fonts.atlas(), "one two", 20);
  // One unit of slack lets "one two" fit, while adding " three" overflows.
  lines = BreakLines(*font, fonts.atlas(), "one two three", 20, oneTwo + 1);
  EXPECT_EQ(lines, (std::vector<std::string>{"one two", "three"}));
  // Width 5 is too narrow for the long word, which still stays whole; the doubled newline yields
  // an empty line.
  lines = BreakLines(*font, fonts.atlas(), "a\n\nverylongword b", 20, 5);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "", "verylongword", "b"}));
}

TEST_F(TextLayoutTest, BlocksAlignTheirLinesAndStackThemByTheLineAdvance) {
  TextBlock b;
  TextLayoutParams p;
  p.emSize = 20;
  p.lineAdvance = 30;
  p.blockWidth = 400;
  p.alignment = 1.0f;  // right
  LayoutText(*font, fonts.atlas(), "ab\nabcd", p, b);
  ASSERT_EQ(b.lineWidths.size(), 2u);
  EXPECT_FLOAT_EQ(b.size.x, 400);
  // Two lines need one advance of 30, plus ascent and descent scaled from em units by 20.
  EXPECT_NEAR(b.size.y, 30 + (font->ascent() + font->descent()) * 20, 1e-3f);
  // The last glyph of each line ends near the right edge; the second line sits 30 lower.
  float firstLineRight = 0, secondLineRight = 0, firstTop = -1e9f, secondTop = -1e9f;
  for (size_t i = 0; i < b.quads.size(); ++i) {
    // Quads 0 and 1 are "ab", 2 to 5 are "abcd".
    const bool second = i >= 2;
    (second ? secondLineRight : firstLineRight) = std::max(second ? secondLineRight : firstLineRight, b.quads[i].max.x);
    (second ? secondTop : firstTop) = std::max(second ? secondTop : firstTop, b.quads[i].max.y);
  }
  // Quads include the distance-field padding, scaled from the bake size to 20.
  EXPECT_NEAR(firstLineRight, 400, Font::SDF_PADDING * 20 / Font::BAKE_EM + 2);
  EXPECT_NEAR(secondLineRight, 400, Font::SDF_PADDING * 20 / Font::BAKE_EM + 2);
  EXPECT_NEAR(firstTop - secondTop, 30, 2.5f);  // "b" and "d" rise alike
  EXPECT_EQ(b.quads.size(), 6u);                // spaces and newlines draw nothing
}

TEST(Utf8, MultiByteSequencesDecodeAndBrokenOnesReadAsTheReplacementCharacter) {
  std::string s = "a\xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80\xC3";
  size_t i = 0;
  EXPECT_EQ(NextCodepoint(s, i), 'a');
  EXPECT_EQ(NextCodepoint(s, i), 0xE9u);     // é
  EXPECT_EQ(NextCodepoint(s, i), 0x2014u);   // —
  EXPECT_EQ(NextCodepoint(s, i), 0x1F600u);  // an emoji
  EXPECT_EQ(NextCodepoint(s, i), 0xFFFDu);   // cut short
  // The lone lead byte is consumed too: 1+2+3+4+1 = 11 bytes.
  EXPECT_EQ(i, s.size());
}
