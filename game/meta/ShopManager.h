// ShopManager: the single owner of everything about skins — the catalogue (ShopData), the saved
// ownership record (ShopSave, preferences key "shop_save"), the equipped skin, the skin being
// earned, prize draws, and loading a skin's model and preview by id. A Singleton on a persistent
// object; created on first access, which also unlocks and equips "SantaGold". The record is
// rewritten after every change; nothing runs per frame.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/frame/Singleton.h"
#include "game/meta/ShopData.h"
#include "game/meta/ShopSave.h"
#include "game/player/SkinSource.h"

namespace engine {
class Texture2D;
}

class ShopManager : public Singleton<ShopManager>, public SkinSource {
  ENGINE_COMPONENT(ShopManager)
 public:
  static constexpr const char* SAVE_NAME = "shop_save";
  static constexpr int UNLOCK_RANDOM_PRICE = 1500;
  // The skin every start unlocks and equips.
  static constexpr const char* START_SKIN = "SantaGold";

  // Loads the catalogue and the stored record, replacing the record in memory. Runs once, at
  // creation (or from the first accessor that finds the manager not initialised).
  void Init();
  bool Initialized() const { return initialized; }
  // What every start does: Init, then unlock and equip START_SKIN. Also run once the saved
  // records were cleared, so the record in memory starts over as on a first launch.
  void StartFresh();

  // The catalogue; nullptr when the "ShopData" asset is missing (logged once by Init).
  ShopData* Data();
  // The equipped skin id ("" when none).
  const std::string& CurrentSkin() override;
  // Equips id (removing it from the new-skin list) and saves.
  void SetCurrentSkin(const std::string& id);
  // Adds id to the owned skins (once); equip: wear it, else mark it new. Saves.
  void Unlock(const std::string& id, bool equip);
  // Records id as claimed and new. Saves.
  void Claim(const std::string& id);
  bool Owned(const std::string& id);
  bool HasNew();
  bool IsNew(const std::string& skinName);
  // True when every catalogue skin is owned (owned ids outside the catalogue do not count).
  bool IsFullSkin();
  // The distinct catalogue skins owned (0 without a catalogue).
  int OwnedCatalogueSkins();
  // Writes the record under SAVE_NAME; a failed write is logged and otherwise ignored.
  void SaveData();

  // The skin the progress bar is filling for, index being the profile's UnlockSkinIndex:
  // catalogue entry index mod n when it is neither owned nor "Default", else the first unowned
  // entry; "" when every entry is owned or there is no catalogue.
  std::string SkinInProgress(int index);
  // A uniformly drawn unowned catalogue id, or "" when every one is owned.
  std::string RandomRewardSkin();
  // The skin's model template ("Skins/" + skinName), or nullptr when missing. Instantiate it.
  engine::GameObject* GetSkinModel(const std::string& skinName) override;
  // The skin's preview picture ("Skins/Preview/" + skinName), or nullptr when missing.
  engine::Texture2D* GetSkinPreview(const std::string& skinName);

  // The record in memory (read-only; change it through the operations above).
  const ShopSave& SaveRecord() const { return data; }

  void Awake() override;

 private:
  void EnsureInitialized() {
    if (!initialized) Init();
  }

  engine::Ref<ShopData> shopData;
  bool initialized = false;
  ShopSave data;
};
