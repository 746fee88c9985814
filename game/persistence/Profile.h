// Profile: owner of the saved player record (UserData) and of its preference key "user.dat".
// Loaded once when created; every change marks the record and the next frame's Update writes it
// once (also on a pause to the background and on quit). Writes go to the World's preferences
// store, whose own thread puts each one on disk at once; a pause or quit waits for the file.
#pragma once

#include <string>

#include "game/frame/Singleton.h"
#include "game/persistence/UserData.h"

class Profile : public Singleton<Profile> {
  ENGINE_COMPONENT(Profile)
 public:
  // A preferences key, not a file name, despite its form.
  static constexpr const char* SAVE_NAME = "user.dat";

  bool VIP() const { return data.vip; }
  void SetVIP(bool v);
  bool FirstOpen() const { return data.firstOpen; }
  bool RateShowed() const { return data.rateShowed; }
  void SetRateShowed(bool v);
  int Coins() const { return data.coins; }
  // Also posts GameEvent::OnCoinChange (sender: the profile) on every assignment.
  void SetCoins(int v);
  int Level() const { return data.level; }
  void SetLevel(int v);
  float SkinProgress() const { return data.skinProgress; }
  void SetSkinProgress(float v);
  int UnlockSkinIndex() const { return data.unlockSkinIndex; }
  int KeyAmount() const { return data.keyAmount; }
  void SetKeyAmount(int v);

  // The next reward skin: unlockSkinIndex + 1, skinProgress 0.
  void CreateNewSkinProgress();
  // Writes the record now. Failures are logged and otherwise ignored (the next change retries).
  void SaveData();
  // Developer reset: deletes the files "user.dat" and "shop_save" of the data folder if they
  // exist, then every preference key (flushed).
  static void ClearUserData();
  // Loads the record again from the store, dropping the one in memory and any pending save:
  // after ClearUserData, the fresh start of a first launch (level 1, "Init game data!").
  void StartFresh();

  bool Initialized() const { return initialized; }
  const UserData& Data() const { return data; }

  void Awake() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;

 protected:
  void OnSingletonQuit() override;

 private:
  void LoadData();
  void MarkChanged() { needSave = true; }

  UserData data;
  std::string saveText;  // the record's text, kept so saves during play reuse its room
  bool initialized = false;
  bool needSave = false;
};
