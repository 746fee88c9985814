#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "RenderHarness.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/meta/HomeScene.h"
#include "game/persistence/Profile.h"
#include "game/player/Blob.h"
#include "game/player/Character.h"
#include "game/player/SkinModel.h"
#include "game/run/Gameplay.h"
#include "game/run/StartControl.h"
#include "game/tools/AutoPilot.h"
#include "game/track/Level.h"
#include "game/track/LevelPart.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

struct Shell {
  int status = -1;
  std::string out, err;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs a shell command line; stdout and stderr captured.
Shell RunShell(const std::string& command, const fs::path& dir) {
  const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
  const std::string cmd = command + " >'" + out.string() + "' 2>'" + err.string() + "'";
  Shell s;
  int rc = std::system(cmd.c_str());
  s.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  s.out = ReadFile(out);
  s.err = ReadFile(err);
  return s;
}

const std::string BLOBWAY = "'" + std::string(BLOBWAY_BINARY_DIR) + "/app/blobway'";

// Runs the game's executable with args (the window on the tests' display); stdout and stderr
// captured. A sanitized build's child reports the display libraries' leftovers at exit; not ours.
Shell RunBlobway(const std::string& args, const fs::path& dir) {
  return RunShell("ASAN_OPTIONS=detect_leaks=0 " + BLOBWAY + " " + args, dir);
}

int CountLines(const std::string& s) {
  int n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

class ScreenshotCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DISPLAY();
    if (!fs::exists(fs::path(BLOBWAY_BINARY_DIR) / "app" / "blobway")) GTEST_SKIP() << "blobway is not built";
    dir = fs::temp_directory_path() / ("blobway-shot-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
  fs::path dir;
};

}  // namespace

TEST_F(ScreenshotCommand, WritesAPictureOfTheWindowsSizeThatIsNotBlank) {
  const fs::path out = dir / "level1.png";
  Shell s = RunBlobway("screenshot '" + out.string() + "' --level 1 --at 3 --window 360x640", dir);
  ASSERT_EQ(s.status, 0) << s.err;
  World world;  // the picture is read into a texture asset, which lives in a World
  Texture2D png;
  std::string error;
  ASSERT_TRUE(png.LoadPng(out.string(), error)) << error;
  EXPECT_EQ(png.width(), 360);
  EXPECT_EQ(png.height(), 640);
  // A drawn frame, not a cleared one: many colours, hardly any black.
  std::vector<bool> seen(4096, false);
  int distinct = 0, dark = 0;
  const auto& px = png.pixels();
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    const int key = (px[i] >> 4) << 8 | (px[i + 1] >> 4) << 4 | (px[i + 2] >> 4);
    if (!seen[static_cast<size_t>(key)]) seen[static_cast<size_t>(key)] = true, ++distinct;
    if (px[i] + px[i + 1] + px[i + 2] < 60) ++dark;
  }
  EXPECT_GT(distinct, 60);
  EXPECT_LT(dark, 360 * 640 / 10);
}

TEST_F(ScreenshotCommand, BadArgumentsAreOneLineAndExitCodeTwo) {
  for (const std::string args :
       {"screenshot", "screenshot a.png --window 10x10", "screenshot a.png --at soon", "screenshot a.png --bot clever",
        "screenshot a.txt", "screenshot a.png --level", "play --benchmark 0", "play --window 540",
        "screenshot --levels 3-1 --dir d", "screenshot --levels 1-2", "screenshot a.png --levels 1-2 --dir d",
        "screenshot --levels 1-2 --dir d --at 3", "screenshot a.png --dir d",
        "screenshot --levels 1-2 --dir /proc/no"}) {
    Shell s = RunBlobway(args, dir);
    EXPECT_EQ(s.status, 2) << args;
    EXPECT_EQ(CountLines(s.err), 1) << args << ": " << s.err;
  }
}

