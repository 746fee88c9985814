// ShopData: the authored skin catalogue, the settings asset "ShopData" (assets/ShopData.json).
// Resources owns it; ShopManager holds a reference. Entry 0 of skinList is the skin a new player
// owns and wears; every id has a model "Skins/<id>" and a preview "Skins/Preview/<id>".
#pragma once

#include <string>
#include <vector>

#include "engine/io/Asset.h"

class ShopData : public engine::Asset {
  ENGINE_ASSET(ShopData)
 public:
  // Every skin id in shop order.
  std::vector<std::string> skinList;

  void Reflect(engine::Reflector& r) override;
};
