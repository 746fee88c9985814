#include "game/tools/RunSimulator.h"

#include <cmath>
#include <optional>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TypeMemo.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Prefs.h"
#include "engine/services/Services.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/elements/BonusCoinElement.h"
#include "game/elements/CoinElement.h"
#include "game/meta/Rate.h"
#include "game/meta/ShopManager.h"
#include "game/persistence/Profile.h"
#include "game/player/Blob.h"
#include "game/player/BlobMuscle.h"
#include "game/player/Character.h"
#include "game/run/Gameplay.h"
#include "game/run/StartControl.h"
#include "game/tools/AutoPilot.h"
#include "game/tools/GameStart.h"
#include "game/tools/ReplayRecorder.h"
#include "game/tools/ScreenPilot.h"
#include "game/track/FinishLine.h"
#include "game/track/Level.h"

namespace {

// The home screen's start-up overlay (first home screen of a World) holds the start control back
// for about six seconds; these frames come on top of the wait for the start control.
constexpr int START_UP_OVERLAY_FRAMES = 60 * 7;

bool Ended(const Gameplay* game) {
  if (!game) return true;
  const Gameplay::GameState s = game->CurrentState();
  return s == Gameplay::GameState::Win || s == Gameplay::GameState::Lose;
}

bool IsFinish(const LevelPart* part) { return part && engine::CachedCast<const FinishLine>(part); }

// Counts the body parts the blob loses and regains while the run is played, frame by frame. The
// finish flight's bubble form and the landing's return to the full body are the finish's own
// show, not hits or pickups, so frames on the shared finish or after the landing began are left
// out.
struct PartTally {
  explicit PartTally(Gameplay& game) : game(game) { Read(alive); }

  void AfterFrame() {
    bool now[BLOB_TYPE_COUNT];
    Read(now);
    const ::Level* level = game.Level();
    const bool finishShow = game.Finished() || (level && IsFinish(level->CurrentPart()));
    for (int i = 0; i < BLOB_TYPE_COUNT; ++i) {
      if (!finishShow && alive[i] && !now[i]) ++lost;
      if (!finishShow && !alive[i] && now[i]) ++regained;
      alive[i] = now[i];
    }
  }

  void Read(bool (&out)[BLOB_TYPE_COUNT]) const {
    const Character* ch = game.Character();
    const Blob* blob = ch ? ch->Blob() : nullptr;
    for (int i = 0; i < BLOB_TYPE_COUNT; ++i) {
      const BlobMuscle* part = blob ? blob->Muscle(static_cast<BlobType>(i)) : nullptr;
      out[i] = part && part->alive;
    }
  }

  Gameplay& game;
  bool alive[BLOB_TYPE_COUNT] = {};
  int lost = 0;
  int regained = 0;
};

engine::WorldConfig SimWorldConfig(const SimOptions& options, uint64_t seed) {
  engine::WorldConfig config;
  config.seed = seed;
  config.dataDir = options.dataDir;
  config.assetRoots = options.assetRoots;
  return config;
}

// One simulated game as the game starts itself: a World on the headless backend, the profile's
// level set to the options' level (it decides which template the first run builds) and the
// start-up screen queued. With a header it is recorded from its first frame. The backend and the
// recorder go before their World.
struct SimGame {
  SimGame(const SimOptions& options, uint64_t seed, const ReplayHeader* record = nullptr)
      : world(SimWorldConfig(options, seed)), backend(world) {
    if (record) recorder.emplace(world, *record);
    StartRecordedGame(world, options.level);
  }

  // Ends the recording, if there is one, and writes the replay to `path`: the result names the file,
  // or turns into an error saying why it could not be written.
  void FinishRecording(const std::string& path, SimRunResult& result) {
    if (!recorder) return;
    std::string error;
    if (SaveReplay(recorder->Finish(), path, error)) {
      result.replayPath = path;
    } else {
      result.outcome = "error";
      result.error = error;
    }
  }

