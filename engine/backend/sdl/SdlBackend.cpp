#include "engine/backend/sdl/SdlBackend.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <future>

#include "engine/backend/sdl/BakedGlyphs.h"
#include "engine/backend/sdl/DesktopUrlOpener.h"
#include "engine/backend/sdl/FontLibrary.h"
#include "engine/backend/sdl/GlRenderTarget.h"
#include "engine/backend/sdl/GlRenderer.h"
#include "engine/backend/sdl/ImGuiImmediateGui.h"
#include "engine/backend/sdl/ImGuiLayer.h"
#include "engine/backend/sdl/OverlayToastService.h"
#include "engine/backend/sdl/PngWriter.h"
#include "engine/backend/sdl/SdlAudioDevice.h"
#include "engine/backend/sdl/SdlGamepads.h"
#include "engine/backend/sdl/SdlInputMapper.h"
#include "engine/backend/sdl/SdlScreenCapture.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Resources.h"
#include "engine/services/DesktopServices.h"
#include "engine/services/RecordingAudioDevice.h"
#include "engine/services/RecordingDisplayMode.h"
#include "engine/services/RecordingHaptics.h"
#include "engine/services/RecordingScreenCapture.h"
#include "engine/services/RecordingToast.h"
#include "engine/services/RecordingUrlOpener.h"
#include "engine/services/Services.h"

namespace engine {

struct SdlBackend::Native {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<gl::GlRenderer> renderer;
  ImGuiLayer gui;
  SdlInputMapper mapper;
  std::unique_ptr<gl::GlRenderTarget> offscreen;     // Offscreen frames
  std::unique_ptr<gl::GlRenderTarget> windowTarget;  // anti-aliased window frames, resolved at the swap
};

namespace {

double Seconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// The window's full-screen switch as the World's display-mode service.
class WindowDisplayMode final : public DisplayMode {
 public:
  explicit WindowDisplayMode(SdlBackend& backend) : backend_(backend) {}
  bool fullscreen() const override { return backend_.fullscreen(); }
  bool SetFullscreen(bool on) override { return backend_.SetFullscreen(on); }

 private:
  SdlBackend& backend_;
};

// Haptic pulses as rumble on the connected game controllers (nothing without one).
class GamepadHaptics final : public Haptics {
 public:
  explicit GamepadHaptics(SdlGamepads& pads) : pads_(pads) {}
  void Play(HapticPulse pulse) override { pads_.Rumble(pulse); }

