#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/StripLod.h"
#include "game/track/CurvePath.h"
#include "game/track/GroupPath.h"
#include "tests/support/ExpectNear.h"

using engine::Quat;
using engine::Vec2;
using engine::Vec3;
using RoadCreator::GroupPath;

namespace {

using testsupport::ExpectNear;

// A live road segment with a MeshFilter beside it, as a level template carries it.
struct RoadFixture : ::testing::Test {
  engine::World world;
  RoadFixture() { world.scenes().CreateScene("Test"); }

  GroupPath& MakeRoad(std::vector<Vec3> points, float turnCurvePercent = 0.2f) {
    engine::GameObject& g = world.CreateObject("Road");
    g.AddComponent<engine::MeshFilter>();
    GroupPath& road = g.AddComponent<GroupPath>();
    road.points = std::move(points);
    road.turnCurvePercent = turnCurvePercent;
    return road;
  }
};

// Moves and turns a segment: origin (5, 1, -3), local +Z facing world +X.
void MoveAndTurn(GroupPath& road) {
  road.transform().SetPosition({5, 1, -3});
  road.transform().SetRotation(engine::Euler(0, 90, 0));
}

using GroupPathTest = RoadFixture;

TEST_F(GroupPathTest, AStraightStretchOfTenGivesTwentyOneSamplesHalfAUnitApart) {
  GroupPath& road = MakeRoad({{0, 0, 0}, {0, 0, 10}});
  road.Init();
  EXPECT_TRUE(road.Initialized());

  const auto& s = road.EvenlyPoints();
  ASSERT_EQ(s.size(), 21u);
  for (size_t i = 0; i < s.size(); ++i) {
    EXPECT_FLOAT_EQ(s[i].x, 0.0f);
    EXPECT_FLOAT_EQ(s[i].z, 0.5f * static_cast<float>(i)) << i;
  }
  // n samples count n spacings, not n - 1.
  EXPECT_FLOAT_EQ(road.Length(), 10.5f);
  EXPECT_EQ(road.Tangents().size(), 21u);
  EXPECT_EQ(road.Normals().size(), 21u);
  ExpectNear(road.GetPointAtTime(0.5f), {0, 0, 5});
  EXPECT_FALSE(road.IsAirLine());
  EXPECT_FLOAT_EQ(road.Width(), 3.0f);
}

TEST_F(GroupPathTest, LookupsAnswerWorldSpaceThroughTheSegmentsTransform) {
  GroupPath& road = MakeRoad({{0, 0, 0}, {0, 0, 10}});
  road.Init();
  MoveAndTurn(road);
  ExpectNear(road.GetPointAtTime(0.0f), {5, 1, -3});
  ExpectNear(road.GetPointAtTime(0.5f), {10, 1, -3});
  ExpectNear(road.GetPointAtTime(1.0f), {15, 1, -3});
  ExpectNear(road.EndPoint(), {15, 1, -3});
  ExpectNear(road.OutDirection(), {1, 0, 0});
  Quat facing = road.GetDirectionAtTime(0.3f);
  ExpectNear(facing * engine::VEC3_FORWARD, {1, 0, 0});
  ExpectNear(facing * engine::VEC3_UP, {0, 1, 0});
  // The samples themselves stay in local space.
  ExpectNear(road.EvenlyPoints().back(), {0, 0, 10});
}

TEST_F(GroupPathTest, ARightAngleCornerRunsStraightThenAlongTheParabolaThenStraightToTheLastPoint) {
  GroupPath& road = MakeRoad({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}});
  road.Init();
  const auto& s = road.EvenlyPoints();
  ASSERT_GT(s.size(), 30u);

  // Straight up to 0.2 of the stretch before the corner: 17 samples from (0,0,0) to (0,0,8).
  for (size_t i = 0; i <= 16; ++i) ExpectNear(s[i], {0, 0, 0.5f * static_cast<float>(i)});
  // The corner starts one spacing beyond it.
  ExpectNear(s[17], {0, 0, 8.5f});

