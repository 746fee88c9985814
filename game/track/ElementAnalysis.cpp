/*
 * Builds a random level from templates and measures element groups to do so. GenerateLevel copies
 * a shell and a road, collects colour walls with the pieces that pay for them, mixes in filler
 * until the road is nearly full, and only then gives the patterns their positions. Two things run
 * through all steps: the ordered list of placed patterns with its running length, and origins,
 * which gains an entry with every copy and must lose it when that copy is thrown away.
 */
#include "game/track/ElementAnalysis.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/elements/BlobElement.h"
#include "game/elements/Element.h"
#include "game/elements/GroupElement.h"
#include "game/elements/MaterialObstacle.h"
#include "game/frame/RandomPercent.h"
#include "game/track/GroupPath.h"
#include "game/track/Level.h"

namespace {

// Compares the exact type, so a class derived from GroupElement is measured as a single element:
// fixed length, no colour need, no pieces.
bool IsExactlyGroup(const Element& e) { return typeid(e) == typeid(GroupElement); }

// The active elements below e, e's own components left out.
std::vector<Element*> ElementsBelow(const Element& e) {
  std::vector<Element*> out;
  const engine::GameObject& root = e.gameObject();
  // Starts at the children because a search from the root would also return the group's own
  // element.
  for (size_t i = 0; i < root.childCount(); ++i) root.child(i).CollectInChildren<Element>(out, false);
  return out;
}

Element* RootElement(engine::GameObject& g) { return g.GetComponent<Element>(); }

}  // namespace

float ElementAnalysis::GetElementLength(const Element& e) {
  if (!IsExactlyGroup(e)) return SINGLE_LENGTH;
  float longest = 0;
  bool any = false;
  for (const Element* child : ElementsBelow(e)) {
    // The first child sets the value outright, so a group whose positions are all negative answers
    // its largest one: -3 and -1 give -1, not 0.
    longest = any ? std::max(longest, child->LocalPosition()) : child->LocalPosition();
    any = true;
  }
  return longest;
}

float ElementAnalysis::GetTotalMinColor(const Element& e) {
  if (!IsExactlyGroup(e)) return 0;
  float need = 0;
  for (const Element* child : ElementsBelow(e)) {
    if (const auto* wall = dynamic_cast<const MaterialObstacle*>(child)) need += static_cast<float>(wall->MinValue());
  }
  return need;
}

int ElementAnalysis::GetRescueCount(const Element& e) {
  if (!IsExactlyGroup(e)) return 0;
  int count = 0;
  for (const Element* child : ElementsBelow(e)) count += dynamic_cast<const BlobElement*>(child) ? 1 : 0;
  return count;
}

engine::GameObject* ElementAnalysis::GetElement(int id, float difficulty) const {
  // The order of the lists must match the Kind numbers, since id indexes this array directly.
  const std::vector<engine::AssetRef<engine::GameObject>>* lists[KIND_COUNT] = {
      &babyPatterns, &colorPatterns, &blockPatterns, &obstaclePatterns, &singlePatterns};
  if (id < 0 || id >= KIND_COUNT) return nullptr;
  const auto& list = *lists[id];
  if (list.empty()) return nullptr;
  const float last = static_cast<float>(list.size() - 1);
  // With five templates and difficulty 0.5, last is 4 and m is 2, so index 0 or 1 is drawn; at
  // difficulty 1 the draw covers 0 to 3.
  const int m = engine::RoundToInt(last * std::clamp(difficulty, 0.0f, 1.0f));
  return list[static_cast<size_t>(engine::Random::Range(0, m))].Get();
}

engine::GameObject* ElementAnalysis::DrawButLast(const std::vector<engine::AssetRef<engine::GameObject>>& list) {
  if (list.empty()) return nullptr;
  // A list with one entry still yields that entry, because the range is then 0 to 0.
  return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size()) - 1))].Get();
}

engine::GameObject& ElementAnalysis::Copy(const engine::GameObject& templ, engine::Transform* parent) {
  engine::GameObject& copy = engine::Instantiate(templ, parent);
  origins.push_back({engine::Ref<engine::GameObject>(&copy), &templ});
  return copy;
}

const engine::GameObject* ElementAnalysis::SourceOf(const engine::GameObject& copy) const {
  for (const Origin& o : origins) {
    if (o.copy.Get() == &copy) return o.source;
  }
  return nullptr;
}

