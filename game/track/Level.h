// Level: the root component of a level template. At Init it appends the shared "FinishLine"
// part, links and places its parts end to end and builds them; then, once per frame (DoFrame),
// it advances the distance travelled in the current part, switches parts, sets the run speed and
// puts the character on the road. It references its parts and scenery (all owned by its own
// tree) and reaches the run controller through TrackRun::Current().
#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"
#include "game/frame/GameConstanst.h"
#include "game/track/EnvironmentTheme.h"
#include "game/track/LevelPart.h"

class EnvironmentPart;
class Character;

class Level : public engine::Component {
  ENGINE_COMPONENT(Level)
 public:
  // The scenery theme of the level.
  EnvironmentTheme theme = EnvironmentTheme::PurpleCity;

  // Builds the run: appends the "FinishLine" template when it exists (logs an error when it does
  // not, and runs without it), links the parts, builds each, sums Length (every part except those
  // of type exactly FinishLine) and shows the scenery of the first two parts only.
  void Init();
  // Why the level built by Init cannot be played ("" when it can): the first part whose
  // Problem() is not empty, named with it (that part is left unbuilt).
  const std::string& Problem() const { return problem; }
  // One frame: travel smoothed frame time x Gameplay speed; past the current part's length
  // (strictly) switch to the next part, dropping the overshoot, and win past the last; otherwise
  // put the character at the point and facing for the distance travelled.
  void DoFrame();
  // Moves the character back by `distance` world units along the current part (never into an
  // earlier part; the caller keeps distance <= TravelDistance()).
  void ThrowBack(float distance);

  // Collects the active parts in scene-tree order, links Backward/Next and puts each part at the
  // end point of the one before, facing along its out direction; then RefreshEnvironment().
  void ValidateLevelPart();
  // Applies `theme` to every EnvironmentPart of the level, inactive ones included.
  void RefreshEnvironment();
  // Draws a theme uniformly from the first four (never Water).
  void RandomTheme();
  // Authoring aid: ValidateLevelPart().
  void ManualInit() { ValidateLevelPart(); }

  // The current part (index clamped to the parts); nullptr when the level has no parts.
  LevelPart* CurrentPart() const;
  // Distance travelled within the current part, world units.
  float TravelDistance() const { return travelDistance; }
  // TravelDistance() / CurrentPart()->Length(): the current parameter t.
  float TravelTime() const;
  // Length for progress display: every part except those of type exactly FinishLine.
  float Length() const { return length; }
  // Distance from the start of the level: the lengths of the parts left plus TravelDistance().
  float GlobalTravelDistance() const { return totalPartTravelDistance + travelDistance; }
  // Half the road's width, world units (3 for every part).
  float Width() const;

  // Index of the current part (0 .. number of parts; the number itself once the level is won).
  int PartIndex() const { return iPath; }
  // The parts in chain order and the scenery of the level, as collected by the last Init /
  // ValidateLevelPart / RefreshEnvironment.
  const std::vector<engine::Ref<LevelPart>>& LevelParts() const { return levelParts; }
  const std::vector<engine::Ref<EnvironmentPart>>& EnvironmentParts() const { return environmentParts; }

  void Reflect(engine::Reflector& r) override;

 private:
  std::string problem;
  void CollectParts();
  // The near-fog fade started when the second-to-last part is entered (once a run).
  void StartFogTween();
  // Puts the character at the current part's point and facing for the distance travelled.
  void PlaceCharacter(LevelPart& part, ::Character& character) const;

  std::vector<engine::Ref<LevelPart>> levelParts;
  int iPath = 0;
  // A run starts this far along the first part, where Gameplay places the character.
  float travelDistance = GameConstanst::StartPosition;
  float totalPartTravelDistance = 0;
  float length = 0;
  std::vector<engine::Ref<EnvironmentPart>> environmentParts;
  engine::TweenHandle fogTween;
};