  engine::World world;
  engine::HeadlessBackend backend;
  std::optional<ReplayRecorder> recorder;
};

// The taps of SimOptions::pauseAt: the pause button, and the resume button PAUSE_FRAMES later.
// Feed answers whether it used the pointer this frame (then the bot leaves it alone).
class PauseScript {
 public:
  PauseScript(engine::World& world, int at) : world_(world), at_(at) {}

  bool Feed(int frame, AutoPilot& pilot) {
    if (at_ < 0 || frame < at_) return false;
    const int resume = at_ + 3 + SimOptions::PAUSE_FRAMES;
    if (frame > resume + 1) return false;
    Gameplay* game = Gameplay::Instance();
    engine::Input& input = world_.input();
    if (frame == at_) pilot.Lift();
    if (frame == at_ + 1 && game) Press(game->Pausebtn.Get());
    if (frame == resume && game) Press(game->ResumeBtn.Get());
    if ((frame == at_ + 2 || frame == resume + 1) && input.mouseButton(0))
      input.SetPointer(input.pointerPosition(), false);
    return true;
  }

 private:
  void Press(engine::GameObject* button) {
    auto* rect = button ? button->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    world_.ui().UpdateLayout();
    world_.input().SetPointer(rect->screenCenter(), true);
  }

  engine::World& world_;
  int at_;
};

// Sizes and shares go out rounded to four decimals.
double Round4(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }

}  // namespace

nlohmann::json SimRunResult::ToJson(const std::string& botName) const {
  nlohmann::json j = {{"run", run},           {"level", level},         {"seed", seed},
                      {"bot", botName},       {"outcome", outcome},     {"landed", landed},
                      {"size", Round4(size)}, {"earnedGem", earnedGem}, {"frames", frames}};
  j["xCount"] = xCount;
  j["partsLost"] = partsLost;
  j["partsRegained"] = partsRegained;
  j["gems"] = gems;
  j["keys"] = keys;
  if (!error.empty()) j["error"] = error;
  if (meta) {
    j["coins"] = coins;
    j["skinProgress"] = Round4(skinProgress);
    j["screensVisited"] = screensVisited;
    j["skinsOwned"] = skinsOwned;
    j["rated"] = rated;
  }
  return j;
}

SimRunResult RunSimulator::RunOnce(int index, const RunEndHook& onEnd) const {
  SimRunResult result;
  result.run = index;
  result.level = options_.level;
  result.seed = options_.seed + static_cast<uint64_t>(index);

  const bool record = !options_.recordPath.empty() && index == 0;
  ReplayHeader header = HeaderFor("sim", result.seed);
  SimGame game(options_, result.seed, record ? &header : nullptr);
  PlayRun(game.world, game.backend, result);
  game.FinishRecording(options_.recordPath, result);
  if (onEnd) onEnd(game.world, result);
  if (!game.world.prefs().Save()) result.saveError = game.world.prefs().SaveProblem();
  return result;
}

