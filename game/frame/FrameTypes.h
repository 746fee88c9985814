// Registers the component and settings-asset types of game/frame with the engine's registry.
#pragma once

void RegisterFrameTypes();