 private:
  SdlGamepads& pads_;
};

}  // namespace

float SdlBackend::PhoneDensity(int drawableWidth) {
  return 480.0f * static_cast<float>(std::max(1, drawableWidth)) / 1080.0f;
}

SdlBackend::SdlBackend(World& world, SdlBackendOptions options)
    : world_(world), options_(std::move(options)), native_(std::make_unique<Native>()) {}

gl::GlRenderer& SdlBackend::renderer() { return *native_->renderer; }

SdlBackend::DrawStats SdlBackend::lastDrawStats() const {
  if (!native_->renderer) return {};
  const gl::SceneStats& s = native_->renderer->sceneStats();
  return {.drawCalls = s.drawCalls,
          .triangles = s.triangles,
          .flushes = s.flushes,
          .chunksCulled = s.chunksCulled,
          .chunksCoarser = s.chunksCoarser};
}

SdlBackend::~SdlBackend() {
  RestoreServices();
  if (native_->context) {
    SDL_GL_MakeCurrent(native_->window, native_->context);
    native_->gui.Shutdown();
    native_->renderer.reset();
    native_->offscreen.reset();
    native_->windowTarget.reset();
    SDL_GL_DeleteContext(native_->context);
  }
  if (native_->window) SDL_DestroyWindow(native_->window);
  gamepads_.reset();
  if (sdlGamepads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlBackend::Open(std::string& error) {
  const double openStart = Seconds();
  // The fonts and their glyphs need no window: they are read on a helper thread while the window
  // and the GL driver open, which take far longer. What it logs is written here once it is done.
  struct Fonts {
    std::unique_ptr<gl::FontLibrary> library;
    std::vector<LogLine> log;
  };
  std::future<Fonts> fonts =
      std::async(std::launch::async | std::launch::deferred,
                 [prebake = options_.prebakeText,
                  baked = world_.resources().FindFile(gl::baked_glyphs::ASSET_PATH, gl::baked_glyphs::EXTENSION)] {
                   LogHold hold;
                   Fonts made{std::make_unique<gl::FontLibrary>(), {}};
                   if (prebake) made.library->Prebake(baked);
                   made.log = hold.Take();
                   return made;
                 });
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error =
        std::string("cannot open a window: ") + SDL_GetError() + " (is there a display? DISPLAY or WAYLAND_DISPLAY)";
    return false;
  }
  sdlVideo_ = true;
  // Without a display SDL falls back to drawing nowhere; that serves scripted runs (pictures are
  // read back), but a game for a person to play needs a window they can see.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (options_.windowInput && !options_.hidden && (driver == "offscreen" || driver == "dummy")) {
    error = "cannot open a window: no display (set DISPLAY or WAYLAND_DISPLAY, or run under Xvfb)";
    return false;
  }
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");

  bool samplesForced = false;
  if (const char* env = std::getenv(MSAA_ENV); env && *env) {
    char* end = nullptr;
    long v = std::strtol(env, &end, 10);
    if (*end == '\0' && v >= 0 && v <= 16) {
      options_.msaa = static_cast<int>(v);
      samplesForced = true;
    } else {
      Log::Warning(std::string("window: ") + MSAA_ENV + "='" + env + "' is not a sample count from 0 to 16; ignored");
    }
  }
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (options_.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options_.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options_.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

  // OpenGL 3.3 core. The window's own framebuffer is single-sampled: anti-aliased frames are
  // drawn into a multisampled offscreen target and resolved into it, so the sample count can
  // follow the driver found.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // Nothing uses a stencil: without one the rasteriser writes depth without keeping other bits.
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  native_->window = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     std::max(1, options_.width), std::max(1, options_.height), flags);
  if (native_->window) native_->context = SDL_GL_CreateContext(native_->window);
  if (!native_->window || !native_->context) {
    error = std::string("cannot create an OpenGL 3.3 core window: ") + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(native_->window, native_->context);
  if (epoxy_gl_version() < 33) {
    error = "the OpenGL driver offers version " + std::to_string(epoxy_gl_version() / 10) + "." +
            std::to_string(epoxy_gl_version() % 10) + "; blobway needs 3.3";
    return false;
  }
  const GLubyte* name = glGetString(GL_RENDERER);
  glRenderer_ = name ? reinterpret_cast<const char*>(name) : "unknown renderer";
  // A software rasteriser pays for every sample on the CPU: the live window goes without
  // multisampling there (screenshots keep it) unless BLOBWAY_MSAA asks otherwise.
  const bool software = glRenderer_.find("llvmpipe") != std::string::npos ||
                        glRenderer_.find("softpipe") != std::string::npos ||
                        glRenderer_.find("Software Rasterizer") != std::string::npos;
  windowSamples_ = software && !samplesForced ? 0 : options_.msaa;
  if (options_.vsync) {
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);  // adaptive when offered
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  fullscreen_ = options_.fullscreen;

  Fonts made = fonts.get();
  LogHold::Write(made.log);
  native_->renderer = std::make_unique<gl::GlRenderer>(std::move(made.library));
  UpdateSizes();
  // The splash goes up as soon as text can be drawn; the 3D pass's shaders are built behind it.
  bool built = native_->renderer->InitInterface();
  if (options_.splash) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    native_->renderer->DrawSplash(*options_.splash, drawableWidth_, drawableHeight_);
    SDL_GL_SwapWindow(native_->window);
    splashSeconds_ = Seconds() - openStart;
  }
  built = native_->renderer->InitScene() && built;
  if (!built) {
    error = "the OpenGL driver cannot build the game's shaders (see the log above)";
    return false;
  }
  // Game controllers are the player's own input: scripted runs go without. Pads already plugged
  // in arrive as plug-in events, like the ones plugged in later. Without the subsystem the game
  // plays with mouse, touch and keys.
  if (options_.windowInput) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
      sdlGamepads_ = true;
      gamepads_ = std::make_unique<SdlGamepads>();
    } else {
      Log::Warning(std::string("gamepad: controllers are not available (") + SDL_GetError() + ")");
    }
  }
  guiReady_ =
      native_->gui.Init(native_->window, native_->context, std::max(1.0f, static_cast<float>(drawableWidth_) / 540.0f));
  InstallServices();
  Log::Info("window: " + std::to_string(drawableWidth_) + "x" + std::to_string(drawableHeight_) + " pixels (" + driver +
            "), " + glRenderer_ +
            (windowSamples_ > 1 ? ", " + std::to_string(windowSamples_) + "x anti-aliasing" : ""));
  return true;
}

