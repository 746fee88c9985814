// SdlBackend: runs a World in a desktop window (SDL2, OpenGL 3.3 core through libepoxy, the GL
// renderer, ImGui) and installs the desktop's services into it. The caller owns the World, which
// must outlive the backend; the backend owns the window, context and renderer and restores the
// recording services when destroyed. A frame: events, screen size, World::RunFrame (its update,
// then the swap that presents the frame before, then drawing this frame); the first frame after
// Open is presented at once, a later one by the next frame, Present or PaceFrame.
// The window's own input (unless scripted) includes the game controllers, plugged in or out at
// any time; losing focus mutes the sound and tells the World it is paused.
// This header is the backend's face to the app: it names no SDL, GL or ImGui type (what the
// backend holds of them lives in SdlBackend.cpp); the backend's other headers are its own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/sdl/FramePacer.h"
#include "engine/render/SplashCard.h"

namespace engine {

class World;
class Input;
class SdlGamepads;
namespace gl {
class GlRenderer;
}

struct SdlBackendOptions {
  int width = 540;  // window size in screen coordinates (portrait, like a phone)
  int height = 960;
  bool fullscreen = false;
  bool resizable = true;
  bool hidden = false;  // no visible window (tests)
  bool highDpi = true;  // the drawable may be larger than the window on high-DPI screens
  bool vsync = true;
  bool frameCap = true;  // pace to the World's target frame rate (60 when unset)
  // Multisample anti-aliasing samples (0: off); BLOBWAY_MSAA overrides. The live window of a
  // software renderer goes without unless overridden.
  int msaa = 4;
  bool windowInput = true;      // false: the window's input and focus events are ignored (scripted runs)
  bool audio = true;            // SDL audio output; false keeps the World's current audio device
  bool desktopServices = true;  // house ads and JSON-lines analytics
  bool prebakeText = true;      // make the common glyphs at start-up rather than on first use
  // The World's screen size stays as its config set it, whatever the window's (replays: the run
  // must see the recorded screen; the picture is drawn at the window's size).
  bool pinScreen = false;
  // Run(): every frame lasts this many seconds of game clock instead of the measured real time
  // (recorded sessions, so a replay re-simulates them exactly); 0: measured.
  double fixedFrameSeconds = 0;
  std::string title = "blobway";
  // Shown in the window as soon as the renderer can draw text, before the World's first frame.
  std::optional<SplashCard> splash;
};

class SdlBackend {
 public:
  static constexpr const char* MSAA_ENV = "BLOBWAY_MSAA";

  SdlBackend(World& world, SdlBackendOptions options);
  ~SdlBackend();
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Opens the window and the GL context, builds the renderer (showing the options' splash card
  // once it can) and the GUI, installs the services. False with error when there is no window or
  // no OpenGL 3.3 (the only fatal failure).
  bool Open(std::string& error);
  // Seconds from the start of Open to the splash card's presentation; negative without a card.
  double splashSeconds() const { return splashSeconds_; }

  // Handles the window's pending events; false once the window was asked to close.
  bool PumpEvents();

  // Where a frame's picture goes.
  enum class Output { Window, Offscreen, None };
  // One World frame of dt real seconds, drawn to the window, drawn offscreen at the drawable size
  // (read back into lastFrame()), or not drawn at all. A drawn frame is shown when the next
  // frame's update is done (a software rasteriser shades it meanwhile), or by Present.
  void RunFrame(double dt, Output output = Output::Window);
  // Shows the frame drawn last if it is not shown yet (the buffer swap); nothing otherwise.
  void Present();
  // World frames shown since Open (the splash is not one).
  int presentedFrames() const { return presentedFrames_; }
  // The World's frame number (Time::frameCount) of the frame shown last; 0 before the first.
  uint64_t lastPresentedFrame() const { return lastPresentedFrame_; }
  // The play loop: events, frames of the measured real time as FrameClock counts it (the first
  // frame's own duration is start-up, not game time), or of fixedFrameSeconds, pacing to
  // the World's target rate, until the window closes or the game asks to quit; then World::Quit.
  // afterFrame, if given, runs after every frame. Returns 0.
  int Run(const std::function<void()>& afterFrame = {});
  // Sleeps what is left of the frame at the World's target rate (60 when unset), if frameCap,
  // presenting the frame first when there is time left.
  void PaceFrame();

  // The pixels of the last Offscreen frame (row 0 at the top) and their size.
  const std::vector<uint8_t>& lastFrame() const { return lastFrame_; }
  int lastFrameWidth() const { return lastFrameWidth_; }
  int lastFrameHeight() const { return lastFrameHeight_; }

  // Switches the window to full screen (the desktop's size) or back; answers whether it is in
  // the mode asked now. The World's display-mode service calls it.
  bool SetFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  int drawableWidth() const { return drawableWidth_; }
  int drawableHeight() const { return drawableHeight_; }
  // What the last frame's scene pass drew: draw calls, triangles, hand-overs of the work to the
  // driver, parts of long meshes left out and parts of roads drawn coarser (benchmarks).
  struct DrawStats {
    int drawCalls = 0;
    int triangles = 0;
    int flushes = 0;
    int chunksCulled = 0;
    int chunksCoarser = 0;
  };
  DrawStats lastDrawStats() const;
  // The renderer itself, for the backend's own tests.
  gl::GlRenderer& renderer();
  // The GL driver's renderer string ("llvmpipe (LLVM 15.0.6, 256 bits)").
  const std::string& glRenderer() const { return glRenderer_; }
  // Seconds the last RunFrame spent drawing (the render callback plus the GUI), for benchmarks.
  double lastRenderSeconds() const { return lastRenderSeconds_; }
  // Seconds the last RunFrame spent presenting a picture (the buffer swap; the frame before's,
  // except for the first frame, which presents itself).
  double lastSwapSeconds() const { return lastSwapSeconds_; }

  // Pixels per inch the World reports for a drawable width: the window stands for a phone
  // screen, so the density scales with its width (1080 pixels across at 480 dpi).
  static float PhoneDensity(int drawableWidth);

 private:
  void UpdateSizes();
  void Render(Output output);
  void InstallServices();
  void RestoreServices();

  // The window, the GL context, the renderer and its targets, the GUI and the input mapper.
  struct Native;

  World& world_;
  SdlBackendOptions options_;
  std::unique_ptr<Native> native_;
  bool sdlVideo_ = false;
  bool guiReady_ = false;
  std::unique_ptr<SdlGamepads> gamepads_;  // the window's own input only
  bool sdlGamepads_ = false;
  FramePacer pacer_;
  int windowSamples_ = 0;
  std::unique_ptr<Input> ignoredInput_;  // takes the window's input in scripted runs
  std::vector<uint8_t> lastFrame_;
  int lastFrameWidth_ = 0;
  int lastFrameHeight_ = 0;
  int windowWidth_ = 0;
  int windowHeight_ = 0;
  int drawableWidth_ = 0;
  int drawableHeight_ = 0;
  bool fullscreen_ = false;
  bool focused_ = true;
  bool closeRequested_ = false;
  bool servicesInstalled_ = false;
  double lastRenderSeconds_ = 0;
  double lastSwapSeconds_ = 0;
  // The frame drawn but not shown yet: where it went and at what size.
  struct Pending {
    Output output;
    int width;
    int height;
    uint64_t frame;
  };
  std::optional<Pending> pending_;
  int presentedFrames_ = 0;
  uint64_t lastPresentedFrame_ = 0;
  double splashSeconds_ = -1;
  std::string glRenderer_;
};

}  // namespace engine
