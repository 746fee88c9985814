#include "game/track/GroupPath.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "game/elements/GroupElement.h"
#include "game/track/CurvePath.h"
#include "game/track/LinearPath.h"

namespace RoadCreator {

using engine::Vec2;
using engine::Vec3;

void GroupPath::Awake() { meshFilter = GetComponent<engine::MeshFilter>(); }

std::string GroupPath::Problem() const {
  std::string why = LevelPart::Problem();
  if (!why.empty()) return why;
  double total = 0.0;
  for (size_t i = 0; i < points.size(); ++i) {
    const Vec3& p = points[i];
    for (float c : {p.x, p.y, p.z}) {
      if (!std::isfinite(c) || std::fabs(c) > MAX_COORDINATE) {
        return "field 'points' entry " + std::to_string(i) + " is " + NumberText(c) +
               " on an axis: expected a number from -" + std::to_string(static_cast<int>(MAX_COORDINATE)) + " to " +
               std::to_string(static_cast<int>(MAX_COORDINATE));
      }
    }
    if (i > 0) total += glm::length(glm::dvec3(p) - glm::dvec3(points[i - 1]));
  }
  if (total > MAX_LENGTH)
    return "field 'points' makes a road of " + std::to_string(static_cast<long long>(total)) +
           " units: expected at most " + std::to_string(static_cast<int>(MAX_LENGTH));
  return "";
}

void GroupPath::Init() {
  CreateRoad();
  RefreshElements();
  for (const engine::Ref<Element>& element : elements) {
    if (Element* e = element.Get()) e->Init();
  }
  initialized = true;
}

void GroupPath::InitEditor() {
  CreateRoad();
  initialized = true;
  RefreshElements();
}

void GroupPath::RefreshElements() {
  if (length == 0.0f) return;
  for (GroupElement* group : GetComponentsInChildren<GroupElement>()) group->Init();
  elements.clear();
  for (Element* element : GetComponentsInChildren<Element>()) {
    elements.emplace_back(element);
    const float t = std::clamp(element->Position() / length, 0.0f, 1.0f);
    element->transform().SetPosition(GetPointAtTime(t));
    element->transform().SetRotation(GetDirectionAtTime(t));
  }
}

engine::MeshFilter* GroupPath::MeshSlot() {
  engine::MeshFilter* slot = meshFilter.Get();
  // A copied segment still names the original's slot: look again on this object.
  if (!slot || &slot->gameObject() != &gameObject()) {
    slot = GetComponent<engine::MeshFilter>();
    meshFilter = slot;
  }
  return slot;
}

void GroupPath::CreateRoad() {
  if (points.size() < 2) {
    engine::Log::Error("GroupPath on '" + gameObject().name() +
                       "': field 'points' needs at least two control points, has " + std::to_string(points.size()) +
                       "; the road is not built");
    return;
  }
  CalculateEvenlySpacedPoints();
  mesh = CreateRoadMesh();
  if (engine::MeshFilter* slot = MeshSlot()) slot->SetSharedMesh(mesh.get());
}

void GroupPath::AppendPath(std::shared_ptr<Path> path) {
  evenlySpacedPoints.insert(evenlySpacedPoints.end(), path->EvenlyPoints().begin(), path->EvenlyPoints().end());
  tangents.insert(tangents.end(), path->Tangents().begin(), path->Tangents().end());
  paths.push_back(std::move(path));
  const size_t n = evenlySpacedPoints.size();
  if (n >= 2) currentDirection = engine::Normalize(evenlySpacedPoints[n - 1] - evenlySpacedPoints[n - 2]);
}

void GroupPath::CalculateEvenlySpacedPoints() {
  const size_t m = points.size();
  if (m < 2) return;
  evenlySpacedPoints.clear();
  tangents.clear();
  normals.clear();
  // A rebuild starts from nothing, so the same points always give the same road.
  paths.clear();
  currentDirection = Vec3(0.0f);

  for (size_t i = 0; i + 1 < m; ++i) {
    startPoint = i == 0;
    endPoint = i == m - 2;
    rightPoint = engine::Lerp(points[i], points[i + 1], turnCurvePercent);

    if (i > 0) {
      // The corner starts one spacing beyond the previous straight and uses the control point
      // of the corner as the control point of the parabola.
      leftPoint = evenlySpacedPoints.back() + currentDirection * SPACING;
      auto corner = std::make_shared<CurvePath>();
      corner->Create({leftPoint, points[i], rightPoint}, SPACING, RESOLUTION);
      AppendPath(std::move(corner));
    }

    const Vec3 start = startPoint ? points[i] : evenlySpacedPoints.back() + currentDirection * SPACING;
    const Vec3 end = endPoint ? points[i + 1] : engine::Lerp(points[i + 1], points[i], turnCurvePercent);
    auto straight = std::make_shared<LinearPath>();
    straight->Create({start, end}, SPACING, RESOLUTION);
    AppendPath(std::move(straight));
  }
  length = static_cast<float>(evenlySpacedPoints.size()) * SPACING;
}

Vec3 GroupPath::GetPointAtTime(float t) {
  const int n = static_cast<int>(evenlySpacedPoints.size());
  if (n == 0) return Vec3(0.0f);
  const engine::Transform& tr = transform();
  // One sample has no stretch to interpolate along (and 1 / (n - 1) would divide by zero).
  if (t == 1.0f || n == 1) return tr.TransformPoint(evenlySpacedPoints[n - 1]);
  segmentLength = 1.0f / static_cast<float>(n - 1);
  // Kept on the last stretch: rounding can put a t just below 1 at index n - 1, and callers
  // outside [0, 1] get the nearer end (the interpolation clamps).
  const float index = std::floor(t / segmentLength);
  indexAtTime = index <= 0.0f ? 0 : (index >= static_cast<float>(n - 2) ? n - 2 : static_cast<int>(index));
  percentBetweenIndices = (t - segmentLength * static_cast<float>(indexAtTime)) / segmentLength;
  return tr.TransformPoint(
      engine::Lerp(evenlySpacedPoints[indexAtTime], evenlySpacedPoints[indexAtTime + 1], percentBetweenIndices));
}

engine::Quat GroupPath::GetDirectionAtTime(float t) {
  const int k = static_cast<int>(tangents.size());
  const engine::Transform& tr = transform();
  if (k == 0) return tr.rotation();
  // The road's up at sample i (straight up when the mesh has not been built).
  auto normalAt = [this](int i) { return i < static_cast<int>(normals.size()) ? normals[i] : engine::VEC3_UP; };
  Vec3 forward, up;
  if (k == 1) {
    forward = tangents[0];
    up = normalAt(0);
  } else {
    // 1 / k rather than 1 / (k - 1), and the ceiling: the facing runs about one sample ahead.
    segmentLength = 1.0f / static_cast<float>(k);
    const float index = std::ceil(t / segmentLength);
    indexAtTime = index <= 0.0f ? 0 : (index >= static_cast<float>(k - 2) ? k - 2 : static_cast<int>(index));
    percentBetweenIndices = (t - segmentLength * static_cast<float>(indexAtTime - 1)) / segmentLength;
    forward = engine::Lerp(tangents[indexAtTime], tangents[indexAtTime + 1], percentBetweenIndices);
    up = engine::Lerp(normalAt(indexAtTime), normalAt(indexAtTime + 1), percentBetweenIndices);
  }
  return engine::LookRotation(tr.TransformDirection(forward), tr.TransformDirection(up));
}

Vec3 GroupPath::EndPoint() const {
  if (points.empty()) return transform().position();
  return transform().TransformPoint(points.back());
}

Vec3 GroupPath::OutDirection() const {
  const size_t m = points.size();
  if (m < 2) return engine::VEC3_FORWARD;
  const engine::Transform& tr = transform();
  return engine::Normalize(tr.TransformDirection(points[m - 1]) - tr.TransformDirection(points[m - 2]));
}

std::shared_ptr<engine::Mesh> GroupPath::CreateRoadMesh() {
  auto road = std::make_shared<engine::Mesh>();
  normals.clear();
  const size_t n = evenlySpacedPoints.size();
  if (n == 0) return road;
  const float w = std::abs(Width());
  const float h = thickness;
  const Vec3 up = engine::VEC3_UP;
  const std::vector<Vec3>& s = evenlySpacedPoints;

  std::vector<Vec3> positions(8 * n + 4, Vec3(0.0f));
  std::vector<Vec3> vertexNormals(8 * n + 4, Vec3(0.0f));
  std::vector<Vec2> uvs(8 * n + 4, Vec2(0.0f));
  std::vector<uint32_t> top;
  std::vector<uint32_t> walls;
  top.reserve(6 * n);
  walls.reserve(12 * n);
  normals.reserve(n);

  for (size_t i = 0; i < n; ++i) {
    const Vec3 p = s[i];
    // Sum of the two neighbouring steps (one at either end of the line).
    Vec3 forward(0.0f);
    if (i + 1 < n) forward = s[i + 1] - s[i];
    if (i > 0) forward = forward + (s[i] - s[i - 1]);
    forward = engine::Normalize(forward);
    const Vec3 side = engine::Normalize(engine::Cross(forward, up));  // the left
    const Vec3 down = engine::Normalize(engine::Cross(forward, side));
    const Vec3 roadUp = -down;
    normals.push_back(roadUp);

    const size_t b = 8 * i;
    positions[b + 0] = p + side * w;                   // top left
    positions[b + 1] = p - side * w;                   // top right
    positions[b + 2] = positions[b + 0] - roadUp * h;  // bottom left
    positions[b + 3] = positions[b + 1] - roadUp * h;  // bottom right
    // The walls use their own copies so that the top and the walls get separate normals.
    for (size_t j = 0; j < 4; ++j) positions[b + 4 + j] = positions[b + j];

    vertexNormals[b + 0] = roadUp;
    vertexNormals[b + 1] = roadUp;
    vertexNormals[b + 2] = down;
    vertexNormals[b + 3] = down;
    vertexNormals[b + 4] = side;
    vertexNormals[b + 6] = side;
    vertexNormals[b + 5] = -side;
    vertexNormals[b + 7] = -side;

    const float v = static_cast<float>(i) / static_cast<float>(n);
    uvs[b + 0] = Vec2(0.0f, v);
    uvs[b + 1] = Vec2(1.0f, v);

    if (i + 1 < n) {
      const uint32_t q = static_cast<uint32_t>(b);
      top.insert(top.end(), {q + 0, q + 8, q + 1, q + 1, q + 8, q + 9});
      walls.insert(walls.end(),
                   {q + 4, q + 6, q + 14, q + 12, q + 4, q + 14, q + 5, q + 15, q + 7, q + 13, q + 15, q + 5});
    }
  }

  // Start cap: a copy of the first sample's top and bottom corners. The far end stays open.
  const size_t c = 8 * n;
  for (size_t j = 0; j < 4; ++j) positions[c + j] = positions[j];
  const Vec3 capNormal = engine::Normalize(positions[8] - positions[0]);
  for (size_t j = 0; j < 4; ++j) vertexNormals[c + j] = capNormal;
  const uint32_t q = static_cast<uint32_t>(c);
  top.insert(top.end(), {q, q + 1, q + 2, q + 1, q + 3, q + 2});

  road->vertices = std::move(positions);
  road->uv = std::move(uvs);
  road->normals = std::move(vertexNormals);
  road->subMeshes = {std::move(top), std::move(walls), std::vector<uint32_t>(6, 0u)};
  // Sample by sample the same eight vertices and triangles: a renderer may leave samples out far
  // away, where they are closer together on screen than a pixel.
  road->sectionVertices = 8;
  road->RecalculateBounds();
  return road;
}

void GroupPath::Reflect(engine::Reflector& r) {
  LevelPart::Reflect(r);
  engine::Field(r, "points", points);
  engine::Field(r, "turnCurvePercent", turnCurvePercent);
  engine::Field(r, "thickness", thickness);
}

}  // namespace RoadCreator
