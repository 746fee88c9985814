// ElementAnalysis: the level generator, an authoring tool. It copies a level shell, adds one road
// segment drawn from its road templates, fills the road with element patterns drawn by kind and
// difficulty (a colour section covered by blob-piece patterns first, then filler), lays them out
// along the road with a fixed gap and ends the road with the big ramp. Nothing in a run calls it;
// `blobway levels generate` does, and writes the result as a level asset (LevelFile).
//
// It references templates only (assets of the World's resources); the level it answers is a live
// object tree of the current scene owned by the caller. Origins() remembers which template each
// copy it made came from, so the level can be written back as instances of those templates.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class Element;
class Level;

class ElementAnalysis : public engine::Component {
  ENGINE_COMPONENT(ElementAnalysis)
 public:
  // Pattern kinds by number, the index of GetElement and of the kind weights.
  enum Kind { BABY = 0, COLOR = 1, BLOCK = 2, OBSTACLE = 3, SINGLE = 4, KIND_COUNT = 5 };
  // Weights of the filler's kinds: blocks 30 %, obstacles 30 %, single elements 40 %.
  static constexpr int KIND_WEIGHTS[KIND_COUNT] = {0, 0, 30, 30, 40};
  // Distance from the road's start to the first pattern, world units.
  static constexpr float FIRST_PATTERN = 20;
  // The big ramp stands this far before the road's end.
  static constexpr float KICKER_BEFORE_END = 0.1f;
  // The filler stops once the patterns reach this far before the road's end.
  static constexpr float FILLER_END_MARGIN = 40;
  // Length of anything that is not exactly a GroupElement.
  static constexpr float SINGLE_LENGTH = 8;

  // The level template copied for every generated level.
  engine::AssetRef<engine::GameObject> levelShell;
  // Road segment templates (each carries a GroupPath).
  std::vector<engine::AssetRef<engine::GameObject>> groupPaths;
  // Element groups by kind: blob pieces, colour walls, block rows, obstacles (each root carries a
  // GroupElement), and single elements.
  std::vector<engine::AssetRef<engine::GameObject>> babyPatterns;
  std::vector<engine::AssetRef<engine::GameObject>> colorPatterns;
  std::vector<engine::AssetRef<engine::GameObject>> blockPatterns;
  std::vector<engine::AssetRef<engine::GameObject>> obstaclePatterns;
  std::vector<engine::AssetRef<engine::GameObject>> singlePatterns;
  // The element that ends every generated road.
  engine::AssetRef<engine::GameObject> megaKicker;
  // Gap left between consecutive patterns, world units.
  float ELEMENT_DISTANCE = 5;

  // Builds a new level in the current scene (no parent). nullptr, with an error logged, when a
  // template it needs is missing or of the wrong kind.
  Level* GenerateLevel(float difficulty);

  // The template of kind id for difficulty (clamped to [0, 1]): an index drawn uniformly from
  // [0, m) with m = round-half-to-even(Lerp(0, count - 1, difficulty)) (index 0 when m is 0), so
  // the last template is never drawn. nullptr for an id outside 0..4 or an empty array.
  engine::GameObject* GetElement(int id, float difficulty) const;
  // A GroupElement's reach: the largest own position of the active elements below it (0 when
  // there are none); SINGLE_LENGTH for any other element.
  static float GetElementLength(const Element& e);
  // A GroupElement's colour need: the sum of the smallest value of each active MaterialObstacle
  // below it; 0 for any other element.
  static float GetTotalMinColor(const Element& e);
  // A GroupElement's blob pieces: the number of active BlobElements below it; 0 otherwise.
  static int GetRescueCount(const Element& e);

  // A copy made by the last GenerateLevel and the template it was made from.
  struct Origin {
    engine::Ref<engine::GameObject> copy;
    const engine::GameObject* source = nullptr;
  };
  const std::vector<Origin>& Origins() const { return origins; }
  // The template the object was copied from by the last GenerateLevel, or nullptr.
  const engine::GameObject* SourceOf(const engine::GameObject& copy) const;

  void Reflect(engine::Reflector& r) override;

 private:
  // A copy of templ under parent (the scene root when none), remembered in origins.
  engine::GameObject& Copy(const engine::GameObject& templ, engine::Transform* parent);
  // Entry [0, count - 1) of an array (the last is never drawn); nullptr when it has none.
  static engine::GameObject* DrawButLast(const std::vector<engine::AssetRef<engine::GameObject>>& list);

  std::vector<Origin> origins;
};

// Data attached to an authored pattern; nothing reads it.
class ElementInfo : public engine::Component {
  ENGINE_COMPONENT(ElementInfo)
 public:
  std::string id;
  float difficulty = 0;
  float rate = 0;

  void Reflect(engine::Reflector& r) override;
};

// Marks the object that holds the generator in an authoring scene; it has no behaviour.
class LevelGenerate : public engine::Component {
  ENGINE_COMPONENT(LevelGenerate)
};
