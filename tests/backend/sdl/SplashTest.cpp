#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "RenderHarness.h"
#include "engine/backend/sdl/GlRenderTarget.h"
#include "engine/core/GameObject.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitive.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace sdltest;

namespace {

// A card with a bold title, a see-through line below the centre and a small line off to the left.
SplashCard Card() {
  SplashCard card;
  card.background = {0.13f, 0.15f, 0.38f, 1.0f};
  card.lines = {
      {.text = "BLOBWAY",
       .fontSize = 170,
       .center = {0, 130},
       .size = {1000, 200},
       .color = {1, 0.84f, 0.25f, 1},
       .bold = true},
      {.text = "Run, grow", .fontSize = 50, .center = {0, -300}, .size = {700, 80}, .color = {1, 1, 1, 0.8f}},
      {.text = "left", .fontSize = 60, .center = {-300, -700}, .size = {300, 100}, .color = {0.2f, 1, 0.4f, 1}},
  };
  return card;
}

void SolidCamera(World& world, Color background) {
  Camera& cam = world.CreateObject("Camera").AddComponent<Camera>();
  cam.clearFlags = CameraClearFlags::SolidColor;
  cam.backgroundColor = background;
}

// Each of the card's lines as a Text of a default Canvas, as the game's screens place text.
GameObject& CanvasOfLines(World& world, const SplashCard& card) {
  GameObject& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  for (const SplashLine& line : card.lines) {
    GameObject& g = world.CreateObject(line.text, &canvas.transform());
    auto& rt = g.AddComponent<RectTransform>();
    rt.SetSizeDelta(line.size);
    rt.SetAnchoredPosition(line.center);
    Text& t = g.AddComponent<Text>();
    t.SetText(line.text);
    t.SetFontSize(static_cast<int>(line.fontSize));
    t.SetColor(line.color);
    t.SetFontStyle(line.bold ? FontStyle::Bold : FontStyle::Normal);
  }
  return canvas;
}

int Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t pixel) {
  int most = 0;
  for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(a[pixel * 4 + c] - b[pixel * 4 + c]));
  return most;
}

}  // namespace

// The splash lays its lines out as a Canvas lays out Texts of the same size, place and colour, at
// every window shape: the game's start-up overlay can take its place without a jump.
TEST(Splash, PutsItsLinesWhereACanvasPutsTheSameTextsAtEveryWindowShape) {
  REQUIRE_DISPLAY();
  const SplashCard card = Card();
  struct Shape {
    int width, height;
  };
  for (Shape s : {Shape{270, 480}, Shape{540, 960}, Shape{600, 400}}) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    RenderHarness h(s.width, s.height);
    ASSERT_TRUE(h.Open());
    SolidCamera(h.world, card.background);
    CanvasOfLines(h.world, card);
    h.Frame();
    const std::vector<uint8_t> texts = h.backend->lastFrame();

    gl::GlRenderTarget target;
    std::string error;
    ASSERT_TRUE(target.Create(s.width, s.height, 0, error)) << error;
    target.Bind();
    h.backend->renderer().DrawSplash(card, s.width, s.height);
    std::vector<uint8_t> splash;
    target.ReadPixels(splash);
    ASSERT_EQ(splash.size(), texts.size());

    const size_t pixels = splash.size() / 4;
    size_t ink = 0, off = 0;
    const Rgb back = ToRgb(card.background);
    for (size_t i = 0; i < pixels; ++i) {
      if (!Near({splash[i * 4], splash[i * 4 + 1], splash[i * 4 + 2]}, back, 30)) ++ink;
      if (Difference(splash, texts, i) > 8) ++off;
    }
    EXPECT_GT(ink, pixels / 100) << "the lines are drawn";
    EXPECT_LE(off, pixels / 2000) << "pixels unlike the Canvas's text";
  }
}

// Drawing the splash leaves the GL state as the frames expect it: the first frame after it is the
// frame a window without a splash draws, to the byte.
TEST(Splash, LeavesNoTraceInTheFirstFrame) {
  REQUIRE_DISPLAY();
  std::vector<uint8_t> frames[2];
  for (int withSplash = 0; withSplash < 2; ++withSplash) {
    RenderHarness h(160, 240);
    ASSERT_TRUE(h.Open(0, withSplash ? std::optional<SplashCard>(Card()) : std::nullopt));
    Camera& cam = h.world.CreateObject("Camera").AddComponent<Camera>();
    cam.transform().SetPosition({0, 0, -10});
    cam.clearFlags = CameraClearFlags::SolidColor;
    cam.backgroundColor = {0.1f, 0.1f, 0.1f, 1};
    auto material = std::make_unique<Material>();
    material->color = {0.9f, 0.3f, 0.2f, 1};
    material->lit = true;
    GameObject& cube = h.world.CreateObject("Cube");
    cube.transform().SetRotation(Euler(20, 30, 0));
    auto& p = cube.AddComponent<Primitive>();
    p.shape = PrimitiveShape::RoundedBox;
    p.Rebuild();
    cube.GetComponent<MeshRenderer>()->SetSharedMaterial(h.world.resources().Adopt(std::move(material)));
    SplashCard lines;
    lines.lines = {{.text = "Level 3", .fontSize = 120, .center = {0, -600}, .size = {800, 200}}};
    GameObject& canvas = CanvasOfLines(h.world, lines);
    GameObject& panel = h.world.CreateObject("Panel", &canvas.transform());
    panel.AddComponent<RectTransform>().SetSizeDelta({500, 300});
    Image& image = panel.AddComponent<Image>();
    image.SetColor({0, 0.6f, 1, 0.7f});
    image.SetCornerRadius(60);
    h.Frame();
    frames[withSplash] = h.backend->lastFrame();
  }
  EXPECT_TRUE(frames[0] == frames[1]);
}
