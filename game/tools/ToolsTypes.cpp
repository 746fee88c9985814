#include "game/tools/ToolsTypes.h"

#include "engine/io/Registry.h"
#include "game/tools/CoinMove.h"

void RegisterToolsTypes() {
  engine::Registry& r = engine::Registry::Instance();
  r.RegisterComponent<CoinMove>("CoinMove");
}
