#include <gtest/gtest.h>

#include <imgui.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "RenderHarness.h"
#include "engine/audio/AudioClip.h"
#include "engine/backend/sdl/GlMeshCache.h"
#include "engine/backend/sdl/PngWriter.h"
#include "engine/backend/sdl/SdlAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitive.h"
#include "engine/render/Texture2D.h"
#include "engine/services/Services.h"

using namespace engine;
using namespace sdltest;

namespace {

class BackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DISPLAY();
    ASSERT_TRUE(h.Open());
    Camera& cam = h.world.CreateObject("Camera").AddComponent<Camera>();
    cam.clearFlags = CameraClearFlags::SolidColor;
    cam.backgroundColor = {0, 0, 0, 1};
    cam.transform().SetPosition({0, 0, -10});
  }
  RenderHarness h{270, 480};
};

// Draws one ImGui window filled white in its OnGUI.
struct GuiPanel : Component {
  ENGINE_COMPONENT(GuiPanel)
 public:
  void OnGUI() override {
    ImGui::SetNextWindowPos(ImVec2(10, 10));
    ImGui::SetNextWindowSize(ImVec2(100, 100));
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(1, 1, 1, 1));
    ImGui::Begin("Developer", nullptr, ImGuiWindowFlags_NoDecoration);
    ImGui::Text("level 1");
    ImGui::End();
    ImGui::PopStyleColor();
  }
};

}  // namespace

TEST_F(BackendTest, OnGuiPanelsAreDrawnOverTheGame) {
  h.Frame();
  EXPECT_TRUE(Near(h.At(60, 480 - 60), {0, 0, 0}));
  h.world.CreateObject("Overlay").AddComponent<GuiPanel>();
  h.Frame();
  h.Frame();  // ImGui lays a new window out on its first frame
  EXPECT_TRUE(Near(h.At(60, 480 - 60), {255, 255, 255})) << h.At(60, 480 - 60);
  EXPECT_TRUE(Near(h.At(200, 480 - 200), {0, 0, 0}));
}

TEST_F(BackendTest, ToastsShowAsADarkPillWithTheirTextNearTheBottom) {
  h.world.services().toast().Show("No internet connection");
  h.Frame();  // the fade starts now
  h.world.RunSeconds(0.5);
  h.Frame();
  // The pill spans most of the width about a sixth up from the bottom; the text is white on it.
  int dark = 0, white = 0;
  for (int y = 60; y < 120; ++y)
    for (int x = 40; x < 230; ++x) {
      Rgb c = h.At(x, y);
      if (c.r < 40 && c.g < 40 && c.b < 50 && (c.r + c.g + c.b) > 3) ++dark;
      if (c.r > 200 && c.g > 200 && c.b > 200) ++white;
    }
  EXPECT_GT(dark, 2000);
  EXPECT_GT(white, 100);
}

TEST_F(BackendTest, AMeshIsUploadedOnceAndAgainOnlyWhenItChanges) {
  auto mat = std::make_unique<Material>();
  mat->lit = false;
  GameObject& cube = h.world.CreateObject("Cube");
  cube.AddComponent<Primitive>();
  cube.GetComponent<MeshRenderer>()->SetSharedMaterial(h.world.resources().Adopt(std::move(mat)));
  gl::GlMeshCache& cache = h.backend->renderer().meshCache();
  const uint64_t before = cache.uploads();
  h.Frame();
  h.Frame();
  h.Frame();
  EXPECT_EQ(cache.uploads(), before + 1);
  Mesh* mesh = cube.GetComponent<MeshFilter>()->mesh();
  mesh->vertices[0] += Vec3(0.01f);
  mesh->MarkChanged();
  h.Frame();
  EXPECT_EQ(cache.uploads(), before + 2);
}