TEST_F(ScreenshotCommand, LevelsPicturesEachLevelOfTheRangeWithALineEachAndLeavesTheProfileAlone) {
  // A player's profile at level 5, which the pictures of levels 2 and 3 must not move.
  const fs::path data = dir / "profile";
  ASSERT_EQ(RunBlobway("sim --level 5 --runs 1 --data-dir '" + data.string() + "' --json", dir).status, 0);
  const std::string prefs = ReadFile(data / "prefs.json");
  ASSERT_FALSE(prefs.empty());
  const fs::path shots = dir / "shots";
  Shell s = RunBlobway(
      "screenshot --levels 2-3 --dir '" + shots.string() + "' --window 270x480 --data-dir '" + data.string() + "'",
      dir);
  ASSERT_EQ(s.status, 0) << s.err;
  const fs::path two = shots / "Screenshots" / "level_002.png", three = shots / "Screenshots" / "level_003.png";
  EXPECT_EQ(s.out, "level 2: " + two.string() + "\nlevel 3: " + three.string() + "\n2 of 2 levels pictured in " +
                       (shots / "Screenshots").string() + "\n");
  World world;  // the pictures are read into texture assets, which live in a World
  for (const fs::path& file : {two, three}) {
    Texture2D png;
    std::string error;
    ASSERT_TRUE(png.LoadPng(file.string(), error)) << error;
    EXPECT_EQ(png.width(), 270);
    EXPECT_EQ(png.height(), 480);
  }
  EXPECT_EQ(ReadFile(data / "prefs.json"), prefs);
}

