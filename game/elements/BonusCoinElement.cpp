#include "game/elements/BonusCoinElement.h"

#include "engine/core/World.h"

int BonusCoinElement::XCount() { return engine::World::Current().Statics<BonusCoinStatics>().XCount; }

void BonusCoinElement::SetXCount(int value) { engine::World::Current().Statics<BonusCoinStatics>().XCount = value; }
