/*
 * Keeps a smoothed frame time and, while the overlay is on, draws it with two buttons that step
 * the saved level. Update does the smoothing and the key toggle, OnGUI only reads the results, and
 * both buttons go through MoveLevel. The on/off state and the screenshot folder live in the
 * World's statics, so they outlast a component when a reload replaces it. The screenshot coroutine
 * uses the same path helpers and ends with the same reload.
 */
#include "game/tools/GameDebug.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/services/Services.h"
#include "game/frame/SceneID.h"
#include "game/frame/SceneMaster.h"
#include "game/persistence/Profile.h"
#include "game/run/Gameplay.h"

namespace {
GameDebugStatics& Statics() { return engine::World::Current().Statics<GameDebugStatics>(); }
}  // namespace

std::string GameDebug::FrameLabel(float seconds) {
  char buf[64];
  // The smoothed time is 0 until the first Update, so this test keeps the rate from dividing by
  // zero.
  if (seconds > 0)
    std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", seconds * 1000.0f, 1.0f / seconds);
  else
    std::snprintf(buf, sizeof buf, "%.1f ms (- fps)", 0.0);
  return buf;
}

std::string GameDebug::ScreenshotPath(int level) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "Screenshots/level_%03d.png", level);
  return buf;
}

bool GameDebug::OverlayOn() { return Statics().overlayOn; }
void GameDebug::SetOverlayOn(bool on) { Statics().overlayOn = on; }
void GameDebug::SetScreenshotFolder(std::string folder) { Statics().screenshotFolder = std::move(folder); }
std::string GameDebug::ScreenshotFolder() {
  const std::string& f = Statics().screenshotFolder;
  return f.empty() ? engine::World::Current().dataDir() : f;
}

// An authored debug flag turns on this component only; the shared state is written on a toggle.
void GameDebug::Awake() { debug = debug || OverlayOn(); }

void GameDebug::Update() {
  // Each frame moves a tenth of the way to the new sample: starting at 0 with steady 20 ms frames
  // it reads 2 ms, then 3.8 ms, and nears 20 ms over some dozens of frames.
  deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * SMOOTHING;
  if (engine::Input::GetKeyDown(engine::KeyCode::F3)) {
    debug = !debug;
    SetOverlayOn(debug);
  }
}

void GameDebug::OnGUI() {
  if (!debug) return;
  engine::World& world = engine::World::Current();
  engine::ImmediateGui& gui = world.services().gui();
  const int width = world.screen().width;
  const int height = world.screen().height;
  // Integer maths gives 2% of the height, rounded down: 1920 gives 38, used as both the label's
  // height and its font size.
  const int labelHeight = height * 2 / 100;
  const auto w = static_cast<float>(width), h = static_cast<float>(height);
  gui.Label({0, 0, w, static_cast<float>(labelHeight)}, FrameLabel(deltaTime), static_cast<float>(labelHeight),
            LABEL_COLOR);
  if (gui.Button({w - BUTTON_WIDTH, h - BUTTON_HEIGHT, BUTTON_WIDTH, BUTTON_HEIGHT}, "Next", BUTTON_FONT_SIZE))
    MoveLevel(1);
  if (gui.Button({0, h - BUTTON_HEIGHT, BUTTON_WIDTH, BUTTON_HEIGHT}, "Prev", BUTTON_FONT_SIZE)) MoveLevel(-1);
}

// Without a profile nothing happens, not even the reload.
void GameDebug::MoveLevel(int by) {
  Profile* profile = Profile::Instance();
  if (!profile) return;
  // Level templates are numbered from 1: "Prev" at level 1 keeps level 1.
  profile->SetLevel(std::max(1, profile->Level() + by));
  if (SceneMaster* scenes = SceneMaster::Instance()) scenes->ReloadScene(SceneID::Gameplay);
}

engine::Task GameDebug::IEAutoScreenshot() {
  co_await engine::EndOfFrame{};
  if (Gameplay* game = Gameplay::Instance()) game->Play();
  co_await engine::WaitForSeconds{SCREENSHOT_DELAY};
  Profile* profile = Profile::Instance();
  const int level = profile ? profile->Level() : 1;
  const std::filesystem::path file = std::filesystem::path(ScreenshotFolder()) / ScreenshotPath(level);
  std::error_code ec;
  // The error code overload does not throw, so the routine carries on to the capture even if the
  // folder could not be made.
  std::filesystem::create_directories(file.parent_path(), ec);
  engine::World::Current().services().screenCapture().CaptureToFile(file.string());
  // Counts from the level read before the capture, so a file numbered 7 leaves level 8 for the
  // next run.
  if (profile) profile->SetLevel(level + 1);
  // Lets the frame that asked for the capture finish before the reload replaces the screen.
  co_await engine::EndOfFrame{};
  if (SceneMaster* scenes = SceneMaster::Instance()) scenes->ReloadScene(SceneID::Gameplay);
}

void GameDebug::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  engine::Field(r, "debug", debug);
  engine::Field(r, "autoScreenshot", autoScreenshot);
}
