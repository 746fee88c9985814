// Canvas: the root of a screen-space user interface drawn over the 3D view. Its rectangle is
// the screen measured in canvas units: the reference resolution (1080 x 1920) scaled to the
// screen, matching its width, its height or a blend (scale factor = screen pixels per unit).
// It places its own object so that world positions below it are screen pixels, origin at the
// bottom-left. A Canvas under another Canvas is nested: laid out like any rectangle, drawn with
// its parent unless overrideSorting gives it its own sortingOrder. Enabled canvases register
// with the World's EventSystem, which lays them out and hit-tests them every frame.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform;

class Canvas : public Component {
  ENGINE_COMPONENT(Canvas)
 public:
  static constexpr float DEFAULT_REFERENCE_WIDTH = 1080.0f, DEFAULT_REFERENCE_HEIGHT = 1920.0f, DEFAULT_MATCH = 0.5f;
  // Canvas units covering the reference screen.
  Vec2 referenceResolution{DEFAULT_REFERENCE_WIDTH, DEFAULT_REFERENCE_HEIGHT};
  // 0 scales by the screen's width, 1 by its height, between: a logarithmic blend.
  float matchWidthOrHeight = DEFAULT_MATCH;
  // Higher orders draw on top and are hit first. Root canvases only, or nested with override.
  int sortingOrder = 0;
  bool overrideSorting = false;

  // No Canvas above this one. (A disabled canvas hides everything under it, nested ones too.)
  bool isRootCanvas() const;
  // The root canvas this one belongs to (itself when root).
  const Canvas* rootCanvas() const;
  // Screen pixels per canvas unit (of the root canvas).
  float scaleFactor() const;
  // Screen pixels per canvas unit on a screen of width x height pixels for these settings (1 for
  // an empty screen or reference).
  static float ScaleFactorFor(int width, int height, Vec2 referenceResolution, float matchWidthOrHeight);
  // The root rectangle's size in canvas units (screen size / scale factor).
  Vec2 canvasSize() const;

  // Places a root canvas's object over the screen (position, rotation, scale, rectangle).
  void ApplyScreen();
  // Brings the layout of every canvas of the current World up to date.
  static void ForceUpdateCanvases();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Reflect(Reflector& r) override;

 private:
  // ScaleFactorFor this canvas's settings on a screen of width x height. The layout asks for it
  // several times a frame (placing the canvas, each rectangle's climb to it); the last answer is
  // kept with the exact inputs it was worked out from, so a change of any of them works it out
  // again.
  float ScaleOn(int width, int height) const;
  // The floats by their bits: the same bits give the same answer, NaN and negative zero included.
  struct ScaleInputs {
    int width = 0, height = 0;
    uint32_t referenceX = 0, referenceY = 0, match = 0;
    bool operator==(const ScaleInputs&) const = default;
  };
  mutable ScaleInputs scaleInputs_;
  mutable float scale_ = 0;
  mutable bool scaleKept_ = false;
};

}  // namespace engine
