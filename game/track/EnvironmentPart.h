// EnvironmentPart: one piece of scenery beside the road, authored as one child object per theme.
// It only references those objects (they belong to the scene tree) and switches them on and off;
// nothing runs per frame. Its own object is shown or hidden by the track part it belongs to.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/track/EnvironmentTheme.h"

class EnvironmentPart : public engine::Component {
  ENGINE_COMPONENT(EnvironmentPart)
 public:
  // One scenery variant per theme, indexed by the theme's number; missing entries are none.
  std::vector<engine::Ref<engine::GameObject>> themes;

  // Activates themes[i] exactly when i is theme's number and deactivates every other variant.
  void ActiveTheme(EnvironmentTheme theme);

  void Reflect(engine::Reflector& r) override;
};
