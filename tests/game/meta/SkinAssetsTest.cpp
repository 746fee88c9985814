/*
 * Checks the skin assets against what the shop relies on: the exact catalogue, and for each listed
 * id a template with the same parts, colouring and bubble. Catalogue ids double as resource names
 * under Skins/, so an entry without its template fails under its own name. No scene is created;
 * the templates are inspected as loaded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MetaTestWorld.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitive.h"
#include "game/meta/ShopData.h"
#include "game/player/SkinModel.h"

using engine::LogLevel;

TEST(SkinAssets, TheCatalogueIsTheAgreedListWithAPlainSkinFirst) {
  engine::World w(GameAssets());
  ShopData* data = w.resources().Load<ShopData>("ShopData");
  ASSERT_NE(data, nullptr);
  // Order matters as well as content: a new player is given entry 0.
  EXPECT_EQ(data->skinList,
            (std::vector<std::string>{"Default", "SantaGold", "Mint", "Berry", "Ocean", "Sunset", "Lime", "Grape",
                                      "Snow", "Lava", "Coral", "Cocoa", "Ninja", "Royal", "Bubblegum"}));
}

TEST(SkinAssets, EachSkinIsAFigureOfSixPartsInItsColourWithAHiddenSeeThroughBubble) {
  // Created before the world, so errors logged while assets load are captured.
  engine::LogCapture log;
  engine::World w(GameAssets());
  ShopData* data = w.resources().Load<ShopData>("ShopData");
  ASSERT_NE(data, nullptr);
  for (const std::string& id : data->skinList) {
    SCOPED_TRACE(id);
    engine::GameObject* skin = w.resources().LoadTemplate("Skins/" + id);
    ASSERT_NE(skin, nullptr);
    SkinModel* model = skin->GetComponent<SkinModel>();
    ASSERT_NE(model, nullptr) << "SkinModel at the root";
    const engine::Color c = model->mainColor;

    for (const char* part : {"Head", "Body", "ArmLeft", "ArmRight", "LegLeft", "LegRight"}) {
      engine::GameObject* piece = skin->Find(part);
      ASSERT_NE(piece, nullptr) << part;
      EXPECT_NE(piece->GetComponent<engine::Primitive>(), nullptr) << part;
      auto* renderer = piece->GetComponent<engine::MeshRenderer>();
      ASSERT_TRUE(renderer && renderer->sharedMaterial()) << part;
      EXPECT_EQ(renderer->sharedMaterial()->color, c) << part << " wears the skin's colour";
    }

    engine::GameObject* bubble = model->bubble.Get();
    ASSERT_NE(bubble, nullptr);
    // The model's reference has to point at the bubble inside its own figure.
    EXPECT_EQ(bubble, skin->Find("Bubble"));
    EXPECT_FALSE(bubble->activeSelf());
    auto* primitive = bubble->GetComponent<engine::Primitive>();
    ASSERT_NE(primitive, nullptr);
    EXPECT_EQ(primitive->shape, engine::PrimitiveShape::Sphere);
    auto* renderer = bubble->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(renderer && renderer->sharedMaterial());
    const engine::Material& m = *renderer->sharedMaterial();
    EXPECT_TRUE(m.isTransparent());
    EXPECT_LT(m.color.a, 1.0f);
    // Alpha is left out on purpose, since the bubble is more see-through than the skin. The
    // three-value constructor gives both sides the same alpha.
    EXPECT_EQ(engine::Color(m.color.r, m.color.g, m.color.b), engine::Color(c.r, c.g, c.b));
  }
  EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
  // Goes through the lines one by one so that a failure prints the error's text.
  for (const engine::LogLine& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}