void RunSimulator::PlayRun(engine::World& world, engine::HeadlessBackend& backend, SimRunResult& result) const {
  if (!ScreenPilot::PassStartUpOverlay(backend, options_.maxStartFrames + START_UP_OVERLAY_FRAMES)) {
    result.outcome = "error";
    result.error = ScreenPilot::StartControlRect(world) ? "the home screen's start control could not be reached"
                                                        : "the home screen's start control did not appear";
    return;
  }
  engine::RectTransform* start = ScreenPilot::StartControlRect(world);
  if (!Gameplay::Instance()) {
    result.outcome = "error";
    result.error = "no run controller in the start-up screen";
    return;
  }
  // A player's tap on the start control.
  backend.TapRect(*start);
  Gameplay* game = Gameplay::Instance();
  if (!game || !game->IsPlaying()) {
    result.outcome = "error";
    result.error = "the tap on the start control did not start the run";
    return;
  }

  AutoPilot pilot(world);
  if (options_.bot) pilot.Scan();
  PartTally tally(*game);
  PauseScript pause(world, options_.pauseAt);
  while (!Ended(Gameplay::Instance()) && result.frames < options_.maxFrames) {
    if (!pause.Feed(result.frames, pilot) && options_.bot) pilot.BeforeFrame();
    backend.RunFrame();
    ++result.frames;
    tally.AfterFrame();
  }
  result.partsLost = tally.lost;
  result.partsRegained = tally.regained;

  game = Gameplay::Instance();
  if (!game) {
    result.outcome = "error";
    result.error = "the run controller went away during the run";
    return;
  }
  switch (game->CurrentState()) {
    case Gameplay::GameState::Win:
      result.outcome = "win";
      break;
    case Gameplay::GameState::Lose:
      result.outcome = "lose";
      break;
    default:
      result.outcome = "timeout";
      break;
  }
  result.landed = game->Finished();
  const Character* ch = game->Character();
  const Blob* blob = ch ? ch->Blob() : nullptr;
  result.size = blob ? blob->Size() : 0.0f;
  result.earnedGem = game->EarnedGem();
  result.xCount = BonusCoinElement::XCount();
  if (const ::Level* level = game->Level()) {
    for (const CoinElement* gem : level->GetComponentsInChildren<CoinElement>(true))
      result.gems += gem->gameObject().activeSelf() ? 0 : 1;
  }
  if (const Profile* profile = Profile::Instance()) result.keys = profile->KeyAmount();
}

ReplayHeader RunSimulator::HeaderFor(const std::string& command, uint64_t seed) const {
  ReplayHeader header;
  header.command = command;
  header.level = options_.level;
  header.seed = seed;
  nlohmann::json notes = {{"bot", options_.bot ? "auto" : "none"}, {"maxFrames", options_.maxFrames}};
  if (options_.pauseAt >= 0) notes["pauseAt"] = options_.pauseAt;
  if (options_.runs > 1) notes["runs"] = options_.runs;
  header.notes = notes.dump();
  return header;
}

void RunSimulator::RunMeta(const std::function<void(const SimRunResult&)>& onRun) const {
  const bool record = !options_.recordPath.empty();
  ReplayHeader header = HeaderFor("sim --meta", options_.seed);
  SimGame game(options_, options_.seed, record ? &header : nullptr);
  // The recording ends with the last run, whichever way the runs stop.
  ScreenPilot screens(game.backend, {.watchAds = options_.watchAds, .maxFramesPerScreen = options_.maxScreenFrames});

  for (int i = 0; i < options_.runs; ++i) {
    SimRunResult result;
    result.run = i;
    result.seed = options_.seed;
    result.meta = true;
    Profile* profile = Profile::Instance();
    result.level = profile ? profile->Level() : options_.level;
    PlayRun(game.world, game.backend, result);
    const bool ended = result.outcome == "win" || result.outcome == "lose";
    std::string error;
    if (ended && !screens.PlayBetweenRuns(error)) {
      result.outcome = "error";
      result.error = error;
    }
    result.screensVisited = screens.screensVisited();
    if (profile) {
      result.coins = profile->Coins();
      result.keys = profile->KeyAmount();
      result.skinProgress = profile->SkinProgress();
    }
    if (ShopManager* shop = ShopManager::Instance()) result.skinsOwned = shop->OwnedCatalogueSkins();
    result.rated = Rate::Answered();
    // Nothing reads what the headless services recorded during earlier runs: a long game
    // keeps one run's worth.
    game.world.services().ForgetRecorded();
    const bool last = i + 1 == options_.runs || (result.outcome != "win" && result.outcome != "lose");
    if (last) game.FinishRecording(options_.recordPath, result);
    // The last run waits for the file; the others report what the background writes said.
    if (last ? !game.world.prefs().Save() : game.world.prefs().SaveFailing())
      result.saveError = game.world.prefs().SaveProblem();
    if (onRun) onRun(result);
    if (result.outcome != "win" && result.outcome != "lose") return;
  }
}
