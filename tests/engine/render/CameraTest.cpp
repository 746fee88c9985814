/*
 * Checks the camera's conversions between screen, viewport, world and clip space, and how
 * Camera::main picks a camera. Screen points carry pixels in x and y and depth along the camera's
 * forward axis in z. The conversions are tested against trigonometry, against each other and
 * against the matrices, so a changed sign or axis in one of them breaks agreement with the rest.
 * The fixture fixes the screen size, on which the pixel values in the tests depend.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_access.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Primitive.h"
#include "tests/support/ExpectNear.h"

using namespace engine;

namespace {

using testsupport::ExpectNear;

class CameraTest : public ::testing::Test {
 protected:
  // A portrait screen of 1080 by 1920 pixels puts the centre at (540, 960), the point used
  // throughout the tests.
  CameraTest() : world(WorldConfig{.screen = {1080, 1920, 480}}) { world.scenes().CreateScene("Test"); }

  Camera& MakeCamera(const std::string& name, const Vec3& pos = VEC3_ZERO, const Vec3& euler = VEC3_ZERO) {
    GameObject& g = world.CreateObject(name);
    g.transform().SetPosition(pos);
    g.transform().SetRotation(Euler(euler));
    return g.AddComponent<Camera>();
  }

  World world;
};

}  // namespace

TEST_F(CameraTest, ScreenCentreAtADistanceLiesThatFarAlongTheCamerasForward) {
  for (Vec3 euler : {Vec3(0, 0, 0), Vec3(20, -35, 0), Vec3(-10, 170, 5)}) {
    Camera& cam = MakeCamera("Cam", {1, 2, 3}, euler);
    Vec3 p = cam.ScreenToWorldPoint({540, 960, 5.5f});
    ExpectNear(p, cam.transform().position() + cam.transform().forward() * 5.5f);
  }
}

TEST_F(CameraTest, AScreenPointRightOfCentreMapsToPlusXForAnUnrotatedCamera) {
  Camera& cam = MakeCamera("Cam");
  // Three quarters across: half of the half-width of the view at that distance.
  Vec3 p = cam.ScreenToWorldPoint({810, 960, 5.5f});
  // The default field of view is vertical, 60 degrees, so its half angle is 30 and the width
  // follows from the aspect ratio 0.5625. The half-width is about 1.786, and the expected x about
  // 0.893.
  float halfWidth = std::tan(glm::radians(30.0f)) * (1080.0f / 1920.0f) * 5.5f;
  ExpectNear(p, {0.5f * halfWidth, 0, 5.5f});
  // Up the screen is +Y.
  EXPECT_GT(cam.ScreenToWorldPoint({540, 1500, 5.5f}).y, 0.0f);
}

TEST_F(CameraTest, WorldToScreenPointInvertsScreenToWorldPoint) {
  Camera& cam = MakeCamera("Cam", {4, 1, -2}, {15, 40, 0});
  cam.fieldOfView = 45;
  // The last point lies outside the screen, so the round trip also requires that neither
  // conversion clamps to the screen edges.
  for (Vec3 s : {Vec3(0, 0, 1), Vec3(540, 960, 5.5f), Vec3(1000, 200, 30), Vec3(-200, 2500, 2)}) {
    Vec3 back = cam.WorldToScreenPoint(cam.ScreenToWorldPoint(s));
    EXPECT_NEAR(back.x, s.x, 1e-2f);
    EXPECT_NEAR(back.y, s.y, 1e-2f);
    EXPECT_NEAR(back.z, s.z, 1e-4f);
  }
  // Viewport coordinates are the screen divided by its size.
  ExpectNear(cam.ViewportToWorldPoint({0.75f, 0.25f, 7}), cam.ScreenToWorldPoint({810, 480, 7}));
  // Behind the camera the depth is negative.
  EXPECT_LT(cam.WorldToScreenPoint(cam.transform().position() - cam.transform().forward()).z, 0.0f);
}

TEST_F(CameraTest, ViewAndProjectionMatricesPutTheViewInGlClipSpace) {
  Camera& cam = MakeCamera("Cam", {3, 2, 1}, {10, -60, 0});
  // Vectors are columns, so the view matrix on the right applies first, followed by the
  // projection.
  Mat4 vp = cam.ProjectionMatrix() * cam.ViewMatrix();
  // The division by w turns clip coordinates into normalized device coordinates, where the visible
  // range is -1 to 1 on each axis.
  auto ndc = [&](const Vec3& w) {
    Vec4 c = vp * Vec4(w, 1);
    return Vec3(c) / c.w;
  };
  // Any world point lands where WorldToViewportPoint says.
  Vec3 w = cam.ScreenToWorldPoint({300, 1400, 12});
  Vec3 n = ndc(w);
  Vec3 v = cam.WorldToViewportPoint(w);
  // Rescales -1..1 to the viewport's 0..1, so that -1 becomes 0 and 0 becomes 0.5.
  EXPECT_NEAR((n.x + 1) * 0.5f, v.x, 1e-4f);
  EXPECT_NEAR((n.y + 1) * 0.5f, v.y, 1e-4f);
  // The near and far planes along the forward axis map to depth -1 and 1.
  const Transform& t = cam.transform();
  EXPECT_NEAR(ndc(t.position() + t.forward() * cam.nearClipPlane).z, -1.0f, 1e-4f);
  EXPECT_NEAR(ndc(t.position() + t.forward() * cam.farClipPlane).z, 1.0f, 1e-3f);
}

TEST_F(CameraTest, FrontFacesOfMeshesWindClockwiseInWindowSpace) {
  // A quad faces -Z, towards an unrotated camera behind it.
  Camera& cam = MakeCamera("Cam", {0, 0, -5});
  std::unique_ptr<Mesh> quad = Primitive::BuildMesh({.shape = PrimitiveShape::Quad});
  Mat4 vp = cam.ProjectionMatrix() * cam.ViewMatrix();
  const auto& idx = quad->subMeshes[0];
  // Without at least one triangle the loop below would check nothing and the test would still
  // pass.
  ASSERT_GE(idx.size(), 3u);
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    Vec2 p[3];
    for (int k = 0; k < 3; ++k) {
      Vec4 c = vp * Vec4(quad->vertices[idx[t + static_cast<size_t>(k)]], 1);
      p[k] = Vec2(c) / c.w;
    }
    // This is the cross product of two edges, twice the triangle's signed area. With y pointing
    // up, a negative result means clockwise: (0,0), (0,1), (1,0) gives 0 * 0 - 1 * 1 = -1.
    float signedArea = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    EXPECT_LT(signedArea, 0.0f) << "triangle " << t / 3 << " is not clockwise";
  }
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraOnAnActiveObjectTaggedMainCamera) {
  Camera& untagged = MakeCamera("Untagged");
  Camera& first = MakeCamera("First");
  first.gameObject().SetTag("MainCamera");
  Camera& second = MakeCamera("Second");
  second.gameObject().SetTag("MainCamera");
  (void)untagged;
  EXPECT_EQ(Camera::main(), &first);

  // A disabled component and an inactive object each take a camera out of the choice. With both
  // tagged ones out the result is null, since the untagged camera is no fallback.
  first.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &second);
  second.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);

  first.SetEnabled(true);
  EXPECT_EQ(Camera::main(), &first);
  // A tag changed without any enable event is noticed too.
  first.gameObject().SetTag("Untagged");
  second.gameObject().SetActive(true);
  EXPECT_EQ(Camera::main(), &second);
  // The result is read after a further frame, so the test does not demand that the camera vanish
  // during the Destroy call.
  world.Destroy(second.gameObject());
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(Camera::main(), nullptr);
}
