/*
 * Records a running World into a Replay, writes and reads the replay file, and replays it to
 * compare states. ReplayRecorder hooks the World's input feed and frame end; Finish detaches the
 * hooks and completes the header. ReplayPlayback builds a second World from that header and must
 * be driven as BeforeFrame, one frame, AfterFrame, until done(). Both sides start through
 * StartRecordedGame and read state through CaptureReplayState, so a difference comes from the run
 * and not from the way it was measured. Check then adds which asset files changed.
 */
#include "game/tools/ReplayRecorder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <system_error>

#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Prefs.h"
#include "engine/io/Resources.h"
#include "game/meta/HomeScene.h"
#include "game/persistence/Profile.h"
#include "game/player/Blob.h"
#include "game/player/BlobMuscle.h"
#include "game/player/Character.h"
#include "game/run/Gameplay.h"
#include "game/tools/GameStart.h"
#include "game/track/Level.h"

namespace fs = std::filesystem;

namespace {

bool ReadBytes(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// The hash of a file's contents as the header keeps it; "missing" when it cannot be read.
std::string FileHash(const std::string& file) {
  // An empty path counts as unreadable, so an asset that CurrentFile cannot find gets the same
  // "missing" as a file that will not open.
  std::vector<uint8_t> bytes;
  if (file.empty() || !ReadBytes(file, bytes)) return "missing";
  return Hex64(Fnv1a64(bytes.data(), bytes.size()));
}

// The file an asset path with extension comes from in world's asset folders now, or "".
std::string CurrentFile(engine::World& world, const std::string& pathWithExt) {
  const size_t dot = pathWithExt.rfind('.');
  const size_t slash = pathWithExt.rfind('/');
  // A dot before the last slash belongs to a folder name: "a.b/c" has its dot at 1 and its slash
  // at 3, so it has no extension and yields no file.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return world.resources().FindFile(pathWithExt.substr(0, dot), pathWithExt.substr(dot));
}

}  // namespace

const char* BuildVersion() { return "blobway " BLOBWAY_VERSION; }

// Without a run controller the defaults go out unchanged, so keys stays 0 even if a profile
// exists. Recording and playback both call this, so a field added here must also be handled by
// ReplayState's comparison and file form.
ReplayState CaptureReplayState() {
  ReplayState s;
  const Gameplay* game = Gameplay::Instance();
  if (!game) return s;
  s.runState = static_cast<int8_t>(game->CurrentState());
  s.gems = game->EarnedGem();
  if (const Character* ch = game->Character()) {
    if (const Blob* blob = ch->Blob()) {
      s.position = blob->transform().position();
      s.rotation = blob->transform().rotation();
      s.size = blob->Size();
      for (int i = 0; i < BLOB_TYPE_COUNT; ++i) {
        const BlobMuscle* part = blob->Muscle(static_cast<BlobType>(i));
        // One bit per part: with only parts 0 and 2 alive the mask is 1 + 4 = 5. The field is a
        // uint8_t, so it has room for eight part types.
        if (part && part->alive) s.liveParts |= static_cast<uint8_t>(1u << i);
      }
    }
  }
  if (const ::Level* level = game->Level()) {
    s.part = level->PartIndex();
    s.distance = level->TravelDistance();
  }
  if (const Profile* profile = Profile::Instance()) s.keys = profile->KeyAmount();
  return s;
}

std::string RunOutcome() {
  const Gameplay* game = Gameplay::Instance();
  if (!game) return "none";
  switch (game->CurrentState()) {
    case Gameplay::GameState::Win:
      return "win";
    case Gameplay::GameState::Lose:
      return "lose";
    default:
      return "unfinished";
  }
}

void StartRecordedGame(engine::World& world, int level) { StartGame(world, level); }

// Construct this before StartRecordedGame, which saves the level into the profile; otherwise the
// stored preferences would no longer be the ones the run started from. Both hooks capture this, so
// the recorder must stay at one address and be destroyed before its World.
ReplayRecorder::ReplayRecorder(engine::World& world, ReplayHeader header) : world_(world) {
  replay_.header = std::move(header);
  ReplayHeader& h = replay_.header;
  // These fields overwrite whatever the caller put in the header, while frameSeconds stays as the
  // caller gave it.
  h.build = BuildVersion();
  h.screenWidth = world.screen().width;
  h.screenHeight = world.screen().height;
  h.screenDpi = world.screen().dpi;
  h.startUpOverlay = HomeScene::num() == 0;
  // The store has read its file and written nothing yet: the file is what the run starts from.
  std::vector<uint8_t> prefs;
  if (ReadBytes(world.prefs().path(), prefs)) h.prefs.assign(prefs.begin(), prefs.end());
  // A feed between frames comes before the next frame; one inside a frame (a click answered by
  // the GUI pass) belongs to the frame under way, whose number the clock has already counted.
  world.input().SetFeedObserver([this](const engine::InputFeed& feed) {
    const uint64_t count = world_.time().frameCount;
    // With five frames counted, a feed between frames is stored as 5. Inside the next frame the
    // count is already 6, so 6 - 1 gives 5 again. The test for count > 0 keeps the unsigned
    // subtraction from wrapping.
    const uint64_t frame = world_.inFrame() && count > 0 ? count - 1 : count;
    replay_.events.push_back({static_cast<uint32_t>(frame), feed});
  });
  world.SetFrameEndHook([this] { replay_.frames.push_back(CaptureReplayState()); });
}

ReplayRecorder::~ReplayRecorder() {
  // After Finish the hooks are already released, so the World is left untouched.
  if (!recording_) return;
  world_.input().SetFeedObserver({});
  world_.SetFrameEndHook({});
}

Replay ReplayRecorder::Finish() {
  if (recording_) {
    world_.input().SetFeedObserver({});
    world_.SetFrameEndHook({});
    recording_ = false;
  }
  replay_.header.outcome = RunOutcome();
  replay_.header.assets.clear();
  // Hashes are taken from the files on disk at this moment, not when the run read them.
  for (const auto& [path, file] : world_.resources().filesRead()) replay_.header.assets[path] = FileHash(file);
  // Inputs fed after the last frame never reached the run.
  const auto frames = static_cast<uint32_t>(replay_.frames.size());
  // Frames are numbered from 0: with three recorded states the last is frame 2, so an event
  // stamped 3 is dropped.
  std::erase_if(replay_.events, [frames](const ReplayEvent& e) { return e.frame >= frames; });
  return replay_;
}

bool SaveReplay(const Replay& replay, const std::string& path, std::string& error) {
  const std::vector<uint8_t> bytes = WriteReplay(replay);
  const std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing pushes buffered bytes out before the test below, so a full disk shows up here. The
    // same test catches a file that never opened.
    out.flush();
    if (!out) {
      std::error_code ec;
      fs::remove(temp, ec);
      error = "cannot write " + path;
      return false;
    }
  }
  std::error_code ec;
  // The temporary file sits beside the target, so the rename stays within one folder. The stream's
  // block has ended by now, which closes the file first.
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    error = "cannot write " + path + ": " + ec.message();
    return false;
  }
  return true;
}