  // Corner samples lie on the parabola from (0,0,8.5) over the corner (0,0,10) to (2,0,10).
  RoadCreator::CurvePath parabola;
  parabola.Create({{0, 0, 8.5f}, {0, 0, 10}, {2, 0, 10}}, 0.5f, 10.0f);
  size_t onCurve = 0;
  for (const Vec3& p : s) {
    if (p.z <= 8.5f || p.x >= 2.0f || std::abs(p.z - 10.0f) < 1e-6f) continue;
    float nearest = 1e9f;
    for (int j = 0; j <= 2000; ++j)
      nearest = std::min(nearest, engine::Distance(p, parabola.GetPointOnCurve(j / 2000.0f)));
    EXPECT_LT(nearest, 2e-3f) << p.x << " " << p.z;
    ++onCurve;
  }
  EXPECT_GE(onCurve, 3u);

  // Never more than one spacing between neighbours, and nothing doubled up.
  for (size_t i = 1; i < s.size(); ++i) {
    const float d = engine::Distance(s[i - 1], s[i]);
    EXPECT_LE(d, 0.5f + 1e-4f) << i;
    EXPECT_GT(d, 0.25f) << i;
    EXPECT_FLOAT_EQ(s[i].y, 0.0f);
  }
  // After the corner the road runs along z = 10 and ends at the last control point.
  EXPECT_FLOAT_EQ(s.back().x, 10.0f);
  EXPECT_FLOAT_EQ(s.back().z, 10.0f);
  EXPECT_FLOAT_EQ(road.Length(), 0.5f * static_cast<float>(s.size()));
  ASSERT_EQ(road.Paths().size(), 3u);
  EXPECT_NE(dynamic_cast<RoadCreator::CurvePath*>(road.Paths()[1].get()), nullptr);

  // The way out is the last stretch's direction, turned with the segment.
  MoveAndTurn(road);
  ExpectNear(road.OutDirection(), {0, 0, -1});
  ExpectNear(road.EndPoint(), {5 + 10, 1, -3 - 10});
}

TEST_F(GroupPathTest, TurnCurvePercentOutsideZeroToOneBehavesAsTheNearerBound) {
  struct Case {
    float outside, bound;
  };
  const std::vector<Vec3> points{{0, 0, 0}, {0, 0, 12}, {9, 0, 15}, {9, 0, 30}};
  for (Case c : {Case{1.7f, 1.0f}, Case{-0.3f, 0.0f}}) {
    GroupPath& outside = MakeRoad(points, c.outside);
    GroupPath& bound = MakeRoad(points, c.bound);
    outside.Init();
    bound.Init();
    ASSERT_EQ(outside.EvenlyPoints().size(), bound.EvenlyPoints().size()) << c.outside;
    for (size_t i = 0; i < bound.EvenlyPoints().size(); ++i)
      ASSERT_EQ(outside.EvenlyPoints()[i], bound.EvenlyPoints()[i]) << c.outside << " sample " << i;
  }
  // And the bound itself matters (the case above is not vacuous).
  GroupPath& a = MakeRoad(points, 0.0f);
  GroupPath& b = MakeRoad(points, 0.2f);
  a.Init();
  b.Init();
  EXPECT_NE(a.EvenlyPoints(), b.EvenlyPoints());
}

TEST_F(GroupPathTest, AZeroLengthStretchContributesOneSample) {
  // A segment whose only stretch has length 0: one sample, half a spacing long, lookups stay on it.
  GroupPath& road = MakeRoad({{1, 2, 3}, {1, 2, 3}});
  road.Init();
  ASSERT_EQ(road.EvenlyPoints().size(), 1u);
  EXPECT_FLOAT_EQ(road.Length(), 0.5f);
  for (float t : {0.0f, 0.5f, 1.0f}) ExpectNear(road.GetPointAtTime(t), {1, 2, 3});
  Quat q = road.GetDirectionAtTime(0.5f);
  EXPECT_FALSE(std::isnan(q.w) || std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z));
  ASSERT_NE(road.RoadMesh(), nullptr);
  EXPECT_EQ(road.RoadMesh()->vertices.size(), 12u);
  EXPECT_EQ(road.RoadMesh()->subMeshes[0].size(), 6u);  // the start cap only
  EXPECT_TRUE(road.RoadMesh()->subMeshes[1].empty());
}

