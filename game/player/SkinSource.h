// SkinSource: where the blob gets the equipped skin when it is set up for a run. The shop
// (game/meta) implements it and installs the lookup (Provider<SkinSource>); with none, the blob
// keeps its built-in look.
#pragma once

#include <string>

#include "game/frame/Provider.h"

namespace engine {
class GameObject;
}

class SkinSource {
 public:
  // The id of the built-in look, which has no model of its own.
  static constexpr const char* DEFAULT_SKIN = "Default";

  static SkinSource* Current() { return Provider<SkinSource>::Get(); }

  // The equipped skin id ("" when none).
  virtual const std::string& CurrentSkin() = 0;
  // The model of skin id, or nullptr.
  virtual engine::GameObject* GetSkinModel(const std::string& id) = 0;

 protected:
  ~SkinSource() = default;
};
