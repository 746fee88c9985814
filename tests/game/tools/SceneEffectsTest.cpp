#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/tools/SceneEffects.h"

using engine::Color;

TEST(RandomColor, SceneryPreparedAheadStartsWithTheSameTintAndTheSameKindOfMaterial) {
  // Four colours or more: Start always tints, so the renderer's own material is made ahead.
  // Fewer: whether Start tints depends on its draw, so nothing is made ahead.
  for (size_t colours : {4u, 6u, 2u}) {
    struct Seen {
      Color tint;
      bool ownMaterial;
      Color sharedAfter;
    };
    auto play = [colours](bool prepare) {
      engine::World w;
      w.scenes().CreateScene("Test");
      engine::Material shared;
      shared.color = Color(0.5f, 0.5f, 0.5f, 1.0f);
      engine::GameObject& piece = w.CreateObject("Scenery");
      piece.SetActive(false);  // starts when it comes into view
      auto& renderer = piece.AddComponent<engine::MeshRenderer>();
      renderer.SetSharedMaterial(&shared);
      auto& tint = piece.AddComponent<RandomColor>();
      for (size_t i = 0; i < colours; ++i)
        tint.RandomColors.push_back(Color(0.1f * static_cast<float>(i + 1), 0.2f, 0.3f, 1.0f));
      if (prepare) w.PrepareForPlay(piece);
      piece.SetActive(true);
      w.RunFrame(1.0 / 60.0);
      const engine::Material* drawn = renderer.sharedMaterial();
      return Seen{drawn->color, drawn != &shared, shared.color};
    };
    const Seen plain = play(false);
    const Seen prepared = play(true);
    EXPECT_EQ(prepared.tint, plain.tint) << colours;
    EXPECT_EQ(prepared.ownMaterial, plain.ownMaterial) << colours;
    EXPECT_EQ(prepared.sharedAfter, Color(0.5f, 0.5f, 0.5f, 1.0f)) << colours << ": the shared material was tinted";
    if (colours >= 4) {
      EXPECT_TRUE(prepared.ownMaterial) << colours;
    }
  }
}