TEST_F(GroupPathTest, WithTwentyOneSamplesThePointAtHalfIsSampleTenAndTheFacingIsHalfwayBetweenElevenAndTwelve) {
  // A corner that puts samples 9 to 11 on the parabola, so tangents 10, 11 and 12 all differ.
  GroupPath& road = MakeRoad({{0, 0, 0}, {0, 0, 5}, {5, 0, 5}});
  road.Init();
  MoveAndTurn(road);
  const auto& s = road.EvenlyPoints();
  const auto& tan = road.Tangents();
  const auto& up = road.Normals();
  ASSERT_EQ(s.size(), 21u);

  ExpectNear(road.GetPointAtTime(0.5f), road.transform().TransformPoint(s[10]));
  ExpectNear(road.GetPointAtTime(1.0f), road.transform().TransformPoint(s[20]));

  const Quat turn = road.transform().rotation();
  const Quat expected =
      engine::LookRotation(turn * (tan[11] + (tan[12] - tan[11]) * 0.5f), turn * (up[11] + (up[12] - up[11]) * 0.5f));
  const Quat facing = road.GetDirectionAtTime(0.5f);
  ExpectNear(facing * engine::VEC3_FORWARD, expected * engine::VEC3_FORWARD);
  ExpectNear(facing * engine::VEC3_UP, expected * engine::VEC3_UP);
  // Not the tangent at the point itself, nor the one just after it.
  EXPECT_GT(engine::Distance(facing * engine::VEC3_FORWARD, turn * engine::Normalize(tan[10])), 1e-2f);
  EXPECT_GT(engine::Distance(facing * engine::VEC3_FORWARD, turn * engine::Normalize(tan[11])), 1e-2f);
  // At t = 0 the facing already is that of sample 1; at t = 1 that of the last sample.
  ExpectNear(road.GetDirectionAtTime(0.0f) * engine::VEC3_FORWARD, turn * engine::Normalize(tan[1]));
  ExpectNear(road.GetDirectionAtTime(1.0f) * engine::VEC3_FORWARD, turn * engine::Normalize(tan[20]));
}

TEST_F(GroupPathTest, ATimeJustBelowOneOrOutsideTheRangeAnswersTheNearerEnd) {
  // 26 samples: 1 / 25 in single precision makes t / segment round up to 25 for the float just
  // below 1, one past the last stretch.
  GroupPath& road = MakeRoad({{0, 0, 0}, {0, 0, 12.5f}});
  road.Init();
  ASSERT_EQ(road.EvenlyPoints().size(), 26u);
  ExpectNear(road.GetPointAtTime(std::nextafter(1.0f, 0.0f)), {0, 0, 12.5f});
  ExpectNear(road.GetPointAtTime(1.5f), {0, 0, 12.5f});
  ExpectNear(road.GetPointAtTime(-0.5f), {0, 0, 0});
  for (float t : {-3.0f, std::nextafter(1.0f, 0.0f), 4.0f})
    ExpectNear(road.GetDirectionAtTime(t) * engine::VEC3_FORWARD, {0, 0, 1});
}

TEST_F(GroupPathTest, FewerThanTwoControlPointsBuildNothingAndSayWhichField) {
  for (size_t count : {0u, 1u}) {
    GroupPath& road = MakeRoad(std::vector<Vec3>(count, Vec3(2, 0, 4)));
    road.transform().SetPosition({1, 1, 1});
    engine::LogCapture log;
    road.Init();
    EXPECT_EQ(log.CountContaining("'points' needs at least two control points"), 1) << count;
    EXPECT_TRUE(road.EvenlyPoints().empty());
    EXPECT_FLOAT_EQ(road.Length(), 0.0f);
    EXPECT_EQ(road.RoadMesh(), nullptr);
    EXPECT_EQ(road.GetComponent<engine::MeshFilter>()->mesh(), nullptr);
    EXPECT_EQ(road.GetPointAtTime(0.5f), Vec3(0.0f));
    ExpectNear(road.OutDirection(), {0, 0, 1});
    ExpectNear(road.EndPoint(), count == 1 ? Vec3(3, 1, 5) : Vec3(1, 1, 1));
  }
}

