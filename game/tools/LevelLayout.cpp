/*
 * Turns a built level into plain points, marks and names that outlive it. ReadLevelLayout
 * instantiates the template, lets Level::Init set up the parts, copies the road of each part and
 * then the elements, and destroys the instance last, so nothing in the layout may refer to the
 * level's objects.
 */
#include "game/tools/LevelLayout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "game/elements/Element.h"
#include "game/track/AssetManager.h"
#include "game/track/FinishLine.h"
#include "game/track/FinishLinePlus.h"
#include "game/track/GroupPath.h"
#include "game/track/Level.h"

int LevelTemplateCount() { return AssetManager::levelCount; }

std::string LevelTemplatePath(int level) { return AssetManager::LevelPath(level); }

bool ReadLevelLayout(int level, LevelLayout& layout, std::string& error) {
  const std::string templatePath = AssetManager::LevelPath(level);
  engine::World& world = engine::World::Current();
  const engine::GameObject* templ = world.resources().LoadTemplate(templatePath);
  if (!templ) {
    error = "no level template \"" + templatePath + "\" (missing or failed to load)";
    return false;
  }
  engine::GameObject& built = engine::Instantiate(*templ);
  Level* runner = built.GetComponent<Level>();
  if (!runner) {
    world.DestroyImmediate(built);
    error = "level template \"" + templatePath + "\" has no Level component at its root";
    return false;
  }
  runner->Init();

  // Starts from an empty layout so that a reused one keeps nothing of an earlier level; the
  // failures above leave the caller's layout as it was.
  layout = LevelLayout{};
  for (const engine::Ref<LevelPart>& ref : runner->LevelParts()) {
    LevelPart* part = ref.Get();
    if (!part) continue;
    LevelLayout::Track t;
    t.finish = dynamic_cast<FinishLine*>(part) || dynamic_cast<FinishLinePlus*>(part);
    t.flight = !dynamic_cast<RoadCreator::GroupPath*>(part);
    // Roads get about one point per 1.5 units, with at least two steps: a length of 10 gives 6
    // steps and 7 points, a length of 2 gives 2 steps and 3 points.
    const int steps = t.flight ? 2 : std::max(2, static_cast<int>(part->Length() / 1.5f));
    for (int i = 0; i <= steps; ++i) t.points.push_back(part->GetPointAtTime(static_cast<float>(i) / steps));
    // The sampled points of a flight are dropped for its two ends, so it comes out as one straight
    // line.
    if (t.flight) t.points = {part->transform().position(), part->EndPoint()};
    layout.tracks.push_back(std::move(t));
  }
  for (const Element* e : built.GetComponentsInChildren<Element>(true)) {
    // The shared finish's gates are the finish itself.
    if (dynamic_cast<const FinishLine*>(e->GetComponentInParent<LevelPart>(true))) continue;
    // Elements keep their sideways place on a child: the mark goes where their model stands.
    engine::Vec3 at = e->transform().position();
    const engine::GameObject& g = e->gameObject();
    if (g.childCount() > 0 && !e->GetComponentsInChildren<Element>(true).empty())
      at = g.child(0).transform().position();
    layout.marks.push_back({at, e->transform().TransformDirection(engine::VEC3_FORWARD), e->TypeName()});
  }
  const engine::EnumNames& themes = engine::EnumNamesOf<EnvironmentTheme>();
  const size_t theme = static_cast<size_t>(runner->theme);
  layout.theme = theme < themes.count ? themes.names[theme] : "?";
  layout.length = runner->Length();
  world.DestroyImmediate(built);
  return true;
}
