// RenderHarness: a headless-style World drawn by the real GL renderer into an offscreen frame
// of a chosen size (a hidden SDL window holds the context), with pixel reads in screen
// coordinates (origin bottom-left, as the engine's screen). Set BLOBWAY_TEST_PNG_DIR to keep
// each test's frame as a PNG for a look.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "DisplayFixture.h"
#include "engine/backend/sdl/GlRenderer.h"
#include "engine/backend/sdl/PngWriter.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace sdltest {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

inline engine::WorldConfig ScreenConfig(int w, int h) {
  engine::WorldConfig c;
  c.screen.width = w;
  c.screen.height = h;
  return c;
}

// A hidden window of exactly w x h pixels (neither resizable nor high-DPI), no vsync, the
// window's own input ignored, no sound.
inline engine::SdlBackendOptions HiddenWindow(int w, int h) {
  return {.width = w,
          .height = h,
          .resizable = false,
          .hidden = true,
          .highDpi = false,
          .vsync = false,
          .windowInput = false,
          .audio = false};
}

class RenderHarness {
 public:
  RenderHarness(int width, int height) : world(ScreenConfig(width, height)) { world.scenes().CreateScene("Test"); }

  // Opens the hidden window (showing splash in it first, when given); false (with a test
  // failure) when it cannot.
  bool Open(int msaa = 0, std::optional<engine::SplashCard> splash = std::nullopt) {
    engine::SdlBackendOptions o = HiddenWindow(world.screen().width, world.screen().height);
    o.msaa = msaa;
    o.splash = std::move(splash);
    o.desktopServices = false;
    o.prebakeText = false;
    backend = std::make_unique<engine::SdlBackend>(world, o);
    std::string error;
    if (!backend->Open(error)) {
      ADD_FAILURE() << error;
      return false;
    }
    return true;
  }

  // Runs one frame and draws it offscreen.
  void Frame() {
    backend->PumpEvents();
    backend->RunFrame(1.0 / 60.0, engine::SdlBackend::Output::Offscreen);
    if (const char* dir = std::getenv("BLOBWAY_TEST_PNG_DIR")) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      std::string name = std::string(dir) + "/" + info->test_suite_name() + "." + info->name() + ".png";
      std::string error;
      engine::gl::WritePng(name, width(), height(), backend->lastFrame(), error);
    }
  }

  int width() const { return backend->lastFrameWidth(); }
  int height() const { return backend->lastFrameHeight(); }
  // The pixel at screen (x, y), origin bottom-left.
  Rgb At(int x, int y) const {
    const auto& px = backend->lastFrame();
    size_t i = (static_cast<size_t>(height() - 1 - y) * static_cast<size_t>(width()) + static_cast<size_t>(x)) * 4;
    return {px[i], px[i + 1], px[i + 2]};
  }

  engine::World world;
  std::unique_ptr<engine::SdlBackend> backend;
};

inline bool Near(Rgb a, Rgb b, int tolerance = 6) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline Rgb ToRgb(const engine::Color& c) {
  auto q = [](float v) { return static_cast<int>(std::lround(v * 255.0f)); };
  return {q(c.r), q(c.g), q(c.b)};
}

}  // namespace sdltest
