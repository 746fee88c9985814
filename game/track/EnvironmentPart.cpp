/*
 * Shows the scenery variant whose index equals the theme's number; a number past the list switches
 * off every variant present.
 */
#include "game/track/EnvironmentPart.h"

void EnvironmentPart::ActiveTheme(EnvironmentTheme theme) {
  const size_t wanted = static_cast<size_t>(theme);
  for (size_t i = 0; i < themes.size(); ++i) {
    if (engine::GameObject* variant = themes[i].Get()) variant->SetActive(i == wanted);
  }
}

void EnvironmentPart::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  engine::Field(r, "themes", themes);
}
