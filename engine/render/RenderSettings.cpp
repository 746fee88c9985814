/*
 * Looks the settings up through the current World on each call.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/World.h"

namespace engine {

RenderSettings& RenderSettings::Current() { return World::Current().renderSettings(); }

}  // namespace engine
