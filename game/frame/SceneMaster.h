// SceneMaster: opens, closes and reloads the screens (all asynchronous: the engine completes
// them at the start of a later frame) and drives the loading overlay it instantiates when it is
// created. It lives on a persistent object for the whole World. Every physics step it counts
// down the overlay's minimum indicator time.
#pragma once

#include "engine/core/Ref.h"
#include "game/frame/LoadingPanel.h"
#include "game/frame/SceneID.h"
#include "game/frame/Singleton.h"

class SceneMaster : public Singleton<SceneMaster> {
  ENGINE_COMPONENT(SceneMaster)
 public:
  // Queues loading the screen named after scene on top of the loaded ones.
  void OpenScene(SceneID scene);
  // Queues unloading every loaded screen with scene's name (none loaded: nothing).
  void CloseScene(SceneID scene);
  // Queues loading scene in single mode: every loaded screen is replaced (persistent objects stay).
  void ReloadScene(SceneID scene);
  // Shows the overlay fully opaque with the indicator (useShield false) or the input shield
  // (true) for at least time seconds of physics steps; cancels a running fade-out. Nothing
  // without an overlay.
  void ShowLoading(float time, bool useShield);
  // Fades the overlay out over 0.2 s of game time, then deactivates it. Nothing without overlay.
  void HideLoading();
  // Sizes the banner reserve for the screen's width and density and shows it.
  void ShowBannerShield();

  // The overlay this master made (none when the "LoadingPanel" template is missing).
  LoadingPanel* loadingPanelObject() const { return loadingPanel.Get(); }
  // Seconds of the indicator's minimum time still to run.
  float ShowLoadingTime() const { return showLoadingTime; }

  // The banner reserve height in pixels for a screen widthPixels wide at dpi: 90 density units
  // above 720 units of width, else 50, converted back to pixels.
  static float BannerShieldHeight(float widthPixels, float dpi);

  void Awake() override;
  void FixedUpdate() override;

 private:
  engine::Ref<LoadingPanel> loadingPanel;
  float showLoadingTime = 0;
};
