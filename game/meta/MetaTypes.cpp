#include "game/meta/MetaTypes.h"

#include "engine/io/Registry.h"
#include "game/meta/ShopData.h"
#include "game/meta/ShopManager.h"

void RegisterMetaTypes() {
  engine::Registry& r = engine::Registry::Instance();
  r.RegisterAsset<ShopData>("ShopData");
  r.RegisterComponent<ShopManager>("ShopManager");
}
