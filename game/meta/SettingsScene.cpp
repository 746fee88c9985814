/*
 * Shows the settings as switches and writes a change through as soon as it is made. A toggle
 * handler flips its value and then calls Refresh, which redraws all four switches from the stored
 * or real state, not from what was pressed. The reset takes two steps: AskReset only shows the
 * question, and ConfirmReset clears the storage, rebuilds the records in memory and then reloads
 * the gameplay screen.
 */
#include "game/meta/SettingsScene.h"

#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/frame/SceneMaster.h"
#include "game/meta/ShopManager.h"
#include "game/persistence/Profile.h"
#include "game/persistence/UserSettings.h"

#ifndef BLOBWAY_VERSION
// Fallback for a build that does not define the version; the screen then reads "VERSION unknown".
#define BLOBWAY_VERSION "unknown"
#endif

void SettingToggle::Show(bool on) {
  shown_ = on;
  if (engine::Image* image = track.Get()) image->SetColor(on ? onColor : offColor);
  if (engine::RectTransform* rect = knob.Get()) {
    // Only x is replaced, so the knob keeps its authored height. With a travel of 44 it sits at 44
    // when on and at -44 when off.
    engine::Vec2 p = rect->anchoredPosition();
    p.x = on ? knobTravel : -knobTravel;
    rect->SetAnchoredPosition(p);
  }
  if (engine::Text* text = stateText.Get()) text->SetText(on ? "ON" : "OFF");
}

void SettingToggle::Reflect(engine::Reflector& r) {
  engine::Component::Reflect(r);
  Field(r, "track", track);
  Field(r, "knob", knob);
  Field(r, "stateText", stateText);
  Field(r, "onColor", onColor);
  Field(r, "offColor", offColor);
  Field(r, "knobTravel", knobTravel);
}

void SettingsScene::OnEnable() {
  // A question left open at an earlier showing must not greet the player again.
  if (engine::GameObject* panel = resetConfirm.Get()) panel->SetActive(false);
  if (engine::Text* text = versionText.Get()) text->SetText(std::string("VERSION ") + BLOBWAY_VERSION);
  Refresh();
}

void SettingsScene::Refresh() {
  UserSettings* settings = UserSettings::Instance();
  // Without the settings record the switches keep their present look, the full screen one
  // included.
  if (!settings) return;
  if (SettingToggle* t = soundToggle.Get()) t->Show(settings->SoundOn());
  if (SettingToggle* t = musicToggle.Get()) t->Show(settings->MusicOn());
  if (SettingToggle* t = vibrateToggle.Get()) t->Show(settings->VibrateOn());
  // The window's real mode: F11 or the window manager may have switched it.
  if (SettingToggle* t = fullScreenToggle.Get()) t->Show(engine::World::Current().services().display().fullscreen());
}

void SettingsScene::ToggleSound() {
  if (UserSettings* s = UserSettings::Instance()) s->SetSoundOn(!s->SoundOn());
  Refresh();
}

void SettingsScene::ToggleMusic() {
  if (UserSettings* s = UserSettings::Instance()) s->SetMusicOn(!s->MusicOn());
  Refresh();
}

void SettingsScene::ToggleVibrate() {
  if (UserSettings* s = UserSettings::Instance()) s->SetVibrateOn(!s->VibrateOn());
  Refresh();
}

void SettingsScene::ToggleFullScreen() {
  engine::DisplayMode& display = engine::World::Current().services().display();
  const bool on = !display.fullscreen();
  display.SetFullscreen(on);
  // Stores the mode read back from the display, not the requested one, so a switch the system
  // refused is not saved as done.
  if (UserSettings* s = UserSettings::Instance()) s->SetFullScreen(display.fullscreen());
  Refresh();
}

void SettingsScene::AskReset() {
  if (engine::GameObject* panel = resetConfirm.Get()) panel->SetActive(true);
}

void SettingsScene::CancelReset() {
  if (engine::GameObject* panel = resetConfirm.Get()) panel->SetActive(false);
}

// The order matters. The stored data goes first, because ShopManager::StartFresh reads the
// preferences again and would load the old record if it were still there. The gameplay screen is
// reloaded last, so that it starts from the fresh records.
void SettingsScene::ConfirmReset() {
  Profile::ClearUserData();
  // The records in memory start over as on a first launch, or the next save would bring the
  // old progress back.
  if (Profile* profile = Profile::Instance()) profile->StartFresh();
  if (ShopManager* shop = ShopManager::Instance()) shop->StartFresh();
  // Every setting is back to its default, full screen (off) included.
  engine::World::Current().services().display().SetFullscreen(false);
  if (SceneMaster* scenes = SceneMaster::Instance()) {
    scenes->ReloadScene(SceneID::Gameplay);
    scenes->CloseScene(SceneID::Settings);
  }
}

void SettingsScene::Close() {
  if (SceneMaster* scenes = SceneMaster::Instance()) scenes->CloseScene(SceneID::Settings);
}

void SettingsScene::Reflect(engine::Reflector& r) {
  Scene::Reflect(r);
  Field(r, "soundToggle", soundToggle);
  Field(r, "musicToggle", musicToggle);
  Field(r, "vibrateToggle", vibrateToggle);
  Field(r, "fullScreenToggle", fullScreenToggle);
  Field(r, "resetConfirm", resetConfirm);
  Field(r, "versionText", versionText);
}
