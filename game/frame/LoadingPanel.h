// LoadingPanel: the loading overlay, instantiated once from the template "LoadingPanel" by
// SceneMaster and kept for the whole run of the World (it marks its own object persistent when
// created). It holds references into its own tree; SceneMaster drives it (show, countdown, fade).
// Nothing runs per frame here. LoadingPanel::Instance() is the live overlay, or none.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

class LoadingPanel : public engine::Component {
  ENGINE_COMPONENT(LoadingPanel)
 public:
  // Controls the overlay's opacity (faded out by SceneMaster::HideLoading).
  engine::Ref<engine::CanvasGroup> CanvasGroup;
  // The loading indicator, shown when the overlay is not used as an input shield.
  engine::Ref<engine::GameObject> loadingObject;
  // A full-screen raycast-blocking image shown instead of the indicator.
  engine::Ref<engine::GameObject> shieldObject;
  // The rectangle at the bottom that reserves the banner's area (sized by ShowBannerShield).
  engine::Ref<engine::RectTransform> bannerShield;

  // The live overlay of the current World, or nullptr.
  static LoadingPanel* Instance();

  void Awake() override;
  void OnDestroy() override;
  void Reflect(engine::Reflector& r) override;
};

// Per-World home of LoadingPanel::Instance().
struct LoadingPanelStatics {
  engine::Ref<LoadingPanel> instance;
};
