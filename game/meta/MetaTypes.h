// Registers the component and settings-asset types of game/meta with the engine's registry.
#pragma once

void RegisterMetaTypes();
