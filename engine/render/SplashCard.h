// SplashCard: the splash, the picture a window shows as soon as it opens, before the game's first frame: a
// plain background and a few lines of centred text. It needs only a clear and the interface's
// text program, so it is on screen at once even where the driver still has to compile a shader
// variant for every program and draw state the game's first frame uses (a software rasteriser
// with an empty shader cache spends most of a second on that). Positions and sizes are in the
// units of a default Canvas (1080 x 1920 reference, width and height matched half and half), so
// a card can stand exactly where the game's own start-up screen puts the same lines.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct SplashLine {
  std::string text;
  float fontSize = 50;   // canvas units, as a Text's fontSize
  Vec2 center{0.0f};     // the line's box centre, canvas units from the screen's centre (y up)
  Vec2 size{1000, 100};  // the line's box (it wraps to the width and is centred in it)
  Color color = Color::White();
  bool bold = false;
};

struct SplashCard {
  Color background = Color::Black();
  std::vector<SplashLine> lines;
};

}  // namespace engine
