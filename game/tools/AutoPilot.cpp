#include "game/tools/AutoPilot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "game/elements/Element.h"
#include "game/elements/GateElement.h"
#include "game/elements/GroupElement.h"
#include "game/elements/MaterialObstacle.h"
#include "game/frame/GameConstanst.h"
#include "game/player/Blob.h"
#include "game/player/Character.h"
#include "game/run/Gameplay.h"
#include "game/track/GroupPath.h"
#include "game/track/Level.h"
#include "game/track/LevelPart.h"

namespace {

bool NameHas(const std::string& name, const char* word) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(word) != std::string::npos;
}

// A gate shows one of its two models; the mace one hurts.
bool ShowsMace(const Element& element) {
  const auto* gate = dynamic_cast<const GateElement*>(&element);
  const engine::GameObject* mace = gate ? gate->maceModel.Get() : nullptr;
  return mace && mace->activeSelf();
}

// The finger's world point under a screen position, as the character steering reads it.
engine::Vec3 FingerWorld(const engine::Camera& cam, engine::Vec2 screen) {
  return cam.ScreenToWorldPoint(engine::Vec3(screen.x, screen.y, Character::TOUCH_DEPTH));
}

}  // namespace

float AutoPilot::Value(const Element& element) {
  if (dynamic_cast<const GroupElement*>(&element)) return 0;
  const engine::GameObject& g = element.gameObject();
  const std::string type = element.TypeName();
  if (NameHas(type, "obstacle") || g.CompareTag(GameConstanst::ObstacleTag) || g.layer() == GameConstanst::Obstacle)
    return -1;
  if (NameHas(type, "gate")) return ShowsMace(element) ? -1.0f : 1.0f;
  // Boosters are harmless; take them when nothing better is around.
  if (NameHas(type, "speedup") || NameHas(type, "spring") || NameHas(type, "kicker")) return 0.2f;
  return 1;
}

void AutoPilot::Scan() {
  things_.clear();
  Gameplay* game = Gameplay::Instance();
  ::Level* level = game ? game->Level() : nullptr;
  if (!level) return;
  for (Element* e : level->GetComponentsInChildren<Element>(true)) {
    const float value = Value(*e);
    if (value == 0) continue;
    // Sideways places are measured across the road where the thing stands: an element on a
    // road segment sits on its centre line facing along it; on the other parts the part's own
    // frame runs along the flight.
    engine::GameObject* lane = &e->gameObject();
    if (!e->GetComponentInParent<RoadCreator::GroupPath>(true)) {
      if (LevelPart* part = e->GetComponentInParent<LevelPart>(true)) lane = &part->gameObject();
    }
    // A colour wall costs size by the value of the column the body passes, and nothing through
    // an open column: the bot reads its columns as a player reads their colours.
    if (auto* wall = dynamic_cast<MaterialObstacle*>(e); wall && !wall->blockMaterials.empty()) {
      engine::Collider* box = e->GetComponent<engine::BoxCollider>();
      const engine::GameObject* first = wall->blockMaterials[0].Get();
      if (box && first) {
        const float w = first->transform().localScale().x;
        const size_t n = wall->blockMaterials.size();
        for (size_t i = 0; i < n && i < wall->values.size(); ++i) {
          const int v = wall->values[i];
          const float x = (static_cast<float>(i) + 0.5f - static_cast<float>(n) * 0.5f) * w;
          things_.push_back({box, lane, v < 0 ? 0.5f : -(0.15f + 0.2f * static_cast<float>(v)), true, x, w * 0.5f});
        }
        continue;
      }
    }
    // The element's own colliders: those below it that belong to no nested element.
    for (engine::Collider* c : e->GetComponentsInChildren<engine::Collider>(true)) {
      if (c->gameObject().GetComponentInParent<Element>(true) != e) continue;
      things_.push_back({c, lane, value});
    }
  }
}