void SdlBackend::InstallServices() {
  Services& s = world_.services();
  if (options_.desktopServices) InstallDesktopServices(world_);
  if (options_.audio) s.SetAudio(std::make_unique<SdlAudioDevice>());
  World* w = &world_;
  s.SetToast(std::make_unique<gl::OverlayToastService>([w] { return w->time().realtimeSinceStartup; }));
  s.SetUrlOpener(std::make_unique<DesktopUrlOpener>());
  s.SetScreenCapture(std::make_unique<SdlScreenCapture>());
  s.SetGui(std::make_unique<ImGuiImmediateGui>());
  s.SetDisplay(std::make_unique<WindowDisplayMode>(*this));
  if (gamepads_) s.SetHaptics(std::make_unique<GamepadHaptics>(*gamepads_));
  servicesInstalled_ = true;
}

void SdlBackend::RestoreServices() {
  if (!servicesInstalled_) return;
  Services& s = world_.services();
  if (options_.audio) s.SetAudio(std::make_unique<RecordingAudioDevice>());
  s.SetToast(std::make_unique<RecordingToast>());
  s.SetUrlOpener(std::make_unique<RecordingUrlOpener>());
  s.SetScreenCapture(std::make_unique<RecordingScreenCapture>());
  s.SetGui(std::make_unique<RecordingImmediateGui>());
  s.SetDisplay(std::make_unique<RecordingDisplayMode>());
  if (gamepads_) s.SetHaptics(std::make_unique<RecordingHaptics>());
  servicesInstalled_ = false;
}

void SdlBackend::UpdateSizes() {
  SDL_GetWindowSize(native_->window, &windowWidth_, &windowHeight_);
  SDL_GL_GetDrawableSize(native_->window, &drawableWidth_, &drawableHeight_);
  drawableWidth_ = std::max(1, drawableWidth_);
  drawableHeight_ = std::max(1, drawableHeight_);
  native_->mapper.SetSizes(windowWidth_, windowHeight_, drawableWidth_, drawableHeight_);
}

bool SdlBackend::SetFullscreen(bool on) {
  if (!native_->window) return false;
  if (on == fullscreen_) return true;
  // A scripted window (screenshots, benchmarks) keeps the size it was asked for.
  if (!options_.windowInput) return false;
  if (SDL_SetWindowFullscreen(native_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    fullscreen_ = on;
  else
    Log::Warning(std::string("window: cannot switch full screen ") + (on ? "on" : "off") + " (" + SDL_GetError() + ")");
  UpdateSizes();
  return fullscreen_ == on;
}

bool SdlBackend::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    const bool live = options_.windowInput;
    if (live && guiReady_) native_->mapper.SetPointerCaptured(native_->gui.ProcessEvent(e));
    // Scripted runs read the window's events into a throw-away input, so a stray mouse or key
    // cannot change the run; closing the window still ends it.
    if (!live && !ignoredInput_) ignoredInput_ = std::make_unique<Input>();
    Input& in = live ? world_.input() : *ignoredInput_;
    if (gamepads_ && gamepads_->Apply(e, in)) continue;
    switch (native_->mapper.Apply(e, in)) {
      case SdlInputMapper::Action::Quit:
        closeRequested_ = true;
        break;
      case SdlInputMapper::Action::FocusLost:
        if (live && focused_) {
          focused_ = false;
          world_.services().audio().SetMuted(true);
          world_.SendApplicationPause(true);
        }
        break;
      case SdlInputMapper::Action::FocusGained:
        if (live && !focused_) {
          focused_ = true;
          world_.services().audio().SetMuted(false);
          world_.SendApplicationPause(false);
        }
        break;
      case SdlInputMapper::Action::Resized:
        UpdateSizes();
        break;
      case SdlInputMapper::Action::ToggleFullscreen:
        if (live) SetFullscreen(!fullscreen_);
        break;
      case SdlInputMapper::Action::None:
        break;
    }
    if (!live) ignoredInput_->EndFrame();
  }
  return !closeRequested_;
}

void SdlBackend::RunFrame(double dt, Output output) {
  UpdateSizes();
  ScreenInfo& screen = world_.screen();
  const float dpi = PhoneDensity(drawableWidth_);
  if (!options_.pinScreen &&
      (screen.width != drawableWidth_ || screen.height != drawableHeight_ || screen.dpi != dpi)) {
    // The World hears of the new size as of an input, so a recording keeps it.
    world_.input().ReportFeed(
        {.kind = InputFeed::Kind::Screen, .a = drawableWidth_, .b = drawableHeight_, .position = Vec2(dpi, 0.0f)});
    screen.width = drawableWidth_;
    screen.height = drawableHeight_;
    screen.dpi = dpi;
  }
  lastRenderSeconds_ = 0;
  lastSwapSeconds_ = 0;
  if (output == Output::None) {
    world_.RunFrame(dt);
    Present();
    return;
  }
  // Render presents the frame before once this one's update is done (and it is collected).
  world_.RunFrame(dt, [this, output] { Render(output); });
  pending_ = Pending{output, drawableWidth_, drawableHeight_, world_.time().frameCount};
  // The first frame is shown at once: it ends the start-up.
  if (presentedFrames_ == 0) Present();
}

