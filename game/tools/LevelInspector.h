// LevelInspector: builds one level template the way a run does (instantiated, Level::Init) in the
// current World and describes the result as one JSON object: the level, its parts with their
// placement and probes along the road, and its elements. The built level is destroyed again
// before it answers; nothing runs per frame.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class LevelInspector {
 public:
  // Builds "Levels/Level<level>" (no wrapping) in the current World, which needs a loaded scene.
  // nullopt with error set when the template is missing or fails to load.
  static std::optional<nlohmann::ordered_json> Inspect(int level, std::string& error);
};
