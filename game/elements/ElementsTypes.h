// Registers the component types of game/elements with the engine's registry.
#pragma once

void RegisterElementsTypes();