namespace {

constexpr int CANDIDATES = 53;  // -2.6 .. 2.6 in steps of 0.1

// The candidates' places across the road (head local x), worked out once.
struct CandidatePlaces {
  float x[CANDIDATES];
  CandidatePlaces() {
    for (int i = 0; i < CANDIDATES; ++i) x[i] = -AutoPilot::MAX_TARGET + 0.1f * static_cast<float>(i);
  }
};
const CandidatePlaces g_places;

// Beyond the margin a thing adds nothing to a candidate: the first and last candidate it can reach,
// with one candidate to spare on each side for the rounding of these sums. Far from the road the
// rounding grows, and then every candidate is looked at. Answers false when none can be reached
// (also for a place that is not a number, which the candidates' own tests never count).
bool ReachedCandidates(float x, float reach, int& first, int& last) {
  if (!(std::abs(x) < 1000.0f && reach < 1000.0f)) {
    first = 0;
    last = CANDIDATES - 1;
    return true;
  }
  const float lo = std::floor((x - reach + AutoPilot::MAX_TARGET) * 10.0f) - 1.0f;
  const float hi = std::ceil((x + reach + AutoPilot::MAX_TARGET) * 10.0f) + 1.0f;
  if (!(lo <= static_cast<float>(CANDIDATES - 1) && hi >= 0.0f)) return false;
  first = lo > 0.0f ? static_cast<int>(lo) : 0;
  last = hi < static_cast<float>(CANDIDATES - 1) ? static_cast<int>(hi) : CANDIDATES - 1;
  return true;
}

}  // namespace

float AutoPilot::ChooseTarget() const {
  Gameplay* game = Gameplay::Instance();
  Character* ch = game ? game->Character() : nullptr;
  if (!ch || !ch->Head()) return 0;
  const engine::WorldPose frame = ch->transform().worldPose();
  const engine::Vec3 forward = frame.rotation * engine::VEC3_FORWARD;
  const float headX = ch->Head()->localPosition().x;
  const Blob* blob = ch->Blob();
  const float halfWidth = BLOB_HALF_WIDTH * (blob ? blob->Size() : 1.0f);

  // The margin obstacles keep; a candidate farther than this from a thing gets nothing from it.
  constexpr float MARGIN = 0.4f;
  float score[CANDIDATES] = {};
  for (const Thing& t : things_) {
    const engine::Collider* c = t.collider.Get();
    if (!c || !c->registered()) continue;
    const engine::Transform& pose = c->gameObject().transform();
    if (!t.measured || t.colliderStamp != pose.changeStamp() || t.colliderVersion != c->version()) {
      t.box = c->bounds();
      t.colliderStamp = pose.changeStamp();  // reading the pose may not move it
      t.colliderVersion = c->version();
      t.laneStamp = ~uint64_t{0};
      t.measured = true;
    }
    const engine::Bounds& b = t.box;
    // How far ahead (the character's own frame) and how far across the road (the lane frame).
    const float ahead = frame.InverseTransformPoint(b.center).z;
    const float depth =
        std::abs(forward.x) * b.extents.x + std::abs(forward.y) * b.extents.y + std::abs(forward.z) * b.extents.z;
    if (ahead + depth < -0.3f || ahead - depth > LOOK_AHEAD) continue;
    // The lane only for what is in reach (most of a level is not).
    const engine::GameObject* lane = t.lane.Get();
    if (!lane) continue;
    if (!t.column && t.laneStamp != lane->transform().changeStamp()) {
      const engine::Vec3 across = lane->transform().right();
      t.laneX = lane->transform().InverseTransformPoint(b.center).x;
      t.laneHalf =
          std::abs(across.x) * b.extents.x + std::abs(across.y) * b.extents.y + std::abs(across.z) * b.extents.z;
      t.laneStamp = lane->transform().changeStamp();
    }
    const float localX = t.column ? t.columnX : t.laneX;
    const float half = t.column ? t.columnHalf : t.laneHalf;
    int first = 0;
    int last = 0;
    if (!ReachedCandidates(localX, half + halfWidth + MARGIN, first, last)) continue;
    // The next thing matters most; a farther one can still be reached or avoided later.
    const float near = std::max(ahead - depth, 0.0f);
    const float weight = near < 3 ? 1.0f : 3.0f / near;
    const float value = t.value < 0 ? t.value * 5 : t.value;
    const float worth = value * weight;
    // A candidate that gets nothing adds zero, which leaves its score as it is (a score is never
    // negative zero: it starts at +0 and every addend is non-zero or +0).
    if (t.value > 0) {
      // Inside: pickups count more toward their centre (a balloon only grazed ends the bonus).
      const float span = half + halfWidth;
      for (int i = first; i <= last; ++i) {
        const float gap = std::abs(g_places.x[i] - localX) - half - halfWidth;
        const float add = worth * (1.0f - 0.5f * gap / span);
        score[i] += gap < 0 ? add : 0.0f;
      }
    } else {
      const float kept = worth * 0.3f;  // keep a margin
      for (int i = first; i <= last; ++i) {
        const float gap = std::abs(g_places.x[i] - localX) - half - halfWidth;
        score[i] += gap < 0 ? worth : (gap < MARGIN ? kept : 0.0f);
      }
    }
  }
  int best = 0;
  float bestScore = -1e30f;
  for (int i = 0; i < CANDIDATES; ++i) {
    const float x = g_places.x[i];
    // Small pulls toward where the head already is and toward the centre avoid dithering.
    const float s = score[i] - 0.05f * std::abs(x - headX) - 0.01f * std::abs(x);
    if (s > bestScore) {
      bestScore = s;
      best = i;
    }
  }
  return g_places.x[best];
}

