// Registers the player's component types (character, blob, body parts, skins, camera) by name.
#pragma once

void RegisterPlayerTypes();
