#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/tools/GameStart.h"
#include "tests/game/meta/MetaFlow.h"

using metatest::MetaGame;

namespace {

bool SameColor(const engine::Color& a, const engine::Color& b) {
  return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
         std::abs(a.a - b.a) < 1e-4f;
}

}  // namespace

// The splash stands for the start-up overlay until the game's first frame: a player's first
// start sees the overlay take its place, so its background and each of its lines must be the
// overlay's own, at the overlay's place and size (an edit of the overlay shows up here).
TEST(GameSplash, ShowsTheStartUpOverlaysBackgroundAndItsLinesWhereTheOverlayPutsThem) {
  MetaGame g;
  HomeScene* home = g.WaitFor<HomeScene>();
  ASSERT_NE(home, nullptr);
  engine::GameObject* overlay = home->LoadingScreenStart.Get();
  ASSERT_NE(overlay, nullptr);
  const engine::SplashCard card = GameSplash();
  const auto* backdrop = overlay->GetComponent<engine::Image>();
  ASSERT_NE(backdrop, nullptr);
  EXPECT_TRUE(SameColor(card.background, backdrop->color()));

  ASSERT_FALSE(card.lines.empty());
  for (const engine::SplashLine& line : card.lines) {
    SCOPED_TRACE(line.text);
    const engine::Text* shown = nullptr;
    for (size_t i = 0; i < overlay->childCount() && !shown; ++i) {
      const auto* t = overlay->child(i).GetComponent<engine::Text>();
      if (t && t->text() == line.text) shown = t;
    }
    ASSERT_NE(shown, nullptr) << "no line of the overlay reads so";
    EXPECT_EQ(static_cast<float>(shown->fontSize()), line.fontSize);
    EXPECT_TRUE(SameColor(shown->color(), line.color));
    EXPECT_EQ(shown->fontStyle() == engine::FontStyle::Bold, line.bold);
    EXPECT_EQ(shown->alignment(), engine::TextAnchor::MiddleCenter);
    const auto* rt = shown->gameObject().GetComponent<engine::RectTransform>();
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->anchorMin(), engine::Vec2(0.5f));
    EXPECT_EQ(rt->anchorMax(), engine::Vec2(0.5f));
    EXPECT_EQ(rt->anchoredPosition(), line.center);
    EXPECT_EQ(rt->sizeDelta(), line.size);
  }
}
