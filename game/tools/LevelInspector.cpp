/*
 * Builds a level in the current World and writes what came out as ordered JSON, down to positions,
 * rotations and sampled road points. Inspect takes the template from the AssetManager, initialises
 * an instance and gives up with an error if the level reports a problem; DescribePart then fills
 * one object for each part that still exists, with extra fields for roads. Parts and elements are
 * linked by the part's place in LevelParts, and the instance has to live until both lists are
 * written.
 */
#include "game/tools/LevelInspector.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/JsonWriter.h"
#include "engine/io/Resources.h"
#include "game/elements/Element.h"
#include "game/track/AssetManager.h"
#include "game/track/GroupPath.h"
#include "game/track/Level.h"

namespace {

nlohmann::ordered_json Number(float v) { return engine::JsonWriter::Tidy(v); }

nlohmann::ordered_json Vec(const engine::Vec3& v) {
  return nlohmann::ordered_json::array({Number(v.x), Number(v.y), Number(v.z)});
}

nlohmann::ordered_json Rotation(const engine::Quat& q) {
  return nlohmann::ordered_json::array({Number(q.x), Number(q.y), Number(q.z), Number(q.w)});
}

// Sampling parameters of the road probes.
constexpr float PROBES[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};

// A part that is not a GroupPath stops after outDirection, so a reader of the JSON has to treat
// points, samples and probe as optional.
nlohmann::ordered_json DescribePart(int index, LevelPart& part) {
  nlohmann::ordered_json p;
  p["index"] = index;
  p["type"] = part.TypeName();
  p["speed"] = Number(part.Speed());
  p["length"] = Number(part.Length());
  p["isAirLine"] = part.IsAirLine();
  p["position"] = Vec(part.transform().position());
  p["rotation"] = Rotation(part.transform().rotation());
  p["endPoint"] = Vec(part.EndPoint());
  p["outDirection"] = Vec(part.OutDirection());
  if (auto* road = dynamic_cast<RoadCreator::GroupPath*>(&part)) {
    nlohmann::ordered_json points = nlohmann::ordered_json::array();
    for (const engine::Vec3& point : road->points) points.push_back(Vec(point));
    p["points"] = std::move(points);
    p["turnCurvePercent"] = Number(road->turnCurvePercent);
    p["thickness"] = Number(road->thickness);
    p["samples"] = road->EvenlyPoints().size();
    nlohmann::ordered_json probe = nlohmann::ordered_json::array();
    for (float t : PROBES) {
      probe.push_back({{"t", Number(t)},
                       {"point", Vec(road->GetPointAtTime(t))},
                       {"rotation", Rotation(road->GetDirectionAtTime(t))}});
    }
    p["probe"] = std::move(probe);
  }
  return p;
}

}  // namespace

std::optional<nlohmann::ordered_json> LevelInspector::Inspect(int level, std::string& error) {
  const std::string path = AssetManager::LevelPath(level);
  AssetManager* assets = AssetManager::Instance();
  engine::GameObject* tree = assets ? assets->GetLevel(level) : nullptr;
  if (!tree) {
    // A null tree does not tell why it is null, so the resource lookup decides whether the message
    // speaks of a failed load or of a template that does not exist.
    error = engine::World::Current().resources().Exists(path)
                ? "level template \"" + path + "\" failed to load (the error above names the file and field)"
                : "no level template \"" + path + "\"";
    return std::nullopt;
  }
  engine::GameObject& built = engine::Instantiate(*tree);
  Level* runner = built.GetComponent<Level>();
  if (!runner) {
    engine::World::Current().DestroyImmediate(built);
    error = "level template \"" + path + "\" has no Level component at its root";
    return std::nullopt;
  }
  runner->Init();
  if (!runner->Problem().empty()) {
    // The message is copied before the instance is destroyed, because runner belongs to it and is
    // gone afterwards.
    error = "level template \"" + path + "\" cannot be played: " + runner->Problem();
    engine::World::Current().DestroyImmediate(built);
    return std::nullopt;
  }

  nlohmann::ordered_json out;
  out["level"] = level;
  out["template"] = path;
  out["length"] = Number(runner->Length());
  const engine::EnumNames& themes = engine::EnumNamesOf<EnvironmentTheme>();
  // A negative theme would become a huge size_t, so one comparison catches both ends of the range;
  // a value without a name is then written as its number.
  const size_t theme = static_cast<size_t>(runner->theme);
  out["theme"] = theme < themes.count ? nlohmann::ordered_json(themes.names[theme])
                                      : nlohmann::ordered_json(static_cast<int>(theme));

  const std::vector<engine::Ref<LevelPart>>& parts = runner->LevelParts();
  nlohmann::ordered_json partList = nlohmann::ordered_json::array();
  for (size_t i = 0; i < parts.size(); ++i) {
    // A vanished part is left out of the list but keeps its number: if the middle one of three is
    // gone, the entries carry index 0 and 2, which still match the part numbers of the elements.
    if (LevelPart* part = parts[i].Get()) partList.push_back(DescribePart(static_cast<int>(i), *part));
  }
  out["parts"] = std::move(partList);

  // Every element of the level, hidden ones (the finish gates) included, by the part above it.
  nlohmann::ordered_json elementList = nlohmann::ordered_json::array();
  for (Element* element : built.GetComponentsInChildren<Element>(true)) {
    const LevelPart* owner = element->GetComponentInParent<LevelPart>(true);
    // Stays -1 for an element whose owning part is not in LevelParts.
    int index = -1;
    for (size_t i = 0; i < parts.size(); ++i) {
      if (parts[i].Get() == owner) index = static_cast<int>(i);
    }
    elementList.push_back({{"type", element->TypeName()},
                           {"part", index},
                           {"position", Number(element->Position())},
                           {"worldPosition", Vec(element->transform().position())}});
  }
  out["elements"] = std::move(elementList);

  engine::World::Current().DestroyImmediate(built);
  return out;
}