void SdlBackend::Present() {
  if (!pending_) return;
  const double swapStart = Seconds();
  const Pending& p = *pending_;
  gl::GlRenderTarget* shown = p.output == Output::Offscreen ? native_->offscreen.get() : native_->windowTarget.get();
  if (shown && shown->width() == p.width && shown->height() == p.height) shown->BlitToWindow(p.width, p.height);
  SDL_GL_SwapWindow(native_->window);
  lastPresentedFrame_ = p.frame;
  pending_.reset();
  ++presentedFrames_;
  lastSwapSeconds_ = Seconds() - swapStart;
}

void SdlBackend::Render(Output output) {
  const double start = Seconds();
  const int w = drawableWidth_, h = drawableHeight_;
  // Offscreen frames, and window frames with anti-aliasing, go to a target of the drawable's size.
  std::unique_ptr<gl::GlRenderTarget>& target =
      output == Output::Offscreen ? native_->offscreen : native_->windowTarget;
  const int samples = output == Output::Offscreen ? options_.msaa : windowSamples_;
  const bool toTarget = output == Output::Offscreen || samples > 1;
  if (toTarget) {
    if (!target) target = std::make_unique<gl::GlRenderTarget>();
    if (target->width() != w || target->height() != h) {
      // The frame before may be in this target: it is shown before the target is made anew.
      Present();
      std::string error;
      if (!target->Create(w, h, samples, error) && !target->Create(w, h, 0, error)) {
        Log::Error("render: " + error);
        target.reset();
        return;
      }
    }
  }
  native_->renderer->SetToasts(dynamic_cast<gl::OverlayToastService*>(&world_.services().toast()));
  // The frame before is presented once this one is collected and laid out: until then a software
  // rasteriser shades its last pixels on its own threads, and this frame's update, collection and
  // layout run meanwhile instead of after the swap.
  native_->renderer->Render(world_, w, h, [&] {
    Present();
    if (toTarget)
      target->Bind();
    else
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
  });
  if (guiReady_) native_->gui.Frame(world_);

  auto* capture = dynamic_cast<SdlScreenCapture*>(&world_.services().screenCapture());
  if (output == Output::Offscreen) {
    native_->offscreen->ReadPixels(lastFrame_);
    lastFrameWidth_ = w;
    lastFrameHeight_ = h;
    if (capture && capture->pending()) capture->Complete(lastFrame_, w, h);
  } else if (capture && capture->pending()) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    if (native_->windowTarget && samples > 1) {
      native_->windowTarget->ReadPixels(rgba);
    } else {
      glReadBuffer(GL_BACK);
      glPixelStorei(GL_PACK_ALIGNMENT, 4);
      glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
      gl::FlipRows(rgba, w, h);
      for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    }
    capture->Complete(rgba, w, h);
  }
  // The shading threads start on what is left (the interface) while the next frame updates.
  glFlush();
  // Drawing only: the swap of the frame before, made in the middle, counts as presenting.
  lastRenderSeconds_ = Seconds() - start - lastSwapSeconds_;
}

void SdlBackend::PaceFrame() {
  if (!options_.frameCap) return;
  const int target = world_.time().targetFrameRate;
  pacer_.SetTargetRate(target > 0 ? target : 60);
  const double now = Seconds();
  const double wait = pacer_.SleepAfterFrame(now);
  if (wait < 0.001) return;
  // A frame that leaves time to spare is shown before the wait, not after it.
  Present();
  const double left = now + wait - Seconds();
  if (left >= 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
}

int SdlBackend::Run(const std::function<void()>& afterFrame) {
  FrameClock clock;
  while (PumpEvents()) {
    double dt = clock.FrameStarts(Seconds());
    if (options_.fixedFrameSeconds > 0) dt = options_.fixedFrameSeconds;
    RunFrame(dt);
    clock.FrameEnded(Seconds());
    if (afterFrame) afterFrame();
    if (world_.quitRequested()) break;
    PaceFrame();
  }
  Present();
  world_.Quit();
  return 0;
}

}  // namespace engine
