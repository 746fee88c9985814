#include "game/tools/AutoPilot.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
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
  tracking_ = false;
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
          things_.push_back({.collider = box,
                             .lane = lane,
                             .value = v < 0 ? 0.5f : -(0.15f + 0.2f * static_cast<float>(v)),
                             .column = true,
                             .columnX = x,
                             .columnHalf = w * 0.5f});
        }
        continue;
      }
    }
    // The element's own colliders: those below it that belong to no nested element.
    for (engine::Collider* c : e->GetComponentsInChildren<engine::Collider>(true)) {
      if (c->gameObject().GetComponentInParent<Element>(true) != e) continue;
      things_.push_back({.collider = c, .lane = lane, .value = value});
    }
  }
}

namespace {

constexpr int CANDIDATES = 53;  // -2.6 .. 2.6 in steps of 0.1

// The candidates' places across the road (head local x), worked out once.
struct CandidatePlaces {
  float x[CANDIDATES];
  float centrePull[CANDIDATES];  // what a candidate's score loses for its distance from the centre
  CandidatePlaces() {
    for (int i = 0; i < CANDIDATES; ++i) {
      x[i] = -AutoPilot::MAX_TARGET + 0.1f * static_cast<float>(i);
      centrePull[i] = 0.01f * std::abs(x[i]);
    }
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

// The real number glm's rotation of v by the conjugate of q gives as its z (what
// WorldPose::InverseTransformPoint reads as "ahead" before the scale) is linear in v: the dot
// product with this axis, the images of the unit vectors' z.
engine::Vec3 AheadAxis(const engine::Quat& q) {
  const engine::Quat c = glm::conjugate(q);
  return {(c * engine::VEC3_RIGHT).z, (c * engine::VEC3_UP).z, (c * engine::VEC3_FORWARD).z};
}

bool Finite(const engine::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

double Length(const engine::Vec3& a, const engine::Vec3& b) {
  const double x = static_cast<double>(a.x) - b.x;
  const double y = static_cast<double>(a.y) - b.y;
  const double z = static_cast<double>(a.z) - b.z;
  return std::sqrt(x * x + y * y + z * z);
}

double Norm1(const engine::Vec3& v) {
  return std::abs(static_cast<double>(v.x)) + std::abs(static_cast<double>(v.y)) + std::abs(static_cast<double>(v.z));
}

// What one frame may add to the float-worked length of the ahead axis's swing beyond the
// real one (a few rounding steps of components of size about 1).
constexpr double AXIS_ROUNDING = 4e-6;
// The largest length of the ahead axis a frame is slept with (a unit rotation's is 1).
constexpr double AXIS_LENGTH = 1.05;

}  // namespace

AutoPilot::Look AutoPilot::Track(const engine::WorldPose& frame) const {
  Look look;
  look.frame = frame;
  look.forward = frame.rotation * engine::VEC3_FORWARD;
  const engine::Quat& q = frame.rotation;
  const float norm = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
  const engine::Vec3 axis = AheadAxis(q);
  const float scale = frame.scale.z;
  // Only a finite, nearly unit rotation and a scale away from zero keep the rounding of the
  // ahead measure within the margins below; otherwise nothing sleeps.
  if (!sleepFarThings || !Finite(frame.position) || !Finite(look.forward) || !Finite(axis) ||
      !(norm > 0.99f && norm < 1.01f) || !(std::abs(scale) >= 1e-3f && std::isfinite(scale))) {
    if (tracking_) ++epoch_;
    tracking_ = false;
    return look;
  }
  if (!tracking_ || scale != trackScale_) {
    ++epoch_;
    tracking_ = true;
    trackScale_ = scale;
    travel_ = 0;
    turn_ = 0;
  } else {
    travel_ += Length(frame.position, lastPosition_);
    turn_ += std::max(Length(look.forward, lastForward_), Length(axis, lastAxis_) + 2 * AXIS_ROUNDING);
  }
  lastPosition_ = frame.position;
  lastForward_ = look.forward;
  lastAxis_ = axis;
  look.canSleep = true;
  return look;
}

void AutoPilot::Sleep(const Thing& t, const Look& look, float ahead, float depth) const {
  if (!look.canSleep) return;
  // ahead = dot(axis, centre - position) / scale and depth = sum |forward_i| extents_i. Since
  // the measure, the first moves by at most (turn * |centre - position| + AXIS_LENGTH * travel)
  // / |scale| and the second by at most turn * |extents|: half of the room for each sum.
  const double room = ahead - depth > LOOK_AHEAD ? static_cast<double>(ahead - depth) - LOOK_AHEAD
                                                 : static_cast<double>(-0.3f) - static_cast<double>(ahead + depth);
  const engine::Bounds& b = t.box;
  const double scale = std::abs(static_cast<double>(look.frame.scale.z));
  const double reach = Length(b.center, look.frame.position) / scale + Length(b.extents, engine::Vec3(0.0f));
  // The float measures now and at any later frame within the room differ from the real ones by
  // far less than this (relative 1e-4 against rounding of about 1e-6 of the coordinates).
  const double margin =
      1e-3 + 1e-4 * ((Norm1(b.center) + Norm1(look.frame.position)) / scale + 2 * room + Norm1(b.extents));
  const double budget = room - margin;
  if (!(budget > 0) || !std::isfinite(reach)) return;
  // A point thing at the character's own place: no turn moves it.
  t.wakeTurn = reach > 0 ? turn_ + 0.5 * budget / reach : std::numeric_limits<double>::infinity();
  t.wakeTravel = travel_ + 0.5 * budget * scale / AXIS_LENGTH;
  t.sleepEpoch = epoch_;
}

float AutoPilot::ChooseTarget() const {
  Gameplay* game = Gameplay::Instance();
  return ChooseTargetFor(game ? game->Character() : nullptr);
}

float AutoPilot::ChooseTargetFor(const Character* ch) const {
  const engine::Transform* head = ch ? ch->Head() : nullptr;
  if (!head) return 0;
  const Look look = Track(ch->transform().worldPose());
  const engine::WorldPose& frame = look.frame;
  const engine::Vec3& forward = look.forward;
  const float headX = head->localPosition().x;
  const Blob* blob = ch->Blob();
  const float halfWidth = BLOB_HALF_WIDTH * (blob ? blob->Size() : 1.0f);

  // The margin obstacles keep; a candidate farther than this from a thing gets nothing from it.
  constexpr float MARGIN = 0.4f;
  float score[CANDIDATES] = {};
  // Read once: the loop writes only the things' own fields.
  const uint32_t epoch = epoch_;
  const double travel = travel_;
  const double turn = turn_;
  size_t asleep = 0;
  // The colliders' Refs resolve in the current World: while that is the pilot's own, they are
  // looked up in its object table here rather than through a call per thing.
  const engine::ObjectTable* table = engine::World::CurrentOrNull() == &world_ ? &world_.objects() : nullptr;
  for (const Thing& t : things_) {
    const engine::Collider* c =
        table ? static_cast<const engine::Collider*>(table->Get(t.collider.Id())) : t.collider.Get();
    if (!c || !c->registered()) continue;
    const engine::Transform& pose = c->gameObject().transform();
    if (!t.measured || t.colliderStamp != pose.changeStamp() || t.colliderVersion != c->version()) {
      t.box = c->bounds();
      t.colliderStamp = pose.changeStamp();  // reading the pose may not move it
      t.colliderVersion = c->version();
      t.laneStamp = ~uint64_t{0};
      t.measured = true;
      t.sleepEpoch = 0;
    }
    // Asleep: still out of the look-ahead, whatever the character did since (not a number
    // compares false and wakes).
    if (look.canSleep && t.sleepEpoch == epoch && travel < t.wakeTravel && turn < t.wakeTurn) {
      ++asleep;
      continue;
    }
    const engine::Bounds& b = t.box;
    // How far ahead (the character's own frame) and how far across the road (the lane frame).
    const float ahead = frame.InverseTransformPoint(b.center).z;
    const float depth =
        std::abs(forward.x) * b.extents.x + std::abs(forward.y) * b.extents.y + std::abs(forward.z) * b.extents.z;
    if (ahead + depth < -0.3f || ahead - depth > LOOK_AHEAD) {
      Sleep(t, look, ahead, depth);
      continue;
    }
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
    // Inside, pickups count more toward their centre (a balloon only grazed ends the bonus) and
    // obstacles in full; around an obstacle a margin is kept. A candidate that gets nothing adds
    // zero, which leaves its score as it is (a score is never negative zero: it starts at +0 and
    // every addend is non-zero or +0).
    const bool pickup = t.value > 0;
    const float span = half + halfWidth;
    const float kept = worth * 0.3f;
    for (int i = first; i <= last; ++i) {
      const float gap = std::abs(g_places.x[i] - localX) - half - halfWidth;
      const float inside = pickup ? worth * (1.0f - 0.5f * gap / span) : worth;
      const float around = !pickup && gap < MARGIN ? kept : 0.0f;
      score[i] += gap < 0 ? inside : around;
    }
  }
  asleep_ = asleep;
  // Small pulls toward where the head already is and toward the centre avoid dithering.
  for (int i = 0; i < CANDIDATES; ++i)
    score[i] = score[i] - 0.05f * std::abs(g_places.x[i] - headX) - g_places.centrePull[i];
  int best = 0;
  float bestScore = -1e30f;
  for (int i = 0; i < CANDIDATES; ++i) {
    if (score[i] > bestScore) {
      bestScore = score[i];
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
  target_ = ChooseTargetFor(ch);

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
