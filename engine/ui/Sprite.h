// Sprite: the picture an Image draws. It is a Texture2D (RGBA8 pixels, rows bottom to top)
// loaded from a ".png" asset and owned by Resources; the name says what the UI uses it for.
#pragma once

#include "engine/render/Texture2D.h"

namespace engine {

using Sprite = Texture2D;

}  // namespace engine
