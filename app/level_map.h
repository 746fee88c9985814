// LevelMap: draws a built level from above into a PNG, so a designer can see a level without
// playing it: the road as it winds (flights and finishes dashed), a tick and number where each
// part starts, every element as a mark whose colour and shape say its kind, a flag at the finish,
// and a legend of the kinds shown. It builds the level in the current World and destroys it again.
#pragma once

#include <string>

// Writes the map of level (template "Levels/Level<level>") to path; false with error set.
bool DrawLevelMap(int level, const std::string& path, std::string& error);