TEST_F(GroupPathTest, TheRoadMeshIsASlabSixWideAndThicknessDeepWithAStartCap) {
  GroupPath& road = MakeRoad({{0, 0, 0}, {0, 0, 10}});
  road.thickness = 2;
  road.Init();
  const engine::Mesh* mesh = road.RoadMesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(road.GetComponent<engine::MeshFilter>()->mesh(), mesh);

  const uint32_t n = 21;
  ASSERT_EQ(mesh->vertices.size(), 8 * n + 4);
  ASSERT_EQ(mesh->normals.size(), 8 * n + 4);
  ASSERT_EQ(mesh->uv.size(), 8 * n + 4);
  ASSERT_EQ(mesh->subMeshes.size(), 3u);
  ASSERT_EQ(mesh->subMeshes[0].size(), 6 * (n - 1) + 6);
  ASSERT_EQ(mesh->subMeshes[1].size(), 12 * (n - 1));
  EXPECT_EQ(mesh->subMeshes[2], std::vector<uint32_t>(6, 0u));

  const Vec3 up{0, 1, 0}, left{-1, 0, 0};
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t b = 8 * i;
    const float z = 0.5f * static_cast<float>(i);
    const Vec3 corners[4] = {{-3, 0, z}, {3, 0, z}, {-3, -2, z}, {3, -2, z}};
    const Vec3 normals[8] = {up, up, -up, -up, left, -left, left, -left};
    for (uint32_t j = 0; j < 8; ++j) {
      ExpectNear(mesh->vertices[b + j], corners[j % 4]);
      ExpectNear(mesh->normals[b + j], normals[j]);
    }
    const float v = static_cast<float>(i) / static_cast<float>(n);
    EXPECT_EQ(mesh->uv[b + 0], Vec2(0, v));
    EXPECT_EQ(mesh->uv[b + 1], Vec2(1, v));
    for (uint32_t j = 2; j < 8; ++j) EXPECT_EQ(mesh->uv[b + j], Vec2(0, 0));
    ExpectNear(road.Normals()[i], up);
    if (i + 1 < n) {
      const std::vector<uint32_t> topQuad(mesh->subMeshes[0].begin() + 6 * i, mesh->subMeshes[0].begin() + 6 * i + 6);
      EXPECT_EQ(topQuad, (std::vector<uint32_t>{b, b + 8, b + 1, b + 1, b + 8, b + 9}));
      const std::vector<uint32_t> walls(mesh->subMeshes[1].begin() + 12 * i, mesh->subMeshes[1].begin() + 12 * i + 12);
      EXPECT_EQ(walls, (std::vector<uint32_t>{b + 4, b + 6, b + 14, b + 12, b + 4, b + 14, b + 5, b + 15, b + 7, b + 13,
                                              b + 15, b + 5}));
    }
  }
  // Start cap: the first sample's four corners again, facing along the road, closing index list 0.
  const uint32_t c = 8 * n;
  for (uint32_t j = 0; j < 4; ++j) {
    EXPECT_EQ(mesh->vertices[c + j], mesh->vertices[j]);
    ExpectNear(mesh->normals[c + j], {0, 0, 1});
    EXPECT_EQ(mesh->uv[c + j], Vec2(0, 0));
  }
  const std::vector<uint32_t> cap(mesh->subMeshes[0].end() - 6, mesh->subMeshes[0].end());
  EXPECT_EQ(cap, (std::vector<uint32_t>{c, c + 1, c + 2, c + 1, c + 3, c + 2}));
  ExpectNear(mesh->bounds.center, {0, -1, 5});
  ExpectNear(mesh->bounds.extents, {3, 1, 5});
}

