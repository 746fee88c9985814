// GameConst: the authored settings asset "GameConst" (layers the gameplay reads). Resources owns
// the loaded asset; when it is missing, Data() answers a default one owned by the World's statics.
// Loaded once per World on first use; nothing per frame.
#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"
#include "engine/io/Asset.h"

class GameConst : public engine::Asset {
  ENGINE_ASSET(GameConst)
 public:
  int characterLayer = 0;
  // Layers whose objects count as track elements for a body part's trigger contact.
  engine::LayerMask elementLayer;

  void Reflect(engine::Reflector& r) override;

  // The loaded "GameConst" asset, or default fields when there is none. Never none.
  static GameConst& Data();
};

// Per-World cache behind GameConst::Data().
struct GameConstCache {
  engine::Ref<GameConst> loaded;
  std::unique_ptr<GameConst> fallback;
};
