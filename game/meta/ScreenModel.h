// ScreenModel: puts a copy of a 3D model (a skin) on a screen. The copy goes on the interface
// layer, which only the screen's model camera draws, and its renderers get their own materials
// that ignore the scene fog: the camera sits far behind the canvas plane, where the run's fog
// would wash the model out. The caller owns the copy (it lives under the screen's objects).
#pragma once

namespace engine {
class GameObject;
}

class ScreenModel {
 public:
  // Layer GameConstanst::UILayer on model and everything under it; fog-free material copies.
  static void ShowOnScreen(engine::GameObject& model);
};
