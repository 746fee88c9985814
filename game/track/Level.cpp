/*
 * Runs a level's chain of parts from assembly to the win. Init comes first: it adds the finish,
 * has the parts linked and placed, builds them and shows the first scenery. Each DoFrame then adds
 * to the distance travelled, which, divided by the current part's length, gives the parameter that
 * places the character; a frame that passes the end moves the part index on instead. Index and
 * distance are the shared state: ThrowBack lowers the distance but leaves the index alone, and the
 * queries are derived from both.
 */
#include "game/track/Level.h"

#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/render/RenderSettings.h"
#include "engine/tween/Tween.h"
#include "game/frame/GameConstanst.h"
#include "game/player/Character.h"
#include "game/track/EnvironmentPart.h"
#include "game/track/FinishLine.h"
#include "game/track/TrackRun.h"

namespace {

// Number of values of EnvironmentTheme.
constexpr int THEME_COUNT = 5;

}  // namespace

void Level::Init() {
  totalPartTravelDistance = 0;
  length = 0;

  if (engine::GameObject* finish = engine::World::Current().resources().LoadTemplate("FinishLine")) {
    engine::GameObject& part = engine::Instantiate(*finish, &transform());
    // Parts are linked in tree order, so the finish has to be the last child to become the last
    // link.
    part.transform().SetAsLastSibling();
  } else {
    engine::Log::Warning("Level '" + gameObject().name() +
                         "': no \"FinishLine\" template in the assets; the level runs without the shared finish part");
  }

  // ValidateLevelPart collects the active parts, now with the finish, in scene-tree order.
  ValidateLevelPart();
  problem.clear();
  for (const engine::Ref<LevelPart>& ref : levelParts) {
    LevelPart* part = ref.Get();
    if (!part) continue;
    if (std::string why = part->Problem(); !why.empty()) {
      // Only the first problem is kept, but the loop goes on, so the remaining parts are still
      // built and counted.
      if (problem.empty()) problem = "part '" + part->gameObject().name() + "' (" + part->TypeName() + "): " + why;
      continue;
    }
    // EndPoint() and OutDirection() were already asked while linking, before this call, so a new
    // kind of part must be able to answer them unbuilt.
    part->Init();
    // Only the shared finish itself is left out of the progress length; any other kind, also a
    // level's own finish, counts.
    if (typeid(*part) != typeid(FinishLine)) length += part->Length();
  }
  iPath = 0;
  // Needs the parts built: the first SetActiveEnvironment call fixes a part's scenery list, and
  // anything made later would be missing from it.
  for (size_t i = 0; i < levelParts.size(); ++i) {
    if (LevelPart* part = levelParts[i].Get()) part->SetActiveEnvironment(i < 2);
  }
}

void Level::CollectParts() {
  levelParts.clear();
  for (LevelPart* part : GetComponentsInChildren<LevelPart>()) levelParts.emplace_back(part);
}

void Level::ValidateLevelPart() {
  CollectParts();
  for (size_t i = 0; i < levelParts.size(); ++i) {
    LevelPart* part = levelParts[i].Get();
    if (i + 1 < levelParts.size()) part->Next = levelParts[i + 1];
    if (i > 0) {
      // The predecessor was placed in the previous round, so its end is final.
      LevelPart* before = levelParts[i - 1].Get();
      part->Backward = before;
      part->transform().SetRotation(engine::LookRotation(before->OutDirection(), engine::VEC3_UP));
      part->transform().SetPosition(before->EndPoint());
    }
  }
  RefreshEnvironment();
}

// Hidden scenery is themed as well because DoFrame later shows it by switching the object on,
// without applying the theme again.
void Level::RefreshEnvironment() {
  environmentParts.clear();
  for (EnvironmentPart* scenery : GetComponentsInChildren<EnvironmentPart>(true)) {
    environmentParts.emplace_back(scenery);
    scenery->ActiveTheme(theme);
  }
}

void Level::RandomTheme() { theme = static_cast<EnvironmentTheme>(engine::Random::Range(0, THEME_COUNT - 1)); }

// The index equals the number of parts once the level is won; clamping then keeps the last part as
// the answer, e.g. index 4 of 4 parts gives part 3.
LevelPart* Level::CurrentPart() const {
  if (levelParts.empty()) return nullptr;
  const int last = static_cast<int>(levelParts.size()) - 1;
  const int index = iPath < 0 ? 0 : (iPath > last ? last : iPath);
  return levelParts[static_cast<size_t>(index)].Get();
}

float Level::TravelTime() const {
  const LevelPart* part = CurrentPart();
  // A part of length 0 is left at the next frame; until then it reads as its start.
  return part && part->Length() > 0.0f ? travelDistance / part->Length() : 0.0f;
}

float Level::Width() const {
  const LevelPart* part = CurrentPart();
  return part ? part->Width() : PlayerRun::ROAD_WIDTH;
}

void Level::DoFrame() {
  TrackRun* run = TrackRun::Current();
  LevelPart* part = CurrentPart();
  if (!run || !part) return;

  travelDistance += engine::Time::smoothDeltaTime() * run->Speed();
  // With length 20, distance 19.9, speed 10 and a 0.02 s frame, 20.1 passes the end: 20 goes to
  // the total and the next part starts at 0. Exactly 20 stays on this part, at t = 1.
  if (travelDistance > part->Length()) {
    totalPartTravelDistance += part->Length();
    travelDistance = 0;  // the overshoot of this frame is dropped

    part->Exit();
    ++iPath;
    part = CurrentPart();
    part->Enter();

    part->SetActiveEnvironment(true);
    if (LevelPart* next = part->Next.Get()) next->SetActiveEnvironment(true);
    if (LevelPart* before = part->Backward.Get()) before->SetActiveEnvironment(false);
    run->SetSpeed(part->Speed());

    const int count = static_cast<int>(levelParts.size());
    if (iPath >= count) {
      run->Win();
      return;
    }
    // With 5 parts this holds on entering index 3. The index only grows here, so the fade starts
    // once.
    if (iPath == count - 2) StartFogTween();
    return;
  }

  if (::Character* character = run->Character()) PlaceCharacter(*part, *character);
}

void Level::PlaceCharacter(LevelPart& part, ::Character& character) const {
  const float t = TravelTime();
  character.transform().SetRotation(part.GetDirectionAtTime(t));
  character.MoveTo(part.GetPointAtTime(t));
}

void Level::StartFogTween() {
  // Each step blends from the fog distances the previous step left, not from the initial ones, so
  // the fog closes in faster than linearly; v = 1 lands on the near values.
  fogTween = engine::Tween::Value(0.0f, 1.0f, 4.0f, [](float v) {
    engine::RenderSettings& fog = engine::RenderSettings::Current();
    fog.fogStartDistance = engine::Lerp(fog.fogStartDistance, GameConstanst::FogStartDistanceNear, v);
    fog.fogEndDistance = engine::Lerp(fog.fogEndDistance, GameConstanst::FogEndDistanceNear, v);
  });
  fogTween.SetTarget(*this);
}

// Places the character at once instead of waiting for the next frame. The total of finished parts
// is untouched, so the global distance drops by the same amount.
void Level::ThrowBack(float distance) {
  PlayerRun* run = PlayerRun::Current();
  LevelPart* part = CurrentPart();
  ::Character* character = run ? run->Character() : nullptr;
  if (!part || !character) return;
  travelDistance -= distance;
  PlaceCharacter(*part, *character);
}

void Level::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  engine::Field(r, "theme", theme);
}
