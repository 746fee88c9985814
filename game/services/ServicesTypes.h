// Registers the component and settings-asset types of game/services with the engine's registry.
#pragma once

void RegisterServicesTypes();