ReplayReadResult LoadReplay(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    ReplayReadResult r;
    r.status = ReplayReadStatus::NotAReplay;
    r.error = path + " is a folder, not a replay";
    return r;
  }
  std::vector<uint8_t> bytes;
  if (!ReadBytes(path, bytes)) {
    ReplayReadResult r;
    r.status = ReplayReadStatus::NotAReplay;
    r.error = "cannot read " + path;
    return r;
  }
  ReplayReadResult r = ReadReplay(bytes);
  if (!r.ok()) r.error = path + ": " + r.error;
  return r;
}

std::string ReplayCheck::Summary() const {
  std::string assets;
  for (const std::string& a : changedAssets) assets += (assets.empty() ? "" : ", ") + a;
  // Changed assets do not spoil a match; they are only mentioned, since the states agreed anyway.
  if (match) {
    std::string line = "match: " + std::to_string(frames) + " frames, " + outcome;
    if (!assets.empty()) line += " (asset files changed since recording: " + assets + ")";
    return line;
  }
  std::string fieldList;
  for (const std::string& f : fields) fieldList += (fieldList.empty() ? "" : ", ") + f;
  std::string line;
  // No state differed, yet match is false: the check was taken before every recorded frame had
  // been compared.
  if (firstDifference < 0) {
    line = "mismatch: the replay ends after " + std::to_string(frames) + " frames";
  } else {
    line = "mismatch at frame " + std::to_string(firstDifference) + ": " + fieldList + " differ (recorded " +
           expected.Describe(fields) + "; replayed " + actual.Describe(fields) + ")";
  }
  if (!assets.empty())
    line += "; asset files changed since recording: " + assets + " - if the change is intended, re-record";
  else
    line += "; the assets are unchanged, so the game's behaviour changed - if intended, re-record";
  return line;
}

