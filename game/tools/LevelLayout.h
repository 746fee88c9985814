// LevelLayout: a built level's plan as plain data, for drawings of a level that must not know
// the road's or the elements' classes (the level map of `blobway levels map`): the road of each
// part in travel order, the marks of its elements by class name, its theme and length.
// ReadLevelLayout builds the level in the current World and destroys it again.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

struct LevelLayout {
  // The road of one part, in world space, from its start to its end.
  struct Track {
    std::vector<engine::Vec3> points;
    // A flight through the air (a straight line from its start to its end), no road.
    bool flight = false;
    // A finish part.
    bool finish = false;
  };
  // One element: where its model stands, where it faces, its class name ("CoinElement", ...).
  struct Mark {
    engine::Vec3 at{0.0f};
    engine::Vec3 forward{0.0f};
    std::string kind;
  };
  std::vector<Track> tracks;
  // The elements of the level's own parts; the shared finish's gates are the finish itself and
  // are left out.
  std::vector<Mark> marks;
  std::string theme;  // the environment theme's name, "?" when out of range
  float length = 0;
};

// Reads the layout of level (template "Levels/Level<level>"); false with error set when the
// template is missing or has no Level component at its root.
bool ReadLevelLayout(int level, LevelLayout& layout, std::string& error);

// The game's level templates: how many it ships and the asset path of level n.
int LevelTemplateCount();
std::string LevelTemplatePath(int level);