TEST_F(ScreenshotCommand, PlayQuitsCleanlyWhenTheWindowIsClosedAndKeepsTheProfile) {
  const fs::path data = dir / "profile";
  const std::string exe = std::string(BLOBWAY_BINARY_DIR) + "/app/blobway";
  const fs::path errors = dir / "play.err";
  pid_t pid = fork();
  if (pid == 0) {
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    int devnull = open("/dev/null", O_WRONLY);
    int errorFile = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(devnull, 1);
    dup2(errorFile, 2);
    execl(exe.c_str(), exe.c_str(), "play", "--level", "3", "--data-dir", data.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  // Running once the profile has been written, then closed as a window manager would (SDL turns
  // the termination request into the window's quit event).
  for (int i = 0; i < 200 && !fs::exists(data / "prefs.json"); ++i) usleep(50 * 1000);
  usleep(500 * 1000);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream errIn(errors);
  std::stringstream err;
  err << errIn.rdbuf();
  ASSERT_TRUE(WIFEXITED(status)) << "the game did not exit by itself; it printed:\n" << err.str();
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the game printed:\n" << err.str();
  std::ifstream in(data / "prefs.json");
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_NE(ss.str().find("\\\"level\\\":3"), std::string::npos) << ss.str();
}

namespace {

// Every file under folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    files[fs::relative(e.path(), folder).string()] = ReadFile(e.path());
  return files;
}

// Whether a mount namespace can be made here (as root or through a user namespace).
bool CanBindMount() { return std::system("unshare -rm true >/dev/null 2>&1") == 0; }

// Runs blobway with file mounted over target for this command only (a private mount namespace).
Shell RunWithFileOver(const fs::path& file, const std::string& target, const std::string& args, const fs::path& dir) {
  return RunShell("ASAN_OPTIONS=detect_leaks=0 unshare -rm sh -c \"mount --bind '" + file.string() + "' '" + target +
                      "' && exec " + BLOBWAY + " " + args + "\"",
                  dir);
}

}  // namespace

// screenshot and the benchmark read a given data folder and never write it: no file changes, none
// is added (no lock, no copy kept aside, no analytics).
TEST_F(ScreenshotCommand, TheScreenshotAndTheBenchmarkNeverWriteAGivenDataFolder) {
  const fs::path data = dir / "profile";
  Shell made = RunBlobway("sim --level 3 --runs 2 --data-dir '" + data.string() + "' --json", dir);
  ASSERT_EQ(made.status, 0) << made.err;
  const auto before = Snapshot(data);
  ASSERT_TRUE(before.count("prefs.json")) << "the profile was not made";
  for (const std::string& args : {"screenshot '" + (dir / "a.png").string() + "' --level 1 --at 2 --window 270x480",
                                  std::string("play --benchmark 30 --level 5 --window 270x480")}) {
    Shell s = RunBlobway(args + " --data-dir '" + data.string() + "'", dir);
    EXPECT_EQ(s.status, 0) << args << ": " << s.err;
    EXPECT_EQ(Snapshot(data), before) << args;
  }
}

// Without a usable data folder from the environment, play says what is wrong in one line before
// anything starts.
TEST_F(ScreenshotCommand, AnEnvironmentWithoutAnAbsoluteDataFolderIsOneLine) {
  const std::string noFolder = "blobway play: no data folder";
  const std::string hint =
      ": set HOME or XDG_DATA_HOME to an absolute path, or give --data-dir DIR (try blobway play --help)\n";
  const struct {
    const char* env;
    std::string err;
  } cases[] = {
      {"env -u XDG_DATA_HOME -u HOME", noFolder + hint},
      {"env -u XDG_DATA_HOME HOME=home", noFolder + " (HOME is not an absolute path)" + hint},
      {"env XDG_DATA_HOME=data HOME=home",
       noFolder + " (XDG_DATA_HOME is not an absolute path; it is ignored; HOME is not an absolute path)" + hint},
      // A usable HOME: the note, then the folder it gives, which cannot be made here.
      {"env XDG_DATA_HOME=data HOME=/dev/null",
       "blobway play: XDG_DATA_HOME is not an absolute path; it is ignored; using /dev/null/.local/share/blobway\n"},
  };
  for (const auto& c : cases) {
    const Shell s = RunShell(std::string(c.env) + " ASAN_OPTIONS=detect_leaks=0 " + BLOBWAY + " play --level 2", dir);
    EXPECT_EQ(s.status, 2) << c.env << ": " << s.err;
    EXPECT_EQ(s.err.substr(0, c.err.size()), c.err) << c.env;
    // The last case goes on to the folder it cannot make, which is said in lines of its own.
    if (std::string(c.env).find("/dev/null") == std::string::npos) {
      EXPECT_EQ(CountLines(s.err), 1) << c.env << ": " << s.err;
    }
  }
}

// A damaged picture is drawn as a plain colour and the screenshot still written, but the command
// fails naming the file; a damaged system font costs its text only.
TEST_F(ScreenshotCommand, ADamagedAssetFailsTheScreenshotAndADamagedFontCostsOnlyItsText) {
  if (!CanBindMount()) GTEST_SKIP() << "no mount namespace can be made here";
  const fs::path cut = dir / "cut.png";
  const std::string gem = ReadFile(std::string(BLOBWAY_SOURCE_DIR) + "/assets/UI/Gem.png");
  ASSERT_GT(gem.size(), 300u);
  std::ofstream(cut, std::ios::binary) << gem.substr(0, 300);
  const fs::path out = dir / "shot.png";
  Shell s = RunWithFileOver(cut, std::string(BLOBWAY_SOURCE_DIR) + "/assets/UI/Gem.png",
                            "screenshot '" + out.string() + "' --level 1 --at 2 --window 270x480", dir);
  EXPECT_EQ(s.status, 1) << s.err;
  EXPECT_TRUE(fs::exists(out));
  EXPECT_NE(
      s.err.find("blobway screenshot: " + out.string() + " shows a damaged screen: 1 asset file(s) failed to load"),
      std::string::npos)
      << s.err;
  EXPECT_NE(s.err.find("  UI/Gem.png: "), std::string::npos) << s.err;
  EXPECT_NE(s.err.find("(drawn as a plain colour)"), std::string::npos) << s.err;
  EXPECT_EQ(s.err.find("failed to load\n  Scene"), std::string::npos) << "the screen loads: " << s.err;

  const std::string face = ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  if (face.empty()) GTEST_SKIP() << "DejaVu fonts are not installed";
  for (const size_t size : {size_t{0}, size_t{4096}}) {
    const fs::path font = dir / "font.ttf";
    std::ofstream(font, std::ios::binary) << face.substr(0, size);
    Shell f = RunWithFileOver(font, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "screenshot '" + out.string() + "' --level 1 --at 1 --window 270x480", dir);
    EXPECT_EQ(f.status, 0) << size << " bytes: " << f.err;
    EXPECT_NE(f.err.find("(text falls back to the bold face)"), std::string::npos) << f.err;
  }
}

namespace {

// A colour drawn lit (brightness between 50 % and 130 % of the material's, the same hue).
bool LitMatch(const uint8_t* p, const Color& e, float lo = 0.5f, float hi = 1.3f, float tolerance = 0.1f) {
  const Vec3 pix(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
  const Vec3 exp(e.r, e.g, e.b);
  const float k = glm::dot(pix, exp) / std::max(glm::dot(exp, exp), 1e-6f);
  if (k < lo || k > hi) return false;
  const Vec3 d = glm::abs(pix - exp * k);
  return std::max(d.x, std::max(d.y, d.z)) <= tolerance;
}

// The game in a hidden window, started by a tap on the start control and steered by the
// autoplay bot, as `blobway screenshot` plays it; then the last frame drawn offscreen.
class GameScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DISPLAY();
    WorldConfig c;
    c.screen = {W, H, SdlBackend::PhoneDensity(W)};
    world = std::make_unique<World>(c);
    backend = std::make_unique<SdlBackend>(*world, sdltest::HiddenWindow(W, H));
    std::string error;
    ASSERT_TRUE(backend->Open(error)) << error;
    if (Profile* p = Profile::Instance()) p->SetLevel(1);
    // The picture is of the run: it starts past the home screen's once-per-game start-up overlay.
    HomeScene::SetNum(1);
    world->scenes().LoadScene("Main", LoadSceneMode::Single);
  }
  void TearDown() override {
    backend.reset();
    world.reset();
  }

  void PlayUntil(double seconds) {
    int tap = 0;
    std::unique_ptr<AutoPilot> pilot;
    while (world->time().time < seconds) {
      backend->PumpEvents();
      if (tap == 0) {
        if (StartControl* s = world->FindObjectOfType<StartControl>()) {
          world->ui().UpdateLayout();
          world->input().SetPointer(s->GetComponent<RectTransform>()->screenCenter(), true);
          tap = 1;
        }
      } else if (tap == 1) {
        world->input().SetPointer(world->input().pointerPosition(), false);
        tap = 2;
      } else if (!pilot && Gameplay::Instance() && Gameplay::Instance()->IsPlaying()) {
        pilot = std::make_unique<AutoPilot>(*world);
        pilot->Scan();
      }
      if (pilot) pilot->BeforeFrame();
      backend->RunFrame(1.0 / 60.0, SdlBackend::Output::None);
    }
    backend->RunFrame(1.0 / 60.0, SdlBackend::Output::Offscreen);
  }

  const uint8_t* Pixel(Vec2 screen) const {
    const int x = std::clamp(static_cast<int>(screen.x), 0, W - 1),
              y = std::clamp(static_cast<int>(screen.y), 0, H - 1);
    return &backend->lastFrame()[(static_cast<size_t>(H - 1 - y) * W + static_cast<size_t>(x)) * 4];
  }
  // Pixels matching in the box lo..hi (screen pixels, origin bottom-left).
  int Count(Vec2 lo, Vec2 hi, const std::function<bool(const uint8_t*)>& match) const {
    int n = 0;
    for (int y = std::max(0, static_cast<int>(lo.y)); y < std::min(H, static_cast<int>(hi.y)); ++y)
      for (int x = std::max(0, static_cast<int>(lo.x)); x < std::min(W, static_cast<int>(hi.x)); ++x)
        if (match(Pixel({x, y}))) ++n;
    return n;
  }

  static constexpr int W = 540, H = 960;
  std::unique_ptr<World> world;
  std::unique_ptr<SdlBackend> backend;
};

}  // namespace

