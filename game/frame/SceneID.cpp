#include "game/frame/SceneID.h"

std::string SceneName(SceneID scene) {
  const engine::EnumNames& names = engine::EnumNamesOf<SceneID>();
  // A negative value wraps to a huge size_t, so the one bound check rejects it too.
  const auto i = static_cast<size_t>(scene);
  return i < names.count ? names.names[i] : std::string();
}
