/*
 * Turns screen ids into scene-manager requests by name and runs the loading overlay. Awake makes
 * the overlay, ShowLoading reveals it and starts a countdown, FixedUpdate hides the indicator and
 * shield when the countdown ends, and HideLoading fades out the overlay itself. The overlay
 * methods do nothing when no panel could be made.
 */
#include "game/frame/SceneMaster.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace {

constexpr const char* LOADING_PANEL_TEMPLATE = "LoadingPanel";
constexpr float FADE_OUT_SECONDS = 0.2f;
// Density-independent units are pixels at 160 dpi.
constexpr float BASE_DPI = 160.0f;

void SetActive(const engine::Ref<engine::GameObject>& obj, bool on) {
  if (engine::GameObject* g = obj.Get()) g->SetActive(on);
}

}  // namespace

void SceneMaster::Awake() {
  engine::World& world = engine::World::Current();
  engine::GameObject* panelTemplate = world.resources().LoadTemplate(LOADING_PANEL_TEMPLATE);
  if (!panelTemplate) {
    engine::Log::Error(std::string("SceneMaster: no template \"") + LOADING_PANEL_TEMPLATE +
                       "\"; the loading overlay is not available");
    return;
  }
  engine::GameObject& panel = engine::Instantiate(*panelTemplate);
  loadingPanel = panel.GetComponent<LoadingPanel>();
  if (!loadingPanel) {
    engine::Log::Error(std::string("SceneMaster: the template \"") + LOADING_PANEL_TEMPLATE +
                       "\" has no LoadingPanel component at its root; the loading overlay is not available");
    // Without its component nothing could show, hide or fade this object, so it is not left in the
    // World.
    engine::Destroy(panel);
  }
}

void SceneMaster::OpenScene(SceneID scene) {
  engine::World::Current().scenes().LoadScene(SceneName(scene), engine::LoadSceneMode::Additive);
}

void SceneMaster::CloseScene(SceneID scene) {
  engine::SceneManager& scenes = engine::World::Current().scenes();
  const std::string name = SceneName(scene);
  // Unloading completes in a later frame, so the indices do not shift while this loop queues one
  // request per match.
  for (int i = 0; i < scenes.sceneCount(); ++i) {
    if (scenes.GetSceneAt(i).name() == name) scenes.UnloadScene(name);
  }
}

void SceneMaster::ReloadScene(SceneID scene) {
  engine::World::Current().scenes().LoadScene(SceneName(scene), engine::LoadSceneMode::Single);
}

void SceneMaster::ShowLoading(float time, bool useShield) {
  LoadingPanel* panel = loadingPanel.Get();
  if (!panel) return;
  panel->gameObject().SetActive(true);
  SetActive(panel->loadingObject, !useShield);
  SetActive(panel->shieldObject, useShield);
  if (engine::CanvasGroup* group = panel->CanvasGroup.Get()) {
    // A fade still running would go on lowering the alpha and deactivate the overlay when it
    // ended.
    engine::Tween::Kill(*group);
    group->SetAlpha(1);
  }
  // Replaces whatever was left of an earlier countdown. HideLoading does not check this value; a
  // caller can read it through ShowLoadingTime().
  showLoadingTime = time;
}

void SceneMaster::HideLoading() {
  LoadingPanel* panel = loadingPanel.Get();
  if (!panel) return;
  engine::CanvasGroup* group = panel->CanvasGroup.Get();
  // With no group there is no opacity to fade, so the overlay disappears at once.
  if (!group) {
    panel->gameObject().SetActive(false);
    return;
  }
  engine::Tween::Kill(*group);
  // The callbacks run in later frames and hold Refs, checked on each use, because the overlay may
  // be destroyed before the fade ends.
  engine::Ref<engine::CanvasGroup> target(group);
  engine::Ref<LoadingPanel> panelRef(panel);
  engine::Tween::To(
      *group, [target] { return target ? target->alpha() : 0.0f; },
      [target](float a) {
        if (target) target->SetAlpha(a);
      },
      0.0f, FADE_OUT_SECONDS)
      .OnComplete([panelRef] {
        if (LoadingPanel* p = panelRef.Get()) p->gameObject().SetActive(false);
      });
}

float SceneMaster::BannerShieldHeight(float widthPixels, float dpi) {
  // At 480 dpi the density is 3: 1080 pixels are 360 units, giving 50 units or 150 pixels. At 320
  // dpi, 1600 pixels are 800 units, giving 90 units or 180 pixels. Exactly 720 units still gets
  // 50.
  const float density = dpi / BASE_DPI;
  const float widthUnits = widthPixels / density;
  const float bannerHeight = widthUnits > 720.0f ? 90.0f : 50.0f;
  return bannerHeight * density;
}

void SceneMaster::ShowBannerShield() {
  LoadingPanel* panel = loadingPanel.Get();
  if (!panel) return;
  engine::RectTransform* reserve = panel->bannerShield.Get();
  if (!reserve) return;
  const engine::ScreenInfo& screen = engine::World::Current().screen();
  const float pixels = BannerShieldHeight(static_cast<float>(screen.width), screen.dpi);
  // The reserve is laid out in canvas units; it must cover that many screen pixels.
  const engine::Canvas* canvas = reserve->gameObject().GetComponentInParent<engine::Canvas>(true);
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  // With a scale of 2.5, 150 pixels become 60 canvas units. A scale of 0 cannot be divided by, so
  // the pixel count is used as it is.
  reserve->SetSizeWithCurrentAnchors(engine::RectAxis::Vertical, scale > 0 ? pixels / scale : pixels);
  reserve->gameObject().SetActive(true);
}

void SceneMaster::FixedUpdate() {
  LoadingPanel* panel = loadingPanel.Get();
  // The countdown stands still while the overlay is inactive.
  if (!panel || !panel->gameObject().activeInHierarchy()) return;
  showLoadingTime -= engine::Time::fixedDeltaTime();
  // Only the indicator and shield go; the overlay stays up until HideLoading. The time keeps
  // falling below zero, and repeating these calls changes nothing.
  if (showLoadingTime < 0) {
    SetActive(panel->loadingObject, false);
    SetActive(panel->shieldObject, false);
  }
}
