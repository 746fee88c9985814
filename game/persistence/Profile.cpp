#include "game/persistence/Profile.h"

#include <exception>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/io/Prefs.h"
#include "game/frame/EventManager.h"

namespace {
// The skin shop's preference key, also a file the developer reset removes.
constexpr const char* SHOP_SAVE_NAME = "shop_save";
}  // namespace

void Profile::SetVIP(bool v) {
  data.vip = v;
  MarkChanged();
}

void Profile::SetRateShowed(bool v) {
  data.rateShowed = v;
  MarkChanged();
}

void Profile::SetCoins(int v) {
  data.coins = v;
  MarkChanged();
  // The bus is gone only during shutdown; then nobody is listening.
  if (EventManager* bus = EventManager::Instance()) bus->PostNotification(GameEvent::OnCoinChange, this);
}

void Profile::SetLevel(int v) {
  data.level = v;
  MarkChanged();
}

void Profile::SetSkinProgress(float v) {
  data.skinProgress = v;
  MarkChanged();
}

void Profile::SetKeyAmount(int v) {
  data.keyAmount = v;
  MarkChanged();
}

void Profile::CreateNewSkinProgress() {
  data.unlockSkinIndex = engine::SaturatingAdd(data.unlockSkinIndex, 1);
  data.skinProgress = 0;
  MarkChanged();
}

void Profile::Awake() {
  LoadData();
  // Changes are saved in the background during play; the writer is ready before the first one.
  engine::World::Current().prefs().StartBackgroundWriter();
}

void Profile::LoadData() {
  engine::Prefs& prefs = engine::World::Current().prefs();
  UserData loaded;
  std::vector<std::string> problems;
  if (prefs.HasKey(SAVE_NAME)) {
    try {
      loaded = UserData::FromJson(prefs.GetString(SAVE_NAME), problems);
    } catch (const std::exception& e) {
      loaded = UserData{};
      problems = {std::string("unreadable (") + e.what() + "); expected a JSON object of the profile's fields, " +
                  "starting from defaults"};
    }
  } else {
    engine::Log::Warning("Init game data!");
  }
  if (!problems.empty()) {
    // The record will be rewritten at the first change: the stored text is kept first.
    const std::string kept = prefs.KeepCopyAside(std::string("entry '") + SAVE_NAME + "'");
    for (const std::string& p : problems)
      engine::Log::Warning("Profile: preferences file " + prefs.path() + ": entry '" + SAVE_NAME + "', " + p +
                           (kept.empty() ? "" : " (the file as it was is kept as " + kept + ")"));
  }
  data = std::move(loaded);
  initialized = true;
}

void Profile::SaveData() {
  try {
    engine::Prefs& prefs = engine::World::Current().prefs();
    data.WriteJson(saveText);
    prefs.SetString(SAVE_NAME, saveText);
    // Written at once, on the store's own thread (a player's folder): a crash after this frame
    // loses nothing, and a run never waits for the disk at a pickup.
    prefs.SaveInBackground();
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("Profile: could not save '") + SAVE_NAME + "': " + e.what());
  }
}

void Profile::Update() {
  if (!needSave) return;
  needSave = false;
  SaveData();
}

void Profile::OnApplicationPause(bool paused) {
  if (!paused) return;
  SaveData();
  // The app may be stopped while in the background: the file is complete before this returns.
  engine::World::Current().prefs().Save();
}

void Profile::OnSingletonQuit() {
  data.firstOpen = false;
  SaveData();
  engine::World::Current().prefs().Save();
}

void Profile::StartFresh() {
  needSave = false;
  LoadData();
}

void Profile::ClearUserData() {
  engine::World& world = engine::World::Current();
  namespace fs = std::filesystem;
  for (const char* name : {SAVE_NAME, SHOP_SAVE_NAME}) {
    std::error_code ec;
    fs::path file = fs::path(world.dataDir()) / name;
    if (fs::exists(file, ec)) {
      fs::remove(file, ec);
      if (ec) engine::Log::Warning("Profile: could not delete " + file.string() + ": " + ec.message());
    }
  }
  world.prefs().DeleteAll();
  world.prefs().Save();
}