TEST_F(GameScreenshot, ShowsTheRoadTheBlobAndTheHudWhereTheGameHasThem) {
  PlayUntil(3.0);
  Gameplay* game = Gameplay::Instance();
  ASSERT_NE(game, nullptr);
  ASSERT_TRUE(game->IsPlaying()) << "the run should be under way at 3 s";
  Camera* cam = game->Camera();
  Character* ch = game->Character();
  ASSERT_TRUE(cam && ch && ch->Head() && ch->Blob() && ch->Blob()->SkinModel());
  EXPECT_EQ(backend->lastFrameWidth(), W);
  EXPECT_EQ(backend->lastFrameHeight(), H);

  // The blob: the skin's colour around and below its head on screen.
  const Color skin = ch->Blob()->SkinModel()->mainColor;
  const Vec3 head = cam->WorldToScreenPoint(ch->Head()->position());
  ASSERT_GT(head.z, 0);
  const int blobPixels = Count({head.x - 50, head.y - 110}, {head.x + 50, head.y + 30},
                               [&](const uint8_t* p) { return LitMatch(p, skin); });
  EXPECT_GT(blobPixels, 400) << "skin-coloured pixels near the head at (" << head.x << ", " << head.y << ")";

  // The road: its top material's colour on the stretch just behind the blob (between it and the
  // camera, where no element stands any more).
  ::Level* level = game->Level();
  ASSERT_NE(level, nullptr);
  LevelPart* part = level->CurrentPart();
  ASSERT_NE(part, nullptr);
  auto* road = part->GetComponent<MeshRenderer>();
  ASSERT_NE(road, nullptr) << "the current part is a road segment at 3 s";
  const Color top = road->MaterialForSubMesh(0).color;
  int probes = 0, onRoad = 0;
  ASSERT_GT(level->TravelDistance(), 5.0f);
  for (float behind : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}) {
    const float t = (level->TravelDistance() - behind) / part->Length();
    const Vec3 centre = part->GetPointAtTime(t);
    const Vec3 right = part->GetDirectionAtTime(t) * VEC3_RIGHT;
    for (float side : {-2.0f, 0.0f, 2.0f}) {
      const Vec3 s = cam->WorldToScreenPoint(centre + right * side);
      if (s.z <= 0 || s.x < 0 || s.x >= W || s.y < 0 || s.y >= H) continue;
      ++probes;
      if (LitMatch(Pixel({s.x, s.y}), top)) ++onRoad;
    }
  }
  ASSERT_GT(probes, 8);
  EXPECT_GE(onRoad * 10, probes * 8) << onRoad << " of " << probes << " road probes in the road's colour";

  // The HUD: the pause button's panel and the level number, drawn in their rectangles.
  GameObject* pause = game->Pausebtn.Get();
  ASSERT_NE(pause, nullptr);
  auto* pauseImage = pause->GetComponent<Image>();
  auto* pauseRect = pause->GetComponent<RectTransform>();
  ASSERT_TRUE(pauseImage && pauseRect);
  world->ui().UpdateLayout();
  const Rect pr = pauseRect->screenRect();
  int panel = 0;
  for (Vec2 f : {Vec2(0.2f, 0.5f), Vec2(0.8f, 0.5f), Vec2(0.5f, 0.2f), Vec2(0.5f, 0.8f), Vec2(0.25f, 0.25f)})
    if (LitMatch(Pixel(pr.min + pr.size * f), pauseImage->color(), 0.9f, 1.1f, 0.06f)) ++panel;
  EXPECT_GE(panel, 4) << "pause button panel at " << pr.min.x << ", " << pr.min.y;
  Text* levelText = game->levelProgressText.Get();
  ASSERT_NE(levelText, nullptr);
  EXPECT_EQ(levelText->text(), "1");
  const Rect tr = levelText->GetComponent<RectTransform>()->screenRect();
  const int ink =
      Count(tr.min, tr.max(), [&](const uint8_t* p) { return LitMatch(p, levelText->color(), 0.9f, 1.1f, 0.06f); });
  EXPECT_GT(ink, 30) << "level number pixels";
}
