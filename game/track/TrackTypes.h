// Registers the component types of game/track with the engine's registry.
#pragma once

void RegisterTrackTypes();