Level* ElementAnalysis::GenerateLevel(float difficulty) {
  // Starting empty keeps the origins to the copies of this run.
  origins.clear();
  const Zentrik::RandomPercent picker(std::vector<int>(std::begin(KIND_WEIGHTS), std::end(KIND_WEIGHTS)));

  const engine::GameObject* shellTemplate = levelShell.Get();
  if (!shellTemplate || !shellTemplate->GetComponent<Level>()) {
    engine::Log::Error("ElementAnalysis: field 'levelShell' names no template with a Level component");
    return nullptr;
  }
  engine::GameObject& shell = Copy(*shellTemplate, nullptr);
  Level* level = shell.GetComponent<Level>();

  const engine::GameObject* roadTemplate = DrawButLast(groupPaths);
  if (!roadTemplate || !roadTemplate->GetComponent<RoadCreator::GroupPath>()) {
    engine::Log::Error("ElementAnalysis: field 'groupPaths' holds no template with a GroupPath component");
    engine::World::Current().DestroyImmediate(shell);
    return nullptr;
  }
  engine::GameObject& roadObject = Copy(*roadTemplate, &shell.transform());
  roadObject.transform().SetAsFirstSibling();
  RoadCreator::GroupPath& road = *roadObject.GetComponent<RoadCreator::GroupPath>();
  road.CalculateEvenlySpacedPoints();
  const float roadLength = road.Length();

  // A copy of a pattern template under the road, with its root element.
  auto place = [&](const engine::GameObject* templ, const char* what) -> Element* {
    if (!templ) {
      engine::Log::Error(std::string("ElementAnalysis: no template to draw for ") + what);
      return nullptr;
    }
    engine::GameObject& copy = Copy(*templ, &roadObject.transform());
    Element* e = RootElement(copy);
    if (!e) {
      engine::Log::Error("ElementAnalysis: template '" + templ->name() + "' (" + what +
                         ") has no Element component at its root; left out");
      // Copy has just appended this object's entry, so the last one is the right one to drop;
      // another Copy in between would break that.
      origins.pop_back();
      engine::World::Current().DestroyImmediate(copy);
    }
    return e;
  };

  std::vector<Element*> placed;
  float total = 0;

  // The colour section: each colour wall with blob-piece patterns in front of it that give back
  // at least what the wall's cheapest columns cost.
  const int walls = engine::Random::Range(2, 6);
  for (int w = 0; w < walls; ++w) {
    Element* wall = place(DrawButLast(colorPatterns), "field 'colorPatterns'");
    if (!wall) break;
    // Inserting at the front builds the section backwards: wall A, its pieces B and C, then wall D
    // end up as D, C, B, A. The runner therefore meets the pieces before the wall they pay for.
    placed.insert(placed.begin(), wall);
    total += GetElementLength(*wall) + ELEMENT_DISTANCE;
    const float need = GetTotalMinColor(*wall);
    if (need <= 0) continue;
    int rescued = 0;
    // Runs at least once, as need is above zero here. With a need of 7 and patterns of 3 pieces,
    // the count goes 3, 6, 9 and stops after three patterns.
    do {
      Element* pieces = place(DrawButLast(babyPatterns), "field 'babyPatterns'");
      if (!pieces) break;
      placed.insert(placed.begin(), pieces);
      total += GetElementLength(*pieces) + ELEMENT_DISTANCE;
      const int count = GetRescueCount(*pieces);
      if (count <= 0) {
        engine::Log::Error("ElementAnalysis: baby pattern '" + pieces->gameObject().name() +
                           "' holds no blob piece; the colour wall stays uncovered");
        break;
      }
      rescued += count;
    } while (need > static_cast<float>(rescued));
  }

  // Filler up to FILLER_END_MARGIN before the end; a pattern that would run past the road's end
  // is thrown away and ends the filling.
  while (total < roadLength - FILLER_END_MARGIN) {
    const int kind = picker.RandomValue();
    Element* e = place(GetElement(kind, difficulty), "a filler kind");
    if (!e) break;
    total += GetElementLength(*e) + ELEMENT_DISTANCE;
    if (total > roadLength) {
      origins.pop_back();
      engine::World::Current().DestroyImmediate(e->gameObject());
      break;
    }
    // The + 1 allows a place after the last pattern. Filler may land inside the colour section,
    // but inserting never swaps existing entries, so pieces stay ahead of their walls.
    placed.insert(placed.begin() + engine::Random::Range(0, static_cast<int>(placed.size()) + 1), e);
  }

  // Positions wait until the order is final, since each insertion shifts what follows. Two single
  // elements of length 8 with a gap of 5 stand at 20 and 33, and the next pattern at 46.
  float p = FIRST_PATTERN;
  for (size_t i = 0; i < placed.size(); ++i) {
    placed[i]->transform().SetSiblingIndex(static_cast<int>(i));
    placed[i]->SetPosition(p);
    p += GetElementLength(*placed[i]) + ELEMENT_DISTANCE;
  }

  // Measured from the road's end and kept out of placed, so the ramp does not move the patterns.
  // If it can't be made, the error is logged and the level is still returned.
  if (Element* kicker = place(megaKicker.Get(), "field 'megaKicker'"))
    kicker->SetPosition(roadLength - KICKER_BEFORE_END);

  level->RandomTheme();
  road.InitEditor();
  level->ValidateLevelPart();
  return level;
}

void ElementAnalysis::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  engine::Field(r, "levelShell", levelShell);
  engine::Field(r, "groupPaths", groupPaths);
  engine::Field(r, "babyPatterns", babyPatterns);
  engine::Field(r, "colorPatterns", colorPatterns);
  engine::Field(r, "blockPatterns", blockPatterns);
  engine::Field(r, "obstaclePatterns", obstaclePatterns);
  engine::Field(r, "singlePatterns", singlePatterns);
  engine::Field(r, "megaKicker", megaKicker);
  // This gap is a field, unlike the constexpr distances; a larger value makes fewer filler
  // patterns fit.
  engine::Field(r, "ELEMENT_DISTANCE", ELEMENT_DISTANCE);
}

void ElementInfo::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  engine::Field(r, "id", id);
  engine::Field(r, "difficulty", difficulty);
  engine::Field(r, "rate", rate);
}
