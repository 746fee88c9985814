/*
 * Runs the ElementAnalysis component of a template and turns the level it builds into text. The
 * generator and the level are both scratch objects in the current World, and both are destroyed
 * before the captured log decides between the text and an error.
 */
#include "game/tools/LevelAuthoring.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "game/track/ElementAnalysis.h"
#include "game/track/Level.h"
#include "game/track/LevelFile.h"

namespace LevelAuthoring {

std::optional<std::string> Generate(float difficulty, const std::string& generatorPath, const std::string& name,
                                    std::string& error) {
  engine::World& world = engine::World::Current();
  engine::LogCapture log;
  const engine::GameObject* templ = world.resources().LoadTemplate(generatorPath);
  if (!templ || !templ->GetComponent<ElementAnalysis>()) {
    error = "no generator template \"" + generatorPath + "\" with an ElementAnalysis component";
    return std::nullopt;
  }
  engine::GameObject& holder = engine::Instantiate(*templ);
  ElementAnalysis& generator = *holder.GetComponent<ElementAnalysis>();
  Level* level = generator.GenerateLevel(difficulty);
  std::optional<std::string> text;
  if (level) {
    if (const auto file = LevelFile::Write(*level, generator, name, error)) text = LevelFile::Text(*file);
    world.DestroyImmediate(level->gameObject());
  }
  world.DestroyImmediate(holder);
  // The first error line logged since the capture began discards even a finished text, and it
  // replaces any reason LevelFile::Write gave.
  for (const engine::LogLine& line : log.Lines()) {
    if (line.level == engine::LogLevel::Error) {
      error = line.text;
      return std::nullopt;
    }
  }
  if (!text && error.empty()) error = "the generator built no level";
  return text;
}

}  // namespace LevelAuthoring
