/*
 * Keeps the skin record in memory and mirrors it to one preferences entry as JSON. Init loads the
 * catalogue and the record; methods that change the record then write all of it through SaveData,
 * so callers have no separate save step. Ownership, the worn skin and the marks for new skins are
 * separate fields, and wearing a skin is what clears its mark. The catalogue may be missing, so
 * methods that read it check for that, and those that pick a skin return an empty string for none.
 */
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

// Init must come first: it replaces the whole record, so an unlock made before it would be lost.
void ShopManager::StartFresh() {
  Init();
  Unlock(START_SKIN, true);
  SetCurrentSkin(START_SKIN);
}

void ShopManager::Init() {
  engine::World& world = engine::World::Current();
  shopData = world.resources().Load<ShopData>("ShopData");
  if (!shopData) engine::Log::Error("ShopManager: the skin catalogue \"ShopData\" is missing; no skin can be offered");

  engine::Prefs& prefs = world.prefs();
  // The skins a new player starts with: catalogue entry 0, worn.
  auto fresh = [this] {
    // Without a catalogue, or with an empty one, this stays a blank record with nothing owned or
    // worn.
    ShopSave save;
    if (shopData && !shopData->skinList.empty()) {
      save.owned.push_back(shopData->skinList[0]);
      save.currentSkin = shopData->skinList[0];
    }
    return save;
  };
  if (!prefs.HasKey(SAVE_NAME)) {
    data = fresh();
    engine::Log::Warning("Init shop data!");
  } else {
    // Two grades of damage are told apart: problems with a record mean that parts were dropped and
    // the rest is used, while no record at all means starting anew.
    std::vector<std::string> problems;
    std::optional<ShopSave> record = ShopSave::FromJson(prefs.GetString(SAVE_NAME), problems);
    if (!problems.empty()) {
      // The record is rewritten below (the start skin is unlocked): the stored text goes aside first.
      const std::string kept = prefs.KeepCopyAside(std::string("entry '") + SAVE_NAME + "'");
      for (const std::string& p : problems)
        engine::Log::Warning("ShopManager: preferences file " + prefs.path() + ": entry '" + SAVE_NAME + "', " + p +
                             (record ? "; the rest of the record is kept"
                                     : "; the record is unreadable, starting from a new player's skins") +
                             (kept.empty() ? "" : " (the file as it was is kept as " + kept + ")"));
    }
    // Every player owned catalogue entry 0 from the first start, so a record that cannot be
    // read at all gets it back rather than leaving the blob without its own look.
    data = record ? std::move(*record) : fresh();
  }
  // Set even when the catalogue failed to load, so being initialized does not promise that
  // shopData is there.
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

// Stores the id as given, without checking ownership; ShopItemView::OnClick checks Owned before it
// calls.
void ShopManager::SetCurrentSkin(const std::string& id) {
  EnsureInitialized();
  data.currentSkin = id;
  RemoveAll(data.newUnlocks, id);
  SaveData();
}

void ShopManager::Unlock(const std::string& id, bool equip) {
  EnsureInitialized();
  // Owned ids stay unique here, but the list of new ones may repeat. Unlocking a skin twice
  // without wearing it leaves one owned entry and two marks, and wearing it removes both.
  if (!Contains(data.owned, id)) data.owned.push_back(id);
  if (equip) {
    data.currentSkin = id;
    RemoveAll(data.newUnlocks, id);
  } else {
    data.newUnlocks.push_back(id);
  }
  SaveData();
}

// Leaves the owned list alone, so HasNew turns true while Owned keeps its former answer for this
// id.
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
  // A set, so repeated ids in a record count once: with a catalogue of a, b, c and owned a, a, x
  // the result is 1.
  std::set<std::string> distinct;
  for (const std::string& id : data.owned)
    if (catalogue.count(id)) distinct.insert(id);
  return static_cast<int>(distinct.size());
}

bool ShopManager::IsFullSkin() {
  EnsureInitialized();
  if (!shopData) return false;
  // Distinct ids again, since a catalogue that lists a skin twice could otherwise never be
  // completed. An empty catalogue counts as full, a missing one does not.
  const std::set<std::string> catalogue(shopData->skinList.begin(), shopData->skinList.end());
  return OwnedCatalogueSkins() >= static_cast<int>(catalogue.size());
}

void ShopManager::SaveData() {
  // A failed write becomes a warning and play goes on. The change stays in memory, and the next
  // successful save includes it because the whole record is written each time.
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
  // When the indexed skin is not on offer, the first unowned one in catalogue order takes its
  // place. The result is empty once all are owned, which RewardSkin treats as nothing to show.
  for (const std::string& id : list) {
    if (!Owned(id)) return id;
  }
  return "";
}

std::string ShopManager::RandomRewardSkin() {
  EnsureInitialized();
  if (!shopData) return "";
  // Collecting the candidates first means one draw is enough, however few are left, and an empty
  // list is caught before the draw.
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
  // Names can come from a stored record, so the path is checked before it reaches the loader.
  if (!engine::Resources::IsValidPath(path)) return nullptr;
  // This is a template; RewardSkin instantiates it and changes only the copy.
  return res.LoadTemplate(path);
}

engine::Texture2D* ShopManager::GetSkinPreview(const std::string& skinName) {
  engine::Resources& res = engine::World::Current().resources();
  const std::string path = "Skins/Preview/" + skinName;
  if (!engine::Resources::IsValidPath(path)) return nullptr;
  // May be null, in which case ShopItemView leaves the authored picture on its icon.
  return res.Load<engine::Texture2D>(path);
}
