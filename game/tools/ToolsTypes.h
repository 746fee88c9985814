// Registers the component types of game/tools with the engine's registry.
#pragma once

void RegisterToolsTypes();
