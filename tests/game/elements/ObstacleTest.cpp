/*
 * Checks how obstacles choose which part of themselves was hit and what the blob pays for it. Most
 * tests move an obstacle under a chosen body part and call OnHit directly; the block row and the
 * breaking wall stand on the road instead and are met by the running character. Outcomes are read
 * from side effects: dead parts, splats in the pool, recorded sounds and the blob's size. Rows
 * built in code have three columns of width 1 at x = -1, 0 and 1, so the x given to PlaceUnder
 * selects the column.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "engine/core/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/services/RecordingAudioDevice.h"
#include "engine/services/Services.h"
#include "game/elements/BlockObstacle.h"
#include "game/elements/BoxObstacle.h"
#include "game/elements/BreakObstacle.h"
#include "game/elements/ColumnRule.h"
#include "game/elements/CubeObstacle.h"
#include "game/elements/MaterialObstacle.h"
#include "game/elements/PatrolObstacle.h"
#include "game/elements/SimpleObstacle.h"
#include "game/elements/SpinObstacle.h"
#include "game/frame/CoolPool.h"
#include "tests/game/elements/ElementsFixture.h"
#include "tests/support/Recorded.h"

using elementtest::RunWorld;
using engine::Vec3;

namespace {

engine::RecordingAudioDevice& Audio(engine::World& w) { return recorded::Audio(w); }

// Obstacle hits on the blob so far: each Blob::Decrease(collider) leaves one splat, and splats
// stay until the next run.
int Hits() {
  int n = 0;
  engine::GameObject& pool = CoolPool::Instance()->gameObject();
  for (size_t i = 0; i < pool.childCount(); ++i) {
    const engine::GameObject& g = pool.child(i);
    // rfind with position 0 can match only at the start of the name, which makes this a prefix
    // test; inactive pool entries are not counted.
    if (g.activeSelf() && g.name().rfind("SplatFX", 0) == 0) ++n;
  }
  return n;
}

std::set<BlobType> Lost(RunWorld& r) {
  std::set<BlobType> lost;
  for (int i = 0; i < BLOB_TYPE_COUNT; ++i)
    if (!r.Part(static_cast<BlobType>(i)).alive) lost.insert(static_cast<BlobType>(i));
  return lost;
}

// Puts the obstacle (facing +Z) so that part sits at local x (and at the obstacle's height).
void PlaceUnder(Element& obstacle, const BlobMuscle& part, float x) {
  // With the rotation cleared, local x runs along world x and a plain subtraction is enough. A
  // part at world x = 2 with x = -1 puts the obstacle at 3, so the part sits at local -1.
  obstacle.transform().SetRotation(engine::QuatIdentity());
  obstacle.transform().SetPosition(part.transform().position() - Vec3(x, 0, 0));
}

// A row of n columns of width 1 for each column kind, built in code.
CubeObstacle& MakeCubes(engine::World& w, int hitsPerCube) {
  engine::GameObject& root = w.CreateObject("Cubes");
  CubeObstacle& cubes = root.AddComponent<CubeObstacle>();
  for (int i = 0; i < 3; ++i) {
    engine::GameObject& cube = w.CreateObject("Cube" + std::to_string(i), &root.transform());
    cube.transform().SetLocalPosition({static_cast<float>(i - 1), 0, 0});
    // Cubes and values grow together, so one index names the same column in both, and both are
    // complete before Init runs.
    cubes.cubes.emplace_back(&cube);
    cubes.values.push_back(hitsPerCube);
  }
  cubes.Init();
  return cubes;
}

BoxObstacle& MakeBoxes(engine::World& w, int height) {
  engine::GameObject& root = w.CreateObject("Boxes");
  BoxObstacle& boxes = root.AddComponent<BoxObstacle>();
  for (int i = 0; i < 3; ++i) {
    engine::GameObject& col = w.CreateObject("Column" + std::to_string(i), &root.transform());
    col.transform().SetLocalPosition({static_cast<float>(i - 1), 0, 0});
    ColumnBox& column = col.AddComponent<ColumnBox>();
    column.boxCollider = &col.AddComponent<engine::BoxCollider>();
    // Three boxes per column leave spare ones above the heights used here (1 and 2), so a test can
    // see that the surplus is hidden.
    for (int j = 0; j < 3; ++j) w.CreateObject("Box" + std::to_string(j), &col.transform());
    boxes.columns.emplace_back(&column);
    boxes.heights.push_back(height);
  }
  boxes.Init();
  return boxes;
}

// Builds one block per value, each with numbered variants as children and one piece inside each
// variant. A value is the index of the variant to show, and -1 leaves the column open. Passing
// fewer variants than the values ask for produces a value with no matching child.
MaterialObstacle& MakeWall(engine::World& w, std::vector<int> values, int variants = MaterialObstacle::VARIANT_COUNT) {
  engine::GameObject& root = w.CreateObject("Wall");
  root.AddComponent<engine::BoxCollider>();
  MaterialObstacle& wall = root.AddComponent<MaterialObstacle>();
  for (size_t i = 0; i < values.size(); ++i) {
    engine::GameObject& block = w.CreateObject("Block" + std::to_string(i), &root.transform());
    block.transform().SetLocalPosition({static_cast<float>(i) - 1.0f, 0, 0});
    for (int v = 0; v < variants; ++v) {
      engine::GameObject& variant = w.CreateObject("Variant" + std::to_string(v), &block.transform());
      engine::GameObject& piece = w.CreateObject("Piece", &variant.transform());
      // The piece starts switched off, so finding it active later proves that a hit freed it.
      piece.SetActive(false);
    }
    wall.blockMaterials.emplace_back(&block);
  }
  wall.values = std::move(values);
  wall.Init();
  return wall;
}

}  // namespace

// Three columns of width 1 centred on the origin.
TEST(ColumnRule, APointFallsInTheColumnUnderItOrOutsideTheRow) {
  struct Case {
    float x;
    int ignored;  // boxes and cubes
    int clamped;  // material walls
  };
  // The row spans -1.5 to 1.5. For x = -1.2 the distance from the left edge is 0.3, so column 0;
  // for 1.6 it is 3.1, past the last column, giving -1 or, clamped, 2. At -0.5 the distance is
  // exactly 1, and a point on the border belongs to the column on its right.
  const Case cases[] = {{-1.2f, 0, 0}, {0.2f, 1, 1}, {1.4f, 2, 2}, {1.6f, -1, 2}, {-1.6f, -1, 0}, {-0.5f, 1, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(ColumnIndex(c.x, 1.0f, 3, ColumnOutside::Ignore), c.ignored) << c.x;
    EXPECT_EQ(ColumnIndex(c.x, 1.0f, 3, ColumnOutside::Clamp), c.clamped) << c.x;
  }
  // No columns, no width, or no finite position: no column at all.
  EXPECT_EQ(ColumnIndex(0.0f, 1.0f, 0, ColumnOutside::Clamp), -1);
  EXPECT_EQ(ColumnIndex(0.0f, 0.0f, 3, ColumnOutside::Clamp), -1);
  // NaN has no nearer end to clamp to, so even Clamp must answer -1.
  EXPECT_EQ(ColumnIndex(std::numeric_limits<float>::quiet_NaN(), 1.0f, 3, ColumnOutside::Clamp), -1);
}

TEST(ColumnRule, EachColumnKindReactsInTheColumnUnderThePartAndOnlyTheWallClampsOutside) {
  struct Case {
    float x;
    int ignored;
    int clamped;
  };
  const Case cases[] = {{-1.2f, 0, 0}, {0.2f, 1, 1}, {1.4f, 2, 2}, {1.6f, -1, 2}};
  RunWorld r;
  // A leg tests the cubes and boxes, but the wall needs the body because it ignores other parts.
  // OnHit is called directly, past the dispatch's alive check, so one leg can serve all the cases
  // even after it has been knocked off.
  BlobMuscle& leg = r.Part(BlobType::LegLeft);
  BlobMuscle& body = r.Part(BlobType::Body);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    CubeObstacle& cubes = MakeCubes(r.world, 1);
    PlaceUnder(cubes, leg, c.x);
    cubes.OnHit(leg);
    // When the expected column is -1 no index matches, so the loop then demands that all three
    // values are untouched.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cubes.values[static_cast<size_t>(i)], i == c.ignored ? 0 : 1);

    BoxObstacle& boxes = MakeBoxes(r.world, 1);
    PlaceUnder(boxes, leg, c.x);
    boxes.OnHit(leg);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(boxes.columns[static_cast<size_t>(i)]->Height(), i == c.ignored ? 0 : 1);

    MaterialObstacle& wall = MakeWall(r.world, {0, 0, 0});
    PlaceUnder(wall, body, c.x);
    wall.OnHit(body);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(wall.blockMaterials[static_cast<size_t>(i)]->activeSelf(), i != c.clamped);
  }
}

TEST(SimpleObstacle, EveryTouchingPartIsKnockedOffSilently) {
  RunWorld r;
  SimpleObstacle& barrier = r.SpawnElement<SimpleObstacle>("Elements/SimpleObstacle");
  // Remembering the count first limits the check below to sounds played by these two hits.
  const size_t sounds = Audio(r.world).plays().size();
  barrier.OnHit(r.Part(BlobType::LegLeft));
  barrier.OnHit(r.Part(BlobType::ArmRight));
  EXPECT_EQ(Lost(r), (std::set<BlobType>{BlobType::LegLeft, BlobType::ArmRight}));
  EXPECT_EQ(Hits(), 2);
  for (size_t i = sounds; i < Audio(r.world).plays().size(); ++i)
    EXPECT_NE(Audio(r.world).plays()[i].clipPath, "Sounds/hit-01");
}

TEST(BlockObstacle, InitCompletesTheCollidersAndAnAuthoredRowOfTheWrongLengthHidesEveryBlock) {
  RunWorld r;
  BlockObstacle& row = r.SpawnElement<BlockObstacle>("Elements/BlockObstacle");
  ASSERT_EQ(row.colliders.size(), 3u);
  EXPECT_EQ(row.actives, (std::vector<bool>{true, false, true}));
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(row.blocks[i]->activeSelf(), row.actives[i]);
    EXPECT_EQ(row.colliders[i]->enabled(), row.actives[i]);
  }

  engine::GameObject& bare = r.world.CreateObject("Bare");
  BlockObstacle& made = bare.AddComponent<BlockObstacle>();
  // One collider for four blocks: Init has to add the other three. The two flags set below do not
  // match four blocks either, and Init replaces them with four false ones rather than padding the
  // row.
  bare.AddComponent<engine::BoxCollider>();
  for (int i = 0; i < 4; ++i) made.blocks.emplace_back(&r.world.CreateObject("B", &bare.transform()));
  made.actives = {true, true};
  made.Init();
  EXPECT_EQ(bare.GetComponents<engine::BoxCollider>().size(), 4u);
  EXPECT_EQ(made.colliders.size(), 4u);
  EXPECT_EQ(made.actives, std::vector<bool>(4, false));
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_FALSE(made.blocks[i]->activeSelf());
    EXPECT_FALSE(made.colliders[i]->enabled());
  }
}

TEST(BlockObstacle, ABlockRowOnTheRoadHitsOnlyWhereABlockIsPresent) {
  struct Case {
    std::vector<bool> actives;
    bool hit;
  };
  // The character runs along x = 0 and so meets the middle block: {true, false, true} leaves a gap
  // there, while {false, true, false} blocks the way.
  for (const Case& c : {Case{{true, false, true}, false}, Case{{false, true, false}, true}}) {
    RunWorld r;
    engine::GameObject& g = r.Spawn("Elements/BlockObstacle", r.Ahead(20));
    BlockObstacle& row = *g.GetComponent<BlockObstacle>();
    // The flags must be set before Init, which applies them to blocks and colliders; hence Spawn,
    // which leaves Init to the caller, and not SpawnElement.
    row.actives = c.actives;
    row.Init();
    // Two units past the obstacle at 20 gives the contact time to happen; the wait also ends if
    // the run leaves Play.
    r.RunPast(22);
    EXPECT_EQ(Hits() > 0, c.hit);
    EXPECT_EQ(Audio(r.world).Count("Sounds/hit-01") > 0, c.hit);
  }
}

TEST(PatrolObstacle, ARandomPatrolDrawsItsDelayWithinHalfASecondAndStartsAtTheEnd) {
  // Starting from opposite extremes lets the first seed replace both bounds.
  float lowest = 1e9f;
  float highest = -1e9f;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    RunWorld r(elementtest::SANDBOX_LEVEL, false, seed);
    engine::GameObject& g = r.Spawn("Elements/PatrolObstacle");
    PatrolObstacle& patrol = *g.GetComponent<PatrolObstacle>();
    patrol.random = true;
    patrol.delay = 0.2f;
    patrol.Init();
    EXPECT_GE(patrol.delay, 0.0f);
    // The ceiling is the authored 0.2 plus half a second; the floor of 0 above means a draw never
    // yields a negative wait.
    EXPECT_LE(patrol.delay, 0.7f);
    lowest = std::min(lowest, patrol.delay);
    highest = std::max(highest, patrol.delay);
    EXPECT_EQ(patrol.move->transform().localPosition(), patrol.end);
  }
  EXPECT_LT(lowest, highest);  // the delay is drawn, not fixed
}

TEST(PatrolObstacle, APatrolWaitsSlidesToTheOtherEndWaitsAndComesBackForever) {
  RunWorld r(elementtest::SANDBOX_LEVEL, false);
  engine::GameObject& g = r.Spawn("Elements/PatrolObstacle");
  PatrolObstacle& patrol = *g.GetComponent<PatrolObstacle>();
  patrol.random = false;
  patrol.delay = 0.5f;
  patrol.time = 1.0f;
  // Linear easing makes half the slide time equal half the distance, which the midpoint checks
  // rely on. One loop lasts 3 seconds: wait 0.5, slide 1, wait 0.5, slide back 1.
  patrol.ease = engine::Ease::Linear;
  patrol.Init();
  const engine::Transform& mover = patrol.move->transform();
  EXPECT_EQ(mover.localPosition(), patrol.start);
  auto x = [&] { return mover.localPosition().x; };
  r.backend.RunSeconds(0.4);  // still waiting
  EXPECT_NEAR(x(), patrol.start.x, 1e-4f);
  r.backend.RunSeconds(0.6);  // 1.0: halfway along the first slide
  EXPECT_NEAR(x(), (patrol.start.x + patrol.end.x) / 2, 0.05f);
  r.backend.RunSeconds(0.75);  // 1.75: waiting at the end
  EXPECT_NEAR(x(), patrol.end.x, 1e-3f);
  r.backend.RunSeconds(1.3);  // 3.05: back at the start, the loop begins again
  EXPECT_NEAR(x(), patrol.start.x, 0.03f);
  r.backend.RunSeconds(0.95);  // 4.0: halfway along the second loop's first slide
  EXPECT_NEAR(x(), (patrol.start.x + patrol.end.x) / 2, 0.05f);
}

// A full turn ends in the orientation it began with, so blending between the two orientations
// would not move at all; the checks at half and quarter turns catch that.
TEST(SpinObstacle, AFullTurnEndRotatesOnceAroundEveryTimeAndLoops) {
  RunWorld r(elementtest::SANDBOX_LEVEL, false);
  engine::GameObject& g = r.Spawn("Elements/SpinObstacle");
  SpinObstacle& spin = *g.GetComponent<SpinObstacle>();
  spin.time = 1.0f;
  spin.Init();
  const engine::Transform& rotor = spin.move->transform();
  const Vec3 ahead = engine::VEC3_FORWARD;
  auto facing = [&] { return rotor.localRotation() * ahead; };
  r.backend.RunSeconds(0.5);
  EXPECT_NEAR(engine::Distance(facing(), -ahead), 0.0f, 0.05f);  // half a turn
  r.backend.RunSeconds(0.75);
  EXPECT_NEAR(engine::Distance(facing(), engine::VEC3_RIGHT), 0.0f, 0.05f);  // a quarter of the next turn
  // By now 1.25 seconds have passed, more than one whole turn, so a sequence that is still active
  // has looped.
  EXPECT_TRUE(spin.mySequence.IsActive());
}

TEST(BreakObstacle, AWallOnTheRoadActsOnItsFirstContactOnlyAndBurstsApart) {
  RunWorld r;
  engine::GameObject& g = r.Spawn("Elements/BreakObstacle", r.Ahead(20));
  BreakObstacle& wall = *g.GetComponent<BreakObstacle>();
  r.RunPast(22);
  // One contact: one part knocked off, or the body's arms and head.
  const std::set<BlobType> lost = Lost(r);
  EXPECT_TRUE(lost.size() == 1 || lost == (std::set<BlobType>{BlobType::Head, BlobType::ArmLeft, BlobType::ArmRight}))
      << lost.size();
  // One contact leaves one splat, even when hitting the body costs the head and both arms.
  EXPECT_EQ(Hits(), 1);
  // With the colliders off, no other part can touch the wall in later frames and pay a second
  // time.
  for (const engine::Collider* c : g.GetComponentsInChildren<engine::Collider>(true)) EXPECT_FALSE(c->enabled());
  r.backend.RunSeconds(1.1);
  for (const auto& f : wall.fragments) {
    const engine::Transform& t = f->transform();
    EXPECT_NEAR(t.localScale().x, 0.0f, 1e-4f);
    EXPECT_NEAR(t.localPosition().y, 0.0f, 1e-3f);
    // x and z together give the horizontal distance, so no fragment may land more than 5 units
    // from its origin, in whatever direction it flew.
    EXPECT_LE(std::hypot(t.localPosition().x, t.localPosition().z), 5.0f + 1e-3f);
  }
}

TEST(CubeObstacle, ACubeTakesAsManyHitsAsItsValueThenItsColumnIsIgnored) {
  RunWorld r;
  CubeObstacle& cubes = r.SpawnElement<CubeObstacle>("Elements/CubeObstacle");  // values 1, 0, 2
  EXPECT_TRUE(cubes.cubes[0]->activeSelf());
  EXPECT_FALSE(cubes.cubes[1]->activeSelf());
  EXPECT_TRUE(cubes.cubes[2]->activeSelf());
  const float w = cubes.cubes[0]->transform().localScale().x;
  // Each contact uses a different part, so the set of lost parts tells which contacts counted.
  BlobMuscle* parts[] = {&r.Part(BlobType::Head), &r.Part(BlobType::ArmLeft), &r.Part(BlobType::ArmRight),
                         &r.Part(BlobType::LegLeft)};
  // Two contacts in the right column, then a third; one in the middle column.
  for (BlobMuscle* p : {parts[0], parts[1], parts[2]}) {
    // The cube's own width is the column pitch, so x = w lies in the right column. Its value goes
    // 2, 1, 0 over the first two hits, and the third part, ArmRight, survives.
    PlaceUnder(cubes, *p, w);
    cubes.OnHit(*p);
  }
  // The middle value is 0 from the start, so the leg passes without loss.
  PlaceUnder(cubes, *parts[3], 0.0f);
  cubes.OnHit(*parts[3]);
  EXPECT_EQ(cubes.values, (std::vector<int>{1, 0, 0}));
  EXPECT_EQ(Lost(r), (std::set<BlobType>{BlobType::Head, BlobType::ArmLeft}));
  r.backend.RunSeconds(0.6);
  EXPECT_NEAR(cubes.cubes[2]->transform().localScale().x, 0.0f, 1e-4f);
  EXPECT_TRUE(cubes.cubes[2]->activeSelf());  // not hidden: the value alone decides
}

TEST(BoxObstacle, AColumnOfTwoKnocksOffTwoPartsThenHidesAndIgnoresTheThird) {
  RunWorld r;
  BoxObstacle& boxes = MakeBoxes(r.world, 2);
  ColumnBox& middle = *boxes.columns[1];
  // The collider covers just the standing boxes from the column's base upwards: height 2 gives
  // size y = 2 and centre y = 1.
  EXPECT_EQ(middle.boxCollider->size(), Vec3(1, 2, 1));
  EXPECT_EQ(middle.boxCollider->center(), Vec3(0, 1, 0));
  EXPECT_TRUE(middle.gameObject().child(1).activeSelf());
  EXPECT_FALSE(middle.gameObject().child(2).activeSelf());
  const size_t hitsBefore = static_cast<size_t>(Audio(r.world).Count("Sounds/hit-01"));
  for (BlobType t : {BlobType::ArmLeft, BlobType::ArmRight, BlobType::Head}) {
    PlaceUnder(boxes, r.Part(t), 0.0f);
    boxes.OnHit(r.Part(t));
  }
  EXPECT_EQ(Lost(r), (std::set<BlobType>{BlobType::ArmLeft, BlobType::ArmRight}));
  // At height 0 the column's object is switched off too; SetHeight(1) further down brings it back.
  EXPECT_EQ(middle.Height(), 0);
  EXPECT_FALSE(middle.gameObject().activeSelf());
  EXPECT_EQ(static_cast<size_t>(Audio(r.world).Count("Sounds/hit-01")), hitsBefore + 2);
  // One box left after the first hit: the collider covered exactly that box.
  middle.SetHeight(1);
  EXPECT_TRUE(middle.gameObject().activeSelf());
  EXPECT_EQ(middle.boxCollider->size(), Vec3(1, 1, 1));
  EXPECT_EQ(middle.boxCollider->center(), Vec3(0, 0.5f, 0));
}

TEST(MaterialObstacle, ValuesOfThreeOrMoreAreDrawnAnewAndMinValueReportsTheResult) {
  std::set<int> drawn;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    RunWorld r(elementtest::SANDBOX_LEVEL, false, seed);
    MaterialObstacle& wall = MakeWall(r.world, {5, 1, 3});
    // Only 5 and 3 are redrawn, each into 0 to 2; a value below 3 stays as authored.
    EXPECT_EQ(wall.values[1], 1);
    for (size_t i : {size_t{0}, size_t{2}}) {
      EXPECT_GE(wall.values[i], 0);
      EXPECT_LE(wall.values[i], 2);
      drawn.insert(wall.values[i]);
    }
    EXPECT_EQ(wall.MinValue(), std::min({wall.values[0], wall.values[1], wall.values[2]}));
    for (size_t i = 0; i < 3; ++i) {
      const engine::GameObject& block = *wall.blockMaterials[i];
      for (size_t v = 0; v < block.childCount(); ++v)
        EXPECT_EQ(block.child(v).activeSelf(), static_cast<int>(v) == wall.values[i]);
    }
  }
  // Twelve seeds with two draws each must between them produce all three results, which shows that
  // the whole range is in use.
  EXPECT_EQ(drawn, (std::set<int>{0, 1, 2}));
}

TEST(MaterialObstacle, TheBodyPaysByTheBlockItHitsAndTheFirstHitKnocksOutAPiece) {
  RunWorld r;
  MaterialObstacle& wall = MakeWall(r.world, {2, 0, -1});
  BlobMuscle& body = r.Part(BlobType::Body);
  // Block 0 has value 2, so its visible variant is child 2, and the piece is that variant's only
  // child.
  engine::GameObject& piece = wall.blockMaterials[0]->child(2).child(0);

  PlaceUnder(wall, r.Part(BlobType::ArmLeft), -1.0f);  // only the body counts
  wall.OnHit(r.Part(BlobType::ArmLeft));
  EXPECT_FLOAT_EQ(r.blob().Size(), 1.0f);
  EXPECT_FALSE(wall.hited);

  PlaceUnder(wall, body, -1.0f);
  wall.OnHit(body);
  // Value 2 costs 0.15 of the size; the later hit on value 0 costs 0.05, leaving 0.8.
  EXPECT_FLOAT_EQ(r.blob().Size(), 1.0f - 0.15f);
  EXPECT_TRUE(wall.hited);
  EXPECT_FALSE(wall.blockMaterials[0]->activeSelf());
  // The piece moves up to the wall itself; left under the block it would vanish when the block is
  // hidden.
  EXPECT_EQ(piece.transform().parent(), &wall.transform());
  EXPECT_TRUE(piece.activeInHierarchy());
  // The last punch found wins, and -1 stays if none was played, so a silent hit fails the check.
  float volume = -1;
  for (const auto& p : Audio(r.world).plays())
    if (p.clipPath == "Sounds/punch") volume = p.volume;
  EXPECT_FLOAT_EQ(volume, 0.7f);

  PlaceUnder(wall, body, 0.0f);  // a later hit costs again but frees no second piece
  wall.OnHit(body);
  EXPECT_FLOAT_EQ(r.blob().Size(), 1.0f - 0.15f - 0.05f);
  // Only the first hit hides its block; after that hited is set and a struck block stays standing.
  EXPECT_TRUE(wall.blockMaterials[1]->activeSelf());
  EXPECT_FALSE(wall.blockMaterials[1]->child(0).child(0).activeSelf());
}

TEST(MaterialObstacle, AnOpenColumnLetsTheBodyThroughAndSwitchesTheWallOff) {
  RunWorld r;
  MaterialObstacle& wall = MakeWall(r.world, {1, -1, 1});
  BlobMuscle& body = r.Part(BlobType::Body);
  // x = 0.1 lies in the middle column, whose value -1 marks it open.
  PlaceUnder(wall, body, 0.1f);
  wall.OnHit(body);
  EXPECT_FLOAT_EQ(r.blob().Size(), 1.0f);
  // The collider spans the whole wall, so switching it off also ends contacts with the solid
  // columns beside the gap.
  EXPECT_FALSE(wall.boxCollider->enabled());
  EXPECT_FALSE(wall.hited);
  EXPECT_EQ(Audio(r.world).Count("Sounds/punch"), 0);
}

TEST(MaterialObstacle, AValuePastTheLastVariantShowsNothingAndMovesNoPiece) {
  RunWorld r;
  MaterialObstacle& wall = MakeWall(r.world, {2, 2, 2}, 2);  // variants 0 and 1 only
  engine::GameObject& block = *wall.blockMaterials[1];
  // Value 2 would need a third child, and with only two variants neither matches.
  EXPECT_FALSE(block.child(0).activeSelf());
  EXPECT_FALSE(block.child(1).activeSelf());
  BlobMuscle& body = r.Part(BlobType::Body);
  PlaceUnder(wall, body, 0.0f);
  wall.OnHit(body);
  EXPECT_TRUE(wall.hited);
  EXPECT_FALSE(block.activeSelf());
  // Each variant still holds its single piece, so nothing was moved to the wall, yet the hit hides
  // the block and costs the full 0.15 for value 2.
  for (size_t v = 0; v < block.childCount(); ++v) EXPECT_EQ(block.child(v).childCount(), 1u);
  EXPECT_FLOAT_EQ(r.blob().Size(), 1.0f - 0.15f);
}
