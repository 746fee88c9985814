/*
 * Prepares a model for a screen in two passes over its hierarchy, first the layer and then the fog
 * flag of the renderers' materials.
 */
#include "game/meta/ScreenModel.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/frame/GameConstanst.h"
#include "game/frame/Utils.h"

void ScreenModel::ShowOnScreen(engine::GameObject& model) {
  Zentrik::Utils::SetLayerRecursively(&model, GameConstanst::UILayer);
  for (engine::MeshRenderer* renderer : model.GetComponentsInChildren<engine::MeshRenderer>(true)) {
    // This relies on materials() giving the renderer its own copies; on a shared material the
    // run's objects would lose their fog too.
    for (engine::Material* material : renderer->materials()) material->fog = false;
  }
}