void AutoPilot::TouchDown() {
  const engine::ScreenInfo& screen = world_.screen();
  finger_ = engine::Vec2(static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.4f);
  Gameplay* game = Gameplay::Instance();
  Character* ch = game ? game->Character() : nullptr;
  headOrigin_ = ch && ch->Head() ? ch->Head()->localPosition().x : 0.0f;
  world_.input().SetPointer(finger_, true);
  down_ = true;
  originPending_ = true;
}

void AutoPilot::Lift() {
  if (down_) world_.input().SetPointer(finger_, false);
  down_ = false;
  originPending_ = false;
}

void AutoPilot::BeforeFrame() {
  Gameplay* game = Gameplay::Instance();
  Character* ch = game ? game->Character() : nullptr;
  engine::Camera* cam = ch ? ch->mainCamera.Get() : nullptr;
  if (!game || !game->IsPlaying() || game->Finished() || !cam) {
    if (down_) world_.input().SetPointer(finger_, false);
    down_ = false;
    return;
  }
  if (originPending_) {
    // The finger went down before the last frame, whose camera the game used for the origin.
    touchOrigin_ = FingerWorld(*cam, finger_).x * Character::TOUCH_SCALE;
    originPending_ = false;
  }
  if (!down_) {
    TouchDown();
    return;
  }
  target_ = ChooseTarget();

  // The head goes to headOrigin + (scaled finger X - touchOrigin): find a finger position whose
  // world X gives the target. World X is affine in the screen position for the camera's pose.
  const float needX = (target_ - headOrigin_ + touchOrigin_) / Character::TOUCH_SCALE;
  const engine::Vec3 w0 = FingerWorld(*cam, finger_);
  const float kx = FingerWorld(*cam, finger_ + engine::Vec2(1, 0)).x - w0.x;
  const float ky = FingerWorld(*cam, finger_ + engine::Vec2(0, 1)).x - w0.x;
  const float n2 = kx * kx + ky * ky;
  if (n2 < 1e-12f) return;
  const float err = needX - w0.x;
  const engine::Vec2 next = finger_ + engine::Vec2(kx, ky) * (err / n2);
  const engine::ScreenInfo& screen = world_.screen();
  const engine::Vec2 reachable{engine::Clamp(next.x, 0.0f, static_cast<float>(screen.width)),
                               engine::Clamp(next.y, FINGER_MIN_Y, FINGER_MAX_Y)};
  if (reachable != next && engine::Distance(engine::Vec3(reachable, 0), engine::Vec3(finger_, 0)) < 1.0f) {
    // At the edge of the screen and still short: lift the finger; the next frame starts a new
    // drag from the middle, as a player re-grips.
    world_.input().SetPointer(finger_, false);
    down_ = false;
    return;
  }
  // The spot for the target, or, out of reach in one drag, as far as the screen allows.
  finger_ = reachable;
  world_.input().SetPointerPosition(finger_);
}