TEST_F(GroupPathTest, TheRoadMeshIsAStripOfEightVertexSamplesThatFarReachesCanDrawCoarser) {
  // Round a corner as along a straight: every sample repeats the same vertices and triangles, so
  // a renderer can leave samples out far away; the start cap goes with the rest.
  GroupPath& road = MakeRoad({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 25}});
  road.Init();
  const engine::Mesh& mesh = *road.RoadMesh();
  EXPECT_EQ(mesh.sectionVertices, 8u);
  engine::StripLod lod;
  ASSERT_TRUE(lod.Build(mesh));
  EXPECT_EQ(lod.centres().size(), road.EvenlyPoints().size());
  EXPECT_EQ(lod.rest()[0].count, 6u);  // the start cap
  EXPECT_EQ(lod.rest()[1].count, 0u);
  EXPECT_EQ(lod.rest()[2].count, 6u);  // the six zero indices
  // At full detail the lists hold the mesh's own triangles.
  for (size_t s = 0; s < 2; ++s) {
    const std::vector<uint32_t>& list = lod.lists()[s];
    const uint32_t rest = lod.rest()[s].count;
    const uint32_t whole = lod.chunks().back().ranges[s][0].first + lod.chunks().back().ranges[s][0].count;
    std::vector<uint32_t> drawn(list.begin() + rest, list.begin() + whole);
    drawn.insert(drawn.end(), list.begin(), list.begin() + rest);
    EXPECT_EQ(drawn, mesh.subMeshes[s]) << "sub-mesh " << s;
  }
}

TEST_F(GroupPathTest, AroundACornerTheRoadEdgesStayThreeUnitsEitherSideAcrossTheDirection) {
  GroupPath& road = MakeRoad({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 25}});
  road.Init();
  const auto& s = road.EvenlyPoints();
  const auto& v = road.RoadMesh()->vertices;
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    const Vec3 l = v[8 * i], r = v[8 * i + 1];
    ExpectNear((l + r) * 0.5f, s[i]);
    EXPECT_NEAR(engine::Distance(l, r), 6.0f, 1e-4f) << i;
    // Across the way ahead, and on the left of it.
    const Vec3 ahead = engine::Normalize(s[i + 1] - (i > 0 ? s[i - 1] : s[i]));
    EXPECT_NEAR(engine::Dot(l - r, ahead), 0.0f, 0.05f) << i;
    EXPECT_GT(engine::Dot(l - s[i], engine::Cross(ahead, engine::VEC3_UP)), 0.0f) << i;
    ExpectNear(v[8 * i + 2], l - Vec3(0, road.thickness, 0));
  }
}

TEST_F(GroupPathTest, TheMeshGoesIntoTheFilterOfItsOwnObjectEvenWhenAddedLateOrCopied) {
  // A filter added after the segment was created is found when the road is built.
  engine::GameObject& g = world.CreateObject("Late");
  GroupPath& road = g.AddComponent<GroupPath>();
  road.points = {{0, 0, 0}, {0, 0, 4}};
  auto& filter = g.AddComponent<engine::MeshFilter>();
  road.Init();
  EXPECT_EQ(filter.mesh(), road.RoadMesh());

  // A copy builds into its own filter and leaves the original's alone.
  engine::GameObject& copy = engine::Instantiate(g);
  GroupPath& copiedRoad = *copy.GetComponent<GroupPath>();
  copiedRoad.points = {{0, 0, 0}, {0, 0, 8}};
  copiedRoad.CreateRoad();
  EXPECT_EQ(copy.GetComponent<engine::MeshFilter>()->mesh(), copiedRoad.RoadMesh());
  EXPECT_EQ(filter.mesh(), road.RoadMesh());
  EXPECT_NE(copiedRoad.RoadMesh(), road.RoadMesh());
}

}  // namespace