// Only a reference to the replay is kept, so it must outlive the playback.
ReplayPlayback::ReplayPlayback(const Replay& replay) : replay_(replay) {
  const ReplayHeader& h = replay.header;
  std::random_device rd;
  for (int attempt = 0; attempt < 100 && dataDir_.empty(); ++attempt) {
    fs::path p = fs::temp_directory_path() / ("blobway-replay-" + std::to_string(rd()) + std::to_string(attempt));
    std::error_code ec;
    // create_directories returns true only if it made the folder, so an existing one is never
    // reused and the loop tries another name.
    if (fs::create_directories(p, ec)) dataDir_ = p.string();
  }
  if (!h.prefs.empty() && !dataDir_.empty()) {
    // The preferences must be on disk before the World is constructed below; the stream closes at
    // the end of this block.
    std::ofstream out(fs::path(dataDir_) / "prefs.json", std::ios::binary);
    out << h.prefs;
  }
  engine::WorldConfig config;
  config.seed = h.seed;
  config.dataDir = dataDir_;  // empty (no temporary folder): the World makes its own
  config.screen = {h.screenWidth, h.screenHeight, h.screenDpi};
  world_ = std::make_unique<engine::World>(config);
  // A nonzero count stands for a recording that began after the first home screen. It is set
  // before the start-up screen is queued.
  if (!h.startUpOverlay) HomeScene::SetNum(1);
  StartRecordedGame(*world_, h.level);
}

ReplayPlayback::~ReplayPlayback() {
  // The World goes first because its data lives in the folder removed next.
  world_.reset();
  std::error_code ec;
  if (!dataDir_.empty()) fs::remove_all(dataDir_, ec);
}

bool ReplayPlayback::done() const { return frame_ >= replay_.frames.size() || check_.firstDifference >= 0; }

void ReplayPlayback::BeforeFrame() {
  // Events are taken in stored order with a cursor. For frames 0, 0 and 3, the first call feeds
  // two, the next two calls feed none and the fourth feeds the last.
  while (nextEvent_ < replay_.events.size() && replay_.events[nextEvent_].frame == frame_)
    engine::ApplyInputFeed(*world_, replay_.events[nextEvent_++].feed);
}

bool ReplayPlayback::AfterFrame() {
  if (done()) return false;
  const ReplayState now = CaptureReplayState();
  const ReplayState& recorded = replay_.frames[frame_];
  // The recorded state is picked before the increment. For frame 14, frames becomes 15, and a
  // difference is reported as 15 - 1 = 14.
  check_.frames = static_cast<int>(++frame_);
  std::vector<std::string> fields = recorded.Differences(now);
  if (fields.empty()) return true;
  check_.firstDifference = static_cast<int>(frame_) - 1;
  check_.fields = std::move(fields);
  check_.expected = recorded;
  check_.actual = now;
  return false;
}

ReplayCheck ReplayPlayback::Check() {
  // Working on a copy lets Check be called repeatedly without piling up asset names in check_.
  ReplayCheck check = check_;
  check.match = check.firstDifference < 0 && frame_ == replay_.frames.size();
  check.outcome = RunOutcome();
  std::set<std::string> recorded;
  for (const auto& [path, hash] : replay_.header.assets) {
    recorded.insert(path);
    if (FileHash(CurrentFile(*world_, path)) != hash) check.changedAssets.push_back(path);
  }
  for (const auto& [path, file] : world_->resources().filesRead())
    if (!recorded.count(path)) check.changedAssets.push_back(path + " (new)");
  return check;
}

ReplayCheck VerifyReplay(const Replay& replay) {
  ReplayPlayback playback(replay);
  while (!playback.done()) {
    playback.BeforeFrame();
    engine::World& world = playback.world();
    world.RunFrame(playback.frameSeconds(), [&world] { world.RunGUI(); });
    playback.AfterFrame();
  }
  return playback.Check();
}
