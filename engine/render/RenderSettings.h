// RenderSettings: the scene-wide drawing settings of a World (fog and ambient light). Game code
// writes them; the renderer reads them every frame.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings {
 public:
  bool fog = false;
  FogMode fogMode = FogMode::Linear;
  float fogDensity = 0.01f;
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  Color ambientLight{0.4f, 0.4f, 0.45f, 1.0f};
  // Gradient drawn behind cameras that clear to the sky: top of the view to the horizon.
  Color skyTopColor{0.36f, 0.62f, 0.95f, 1.0f};
  Color skyHorizonColor{0.86f, 0.93f, 1.0f, 1.0f};

  // Static accessors on the current World's settings.
  static RenderSettings& Current();
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::FogMode, "Linear", "Exponential", "ExponentialSquared")
