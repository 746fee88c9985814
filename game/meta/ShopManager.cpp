#include "game/meta/ShopManager.h"

#include <algorithm>
#include <exception>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/io/Prefs.h"
#include "engine/io/Resources.h"
#include "engine/render/Texture2D.h"

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

void RemoveAll(std::vector<std::string>& list, const std::string& id) { std::erase(list, id); }

}  // namespace

void ShopManager::Awake() { StartFresh(); }

void ShopManager::StartFresh() {
  Init();
  Unlock(START_SKIN, true);
  SetCurrentSkin(START_SKIN);
}

void ShopManager::Init() {
  engine::World& world = engine::World::Current();
  shopData = world.resources().Load<ShopData>("ShopData");
  if (!shopData) engine::Log::Error("ShopManager: the skin catalogue \"ShopData\" is missing; no skin can be offered");

  std::optional<ShopSave> record;
  try {
    engine::Prefs& prefs = world.prefs();
    if (prefs.HasKey(SAVE_NAME)) {
      std::string error;
      record = ShopSave::FromJson(prefs.GetString(SAVE_NAME), error);
      if (!record) {
        engine::Log::Warning(std::string("ShopManager: preference '") + SAVE_NAME + "' is unreadable (" + error +
                             "); starting from an empty skin record");
      }
    } else {
      ShopSave fresh;
      if (shopData && !shopData->skinList.empty()) {
        fresh.owned.push_back(shopData->skinList[0]);
        fresh.currentSkin = shopData->skinList[0];
      }
      record = std::move(fresh);
      engine::Log::Warning("Init shop data!");
    }
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("ShopManager: could not read preference '") + SAVE_NAME + "': " + e.what());
  }
  data = record ? std::move(*record) : ShopSave{};
  initialized = true;
}

ShopData* ShopManager::Data() {
  EnsureInitialized();
  return shopData.Get();
}

const std::string& ShopManager::CurrentSkin() {
  EnsureInitialized();
  return data.currentSkin;
}

void ShopManager::SetCurrentSkin(const std::string& id) {
  EnsureInitialized();
  data.currentSkin = id;
  RemoveAll(data.newUnlocks, id);
  SaveData();
}

void ShopManager::Unlock(const std::string& id, bool equip) {
  EnsureInitialized();
  if (!Contains(data.owned, id)) data.owned.push_back(id);
  if (equip) {
    data.currentSkin = id;
    RemoveAll(data.newUnlocks, id);
  } else {
    data.newUnlocks.push_back(id);
  }
  SaveData();
}

void ShopManager::Claim(const std::string& id) {
  EnsureInitialized();
  data.rvLocks.push_back(id);
  data.newUnlocks.push_back(id);
  SaveData();
}

bool ShopManager::Owned(const std::string& id) {
  EnsureInitialized();
  return Contains(data.owned, id);
}

bool ShopManager::HasNew() {
  EnsureInitialized();
  return !data.newUnlocks.empty();
}

bool ShopManager::IsNew(const std::string& skinName) {
  EnsureInitialized();
  return Contains(data.newUnlocks, skinName);
}

int ShopManager::OwnedCatalogueSkins() {
  EnsureInitialized();
  if (!shopData) return 0;
  // Only catalogue skins count: an owned id that left the catalogue must not make the
  // collection look complete while catalogue skins are still to be won.
  const std::set<std::string> catalogue(shopData->skinList.begin(), shopData->skinList.end());
  std::set<std::string> distinct;
  for (const std::string& id : data.owned)
    if (catalogue.count(id)) distinct.insert(id);
  return static_cast<int>(distinct.size());
}

bool ShopManager::IsFullSkin() {
  EnsureInitialized();
  if (!shopData) return false;
  const std::set<std::string> catalogue(shopData->skinList.begin(), shopData->skinList.end());
  return OwnedCatalogueSkins() >= static_cast<int>(catalogue.size());
}

void ShopManager::SaveData() {
  try {
    engine::Prefs& prefs = engine::World::Current().prefs();
    prefs.SetString(SAVE_NAME, data.ToJson());
    prefs.Save();
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("ShopManager: could not save '") + SAVE_NAME + "': " + e.what());
  }
}

std::string ShopManager::SkinInProgress(int index) {
  EnsureInitialized();
  if (!shopData || shopData->skinList.empty()) return "";
  const std::vector<std::string>& list = shopData->skinList;
  const int n = static_cast<int>(list.size());
  // The index only grows from 0; a negative one (a damaged profile) still picks an entry.
  const int slot = ((index % n) + n) % n;
  const std::string& candidate = list[static_cast<size_t>(slot)];
  if (!Owned(candidate) && candidate != DEFAULT_SKIN) return candidate;
  for (const std::string& id : list) {
    if (!Owned(id)) return id;
  }
  return "";
}

std::string ShopManager::RandomRewardSkin() {
  EnsureInitialized();
  if (!shopData) return "";
  std::vector<std::string> unowned;
  for (const std::string& id : shopData->skinList) {
    if (!Owned(id)) unowned.push_back(id);
  }
  if (unowned.empty()) return "";
  return unowned[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(unowned.size())))];
}

engine::GameObject* ShopManager::GetSkinModel(const std::string& skinName) {
  engine::Resources& res = engine::World::Current().resources();
  const std::string path = "Skins/" + skinName;
  if (!engine::Resources::IsValidPath(path)) return nullptr;
  return res.LoadTemplate(path);
}

engine::Texture2D* ShopManager::GetSkinPreview(const std::string& skinName) {
  engine::Resources& res = engine::World::Current().resources();
  const std::string path = "Skins/Preview/" + skinName;
  if (!engine::Resources::IsValidPath(path)) return nullptr;
  return res.Load<engine::Texture2D>(path);
}