TEST_F(BackendTest, ScreenCapturesWriteTheNextRenderedFrame) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("blobway-capture-" + std::to_string(::getpid()) + ".png")).string();
  h.world.services().screenCapture().CaptureToFile(path);
  EXPECT_FALSE(std::filesystem::exists(path));
  h.Frame();
  ASSERT_TRUE(std::filesystem::exists(path));
  Texture2D png;
  std::string error;
  ASSERT_TRUE(png.LoadPng(path, error)) << error;
  EXPECT_EQ(png.width(), 270);
  EXPECT_EQ(png.height(), 480);
  std::filesystem::remove(path);
}

// A frame is shown once its next frame is updated and collected, so the frame before is
// presented in the middle of a frame: after each step the window must show the latest frame
// whose drawing was complete, each frame shown exactly once and none skipped.
TEST_F(BackendTest, EachDrawnFrameIsPresentedOnceAndInOrder) {
  enum class Step { Window, Offscreen, Headless, Present };
  struct Case {
    Step step;
    int presented;  // World frames presented after the step
    int shown;      // the frame the window shows then (counting the steps that run a frame from 1)
  };
  // Frame 1 is the first and shown at once; frame 2 waits for frame 3's drawing; a frame that
  // draws nothing shows the one before; Present shows the pending frame and then nothing more.
  const Case cases[] = {
      {Step::Window, 1, 1},   {Step::Window, 1, 1},    {Step::Window, 2, 2}, {Step::Offscreen, 3, 3},
      {Step::Headless, 4, 4}, {Step::Present, 4, 4},   {Step::Window, 4, 4}, {Step::Present, 5, 6},
      {Step::Present, 5, 6},  {Step::Offscreen, 5, 6}, {Step::Window, 6, 7},
  };
  std::vector<uint64_t> worldFrame{0};  // the World's frame number of each frame run
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "after step " << (&c - cases));
    switch (c.step) {
      case Step::Window:
        h.backend->RunFrame(1.0 / 60.0);
        break;
      case Step::Offscreen:
        h.backend->RunFrame(1.0 / 60.0, SdlBackend::Output::Offscreen);
        break;
      case Step::Headless:
        h.backend->RunFrame(1.0 / 60.0, SdlBackend::Output::None);
        break;
      case Step::Present:
        h.backend->Present();
        break;
    }
    if (c.step != Step::Present) worldFrame.push_back(h.world.time().frameCount);
    EXPECT_EQ(h.backend->presentedFrames(), c.presented);
    EXPECT_EQ(h.backend->lastPresentedFrame(), worldFrame[static_cast<size_t>(c.shown)]);
  }
}

TEST(SdlAudioDevice, PlayedClipsReachTheSoundOutputMixedTogether) {
  // SDL's file-writing driver stands in for a sound card: what the device plays lands in a file.
  const std::string file =
      (std::filesystem::temp_directory_path() / ("blobway-audio-" + std::to_string(::getpid()) + ".raw")).string();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);
  World world;
  {
    SdlAudioDevice device;
    unsetenv("SDL_AUDIODRIVER");
    if (!device.open()) GTEST_SKIP() << "SDL's disk audio driver is not available";
    AudioClip a(std::vector<float>(4800, 0.25f), 1, 48000);  // 0.1 s
    AudioClip b(std::vector<float>(2400, 0.5f), 1, 48000);
    device.PlayOneShot(a, 1.0f);
    device.PlayOneShot(b, 0.5f);
    for (int i = 0; i < 100 && device.mixer().activeVoices() > 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(device.mixer().activeVoices(), 0u);
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<float> out;
  float v;
  while (in.read(reinterpret_cast<char*>(&v), sizeof v)) out.push_back(v);
  std::filesystem::remove(file);
  // Somewhere in the stream: both together (0.25 + 0.5 x 0.5), then the long one alone.
  int both = 0, alone = 0;
  for (float s : out) {
    if (std::abs(s - 0.5f) < 1e-4f) ++both;
    if (std::abs(s - 0.25f) < 1e-4f) ++alone;
  }
  EXPECT_GE(both, 2 * 2400 - 4);
  EXPECT_GE(alone, 2 * 2400 - 4);
}
