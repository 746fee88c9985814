/*
 * Checks that environment settings carry fog, camera and light values from a level's configuration
 * objects to the live ones. The fixture makes a tagged main camera with default values, and Make
 * adds settings whose values all differ from those defaults, so a copied value can be told from an
 * untouched one. Fog and camera are written once the world runs a frame, while the light is handed
 * over by a direct call to ApplyLightSettings.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "game/track/EnvironmentSettings.h"

namespace {

struct Environment : ::testing::Test {
  engine::World world;
  engine::Camera* main = nullptr;
  Environment() {
    world.scenes().CreateScene("Test");
    engine::GameObject& cam = world.CreateObject("Main Camera");
    cam.SetTag(engine::Camera::MAIN_CAMERA_TAG);
    main = &cam.AddComponent<engine::Camera>();
  }
  // Settings with a configuration camera under them: placed at (1, 2, 3) below a parent at
  // (10, 0, 0), turned 30 degrees about X.
  EnvironmentSettings& Make(bool overrideCamera) {
    // The parent's offset makes the world position of the configuration camera differ from its
    // local one, so the test can tell which of them was copied.
    engine::GameObject& g = world.CreateObject("Environment");
    g.transform().SetPosition({10, 0, 0});
    EnvironmentSettings& env = g.AddComponent<EnvironmentSettings>();
    env.fog = true;
    env.fogMode = engine::FogMode::Exponential;
    env.fogStart = 12;
    env.fogEnd = 90;
    env.fogDensity = 0.02f;
    env.fogColor = {0.1f, 0.2f, 0.3f, 1};
    env.overrideCanmeraSettings = overrideCamera;
    engine::GameObject& c = world.CreateObject("CameraConfig", &g.transform());
    // Switched off before it gets its Camera, so this object only holds values and does not act as
    // a second camera in the scene.
    c.SetActive(false);
    c.transform().SetLocalPosition({1, 2, 3});
    c.transform().SetLocalRotation(engine::Euler(30, 0, 0));
    engine::Camera& config = c.AddComponent<engine::Camera>();
    config.fieldOfView = 40;
    config.nearClipPlane = 0.5f;
    config.farClipPlane = 250;
    config.clearFlags = engine::CameraClearFlags::SolidColor;
    config.backgroundColor = {0.9f, 0.8f, 0.7f, 1};
    return env;
  }
};

TEST_F(Environment, TheFirstFrameWritesTheFogAndTheCameraConfiguration) {
  Make(true);
  // Make only fills in the fields; the frame is what applies them.
  world.RunFrames(1);
  const engine::RenderSettings& fog = engine::RenderSettings::Current();
  EXPECT_TRUE(fog.fog);
  EXPECT_EQ(fog.fogMode, engine::FogMode::Exponential);
  EXPECT_FLOAT_EQ(fog.fogStartDistance, 12);
  EXPECT_FLOAT_EQ(fog.fogEndDistance, 90);
  EXPECT_FLOAT_EQ(fog.fogDensity, 0.02f);
  EXPECT_FLOAT_EQ(fog.fogColor.b, 0.3f);

  // The camera takes the world position and the local rotation of the configuration camera.
  EXPECT_NEAR(main->transform().position().x, 11, 1e-5f);
  // World x is 10 + 1 = 11 and world z is 0 + 3 = 3; a copied local position would have given x =
  // 1.
  EXPECT_NEAR(main->transform().position().z, 3, 1e-5f);
  // The dot product of two unit quaternions is 1 when they are equal, which compares the whole
  // rotation in one number.
  EXPECT_NEAR(glm::dot(main->transform().localRotation(), engine::Euler(30, 0, 0)), 1, 1e-5f);
  EXPECT_FLOAT_EQ(main->fieldOfView, 40);
  EXPECT_FLOAT_EQ(main->nearClipPlane, 0.5f);
  EXPECT_FLOAT_EQ(main->farClipPlane, 250);
  EXPECT_EQ(main->clearFlags, engine::CameraClearFlags::SolidColor);
  EXPECT_FLOAT_EQ(main->backgroundColor.r, 0.9f);
}

TEST_F(Environment, WithoutTheOverrideTheCameraIsLeftAlone) {
  Make(false);
  world.RunFrames(1);
  EXPECT_TRUE(engine::RenderSettings::Current().fog);
  // 60 and x = 0 are the main camera's own values; the configuration holds 40 and x = 11. The fog
  // above is applied regardless of the camera override.
  EXPECT_FLOAT_EQ(main->fieldOfView, 60);
  EXPECT_NEAR(main->transform().position().x, 0, 1e-6f);
}

TEST_F(Environment, TheLightOverrideCopiesRotationColourAndIntensityOnlyWhenAsked) {
  EnvironmentSettings& env = Make(false);
  engine::GameObject& l = world.CreateObject("LightConfig", &env.transform());
  l.transform().SetLocalRotation(engine::Euler(50, -30, 0));
  engine::Light& config = l.AddComponent<engine::Light>();
  config.color = {1, 0.5f, 0.25f, 1};
  config.intensity = 1.7f;
  engine::Light& sun = world.CreateObject("Sun").AddComponent<engine::Light>();

  // The override is still off here, so the sun must keep its default intensity of 1.
  env.ApplyLightSettings(&sun);
  EXPECT_FLOAT_EQ(sun.intensity, 1.0f);
  env.overrideLightSettings = true;
  // With the override on, a missing target light has to be tolerated.
  env.ApplyLightSettings(nullptr);
  env.ApplyLightSettings(&sun);
  EXPECT_FLOAT_EQ(sun.intensity, 1.7f);
  EXPECT_FLOAT_EQ(sun.color.g, 0.5f);
  EXPECT_NEAR(glm::dot(sun.transform().localRotation(), engine::Euler(50, -30, 0)), 1, 1e-5f);
}

}  // namespace
