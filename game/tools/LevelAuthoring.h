// LevelAuthoring: runs the level generator headless in the current World and answers the level as
// the text of a level asset. The World's seed decides every draw, so the same seed, difficulty and
// generator give the same text byte for byte. The generated level is destroyed before it answers.
#pragma once

#include <optional>
#include <string>

namespace LevelAuthoring {

// The generator template every command uses unless told otherwise.
inline constexpr const char* DEFAULT_GENERATOR = "Generator/ElementAnalysis";

// GenerateLevel(difficulty) with the ElementAnalysis of the template at generatorPath, written as
// a file root named name. The current World needs a loaded scene. nullopt with error set when
// the generator is missing, fails, or logs an error while it builds the level.
std::optional<std::string> Generate(float difficulty, const std::string& generatorPath, const std::string& name,
                                    std::string& error);

}  // namespace LevelAuthoring
