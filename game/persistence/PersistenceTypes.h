// Registers the component types of game/persistence with the engine's registry.
#pragma once

void RegisterPersistenceTypes();
