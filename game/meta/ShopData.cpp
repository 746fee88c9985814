/*
 * Binds the catalogue's ids to the asset key "skinList"; their order matters, as ShopManager picks
 * skins by index.
 */
#include "game/meta/ShopData.h"

void ShopData::Reflect(engine::Reflector& r) { engine::Field(r, "skinList", skinList); }
