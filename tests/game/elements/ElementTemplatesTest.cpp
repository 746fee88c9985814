/*
 * Loads the element and pattern templates and checks that their data fits what the element code
 * relies on. One table of paths and root types drives the first two tests: one for types and
 * references, the other for colliders. The third looks only at the pickups that carry particle
 * effects. Templates are inspected as loaded and never spawned, so a failure points at the
 * authored data and not at behaviour during play.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "game/elements/BlobElement.h"
#include "game/elements/BlockObstacle.h"
#include "game/elements/BonusCoinElement.h"
#include "game/elements/BoxObstacle.h"
#include "game/elements/BreakObstacle.h"
#include "game/elements/CoinElement.h"
#include "game/elements/CubeObstacle.h"
#include "game/elements/GateElement.h"
#include "game/elements/GroupElement.h"
#include "game/elements/KeyElement.h"
#include "game/elements/MaterialObstacle.h"
#include "game/elements/PatrolObstacle.h"
#include "game/elements/SpinObstacle.h"
#include "game/elements/Springs.h"
#include "game/frame/GameConst.h"

namespace {

// One expected template: where it is loaded from and what its root must be.
struct TemplateCase {
  const char* path;
  const char* rootType;  // type name of the element on the template's root
};

// The tests walk this list and don't search for templates, so a new template is covered only once
// it has a row here. Patterns have a GroupElement at the root and hold other elements below it.
const TemplateCase TEMPLATES[] = {
    {"Elements/BlobPiece", "BlobElement"},
    {"Elements/Gate", "GateElement"},
    {"Elements/Gem", "CoinElement"},
    {"Elements/Key", "KeyElement"},
    {"Elements/Balloon", "BonusCoinElement"},
    {"Elements/SpeedUp", "SpeedUp"},
    {"Elements/Springs", "Springs"},
    {"Elements/Kicker", "Kicker"},
    {"Elements/MegaKicker", "MegaKicker"},
    {"Elements/SimpleObstacle", "SimpleObstacle"},
    {"Elements/BlockObstacle", "BlockObstacle"},
    {"Elements/PatrolObstacle", "PatrolObstacle"},
    {"Elements/SpinObstacle", "SpinObstacle"},
    {"Elements/BreakObstacle", "BreakObstacle"},
    {"Elements/CubeObstacle", "CubeObstacle"},
    {"Elements/BoxObstacle", "BoxObstacle"},
    {"Elements/MaterialObstacle", "MaterialObstacle"},
    {"Patterns/GemLine", "GroupElement"},
    {"Patterns/GemLineLeft", "GroupElement"},
    {"Patterns/GemLineRight", "GroupElement"},
    {"Patterns/GemZigZag", "GroupElement"},
    {"Patterns/GemZagZig", "GroupElement"},
    {"Patterns/GatePair", "GroupElement"},
    {"Patterns/PiecesLeft", "GroupElement"},
    {"Patterns/PiecesRight", "GroupElement"},
    {"Patterns/PiecesCentre", "GroupElement"},
    {"Patterns/BarrierSlalom", "GroupElement"},
    {"Patterns/BarrierPairLeftOpen", "GroupElement"},
    {"Patterns/BarrierPairRightOpen", "GroupElement"},
    {"Patterns/BreakWallLeft", "GroupElement"},
    {"Patterns/BreakWallRight", "GroupElement"},
    {"Patterns/SpeedLane", "GroupElement"},
    {"Patterns/SpringHop", "GroupElement"},
    {"Patterns/KickerHop", "GroupElement"},
    {"Patterns/KeyLeft", "GroupElement"},
    {"Patterns/KeyRight", "GroupElement"},
};

// The authored references each kind's code reads, for every element of a template.
void ExpectAuthoredReferences(const engine::GameObject& root, const std::string& path) {
  // Puts the template's path on every failure below, since the checks themselves don't name it. A
  // failed ASSERT leaves only this function, so the caller goes on with the next template. The
  // true passed to each search includes inactive children, which is needed because some parts
  // start hidden.
  SCOPED_TRACE(path);
  for (const BlobElement* e : root.GetComponentsInChildren<BlobElement>(true)) EXPECT_TRUE(e->render);
  for (const GateElement* e : root.GetComponentsInChildren<GateElement>(true)) {
    EXPECT_TRUE(e->blobModel);
    EXPECT_TRUE(e->maceModel);
    EXPECT_TRUE(e->render);
  }
  for (const CoinElement* e : root.GetComponentsInChildren<CoinElement>(true)) {
    // Stops here on a missing reference, because the next line dereferences it.
    ASSERT_TRUE(e->earnCoinFx);
    EXPECT_NE(e->earnCoinFx->GetComponent<engine::ParticleSystem>(), nullptr);
  }
  for (const KeyElement* e : root.GetComponentsInChildren<KeyElement>(true)) {
    ASSERT_TRUE(e->fx);
    EXPECT_NE(e->fx->GetComponent<engine::ParticleSystem>(), nullptr);
  }
  for (const BonusCoinElement* e : root.GetComponentsInChildren<BonusCoinElement>(true)) {
    EXPECT_TRUE(e->model);
    EXPECT_TRUE(e->earnCoinFx);
    EXPECT_TRUE(e->textMesh);
    EXPECT_TRUE(e->balloonRender);
    EXPECT_TRUE(e->textRender);
    // The finish fades it through its materials' alpha.
    ASSERT_TRUE(e->balloonRender && e->balloonRender->sharedMaterial());
    // An opaque material would ignore the alpha, and the balloon would vanish at once instead of
    // fading.
    EXPECT_TRUE(e->balloonRender->sharedMaterial()->isTransparent());
  }
  for (const Springs* e : root.GetComponentsInChildren<Springs>(true)) EXPECT_TRUE(e->model);
  for (const BlockObstacle* e : root.GetComponentsInChildren<BlockObstacle>(true)) {
    // The two lists are parallel: entry i of actives belongs to block i.
    EXPECT_EQ(e->actives.size(), e->blocks.size());
    // There is also one collider per block, and all of them sit on the element's own object, not
    // on the blocks. Adding a block therefore means extending both lists and adding a collider.
    EXPECT_EQ(e->gameObject().GetComponents<engine::Collider>().size(), e->blocks.size());
  }
  for (const PatrolObstacle* e : root.GetComponentsInChildren<PatrolObstacle>(true)) EXPECT_TRUE(e->move);
  for (const SpinObstacle* e : root.GetComponentsInChildren<SpinObstacle>(true)) EXPECT_TRUE(e->move);
  for (const BreakObstacle* e : root.GetComponentsInChildren<BreakObstacle>(true)) {
    // Without this check an empty list would pass the loop below unnoticed.
    EXPECT_FALSE(e->fragments.empty());
    for (const auto& f : e->fragments) EXPECT_TRUE(f);
  }
  for (const CubeObstacle* e : root.GetComponentsInChildren<CubeObstacle>(true)) {
    // One value per cube, matched by index.
    EXPECT_EQ(e->values.size(), e->cubes.size());
    for (const auto& c : e->cubes) EXPECT_TRUE(c);
  }
  for (const BoxObstacle* e : root.GetComponentsInChildren<BoxObstacle>(true)) {
    // One height per column, matched by index.
    EXPECT_EQ(e->heights.size(), e->columns.size());
    for (const auto& c : e->columns) {
      ASSERT_TRUE(c);
      EXPECT_TRUE(c->boxCollider);
      // A column needs at least one child object besides its collider.
      EXPECT_GT(c->gameObject().childCount(), 0u);
    }
  }
  for (const MaterialObstacle* e : root.GetComponentsInChildren<MaterialObstacle>(true)) {
    // One value per block, matched by index.
    EXPECT_EQ(e->values.size(), e->blockMaterials.size());
    // The collider must be on the element's own object; one on a child wouldn't satisfy this.
    EXPECT_NE(e->gameObject().GetComponent<engine::BoxCollider>(), nullptr);
    for (const auto& b : e->blockMaterials) {
      ASSERT_TRUE(b);
      // Each block holds exactly one child per variant, so a variant added in code needs a new
      // child in every block.
      EXPECT_EQ(b->childCount(), static_cast<size_t>(MaterialObstacle::VARIANT_COUNT));
    }
  }
}

}  // namespace

TEST(ElementTemplates, EveryTemplateLoadsWithItsKindAndTheReferencesItsCodeReads) {
  // Created before the world, so errors logged while the world starts up are caught as well as
  // those from loading.
  engine::LogCapture log;
  engine::World world;
  for (const TemplateCase& c : TEMPLATES) {
    const engine::GameObject* root = world.resources().LoadTemplate(c.path);
    // The ASSERTs in this loop end the whole test, so templates after a missing one aren't checked
    // in that run.
    ASSERT_NE(root, nullptr) << c.path;
    const Element* element = root->GetComponent<Element>();
    ASSERT_NE(element, nullptr) << c.path;
    // The lookup above accepts any kind of Element; comparing the type name pins down the exact
    // one, so a related type in its place fails.
    EXPECT_STREQ(element->TypeName(), c.rootType) << c.path;
    // Wrapped in a string so that the text is compared and not the two pointers.
    if (std::string(c.rootType) == "GroupElement") {
      // The search counts the root itself, so more than 1 means the group has at least one element
      // inside it.
      EXPECT_GT(root->GetComponentsInChildren<Element>(true).size(), 1u) << c.path;
    }
    ExpectAuthoredReferences(*root, c.path);
  }
  // Catches problems that loading reports but survives. Lines of other levels don't fail the test.
  for (const engine::LogLine& line : log.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

TEST(ElementTemplates, EveryColliderIsATriggerOnAnElementLayerSoBodyPartsReachTheElement) {
  engine::World world;
  // The mask comes from the game's own constants, so the check follows if the element layers
  // change.
  const engine::LayerMask mask = GameConst::Data().elementLayer;
  for (const TemplateCase& c : TEMPLATES) {
    const engine::GameObject* root = world.resources().LoadTemplate(c.path);
    ASSERT_NE(root, nullptr) << c.path;
    const std::vector<engine::Collider*> colliders = root->GetComponentsInChildren<engine::Collider>(true);
    // A template without colliders could never be touched, and the loop below would pass without
    // checking anything.
    EXPECT_FALSE(colliders.empty()) << c.path;
    for (const engine::Collider* collider : colliders) {
      const engine::GameObject& g = collider->gameObject();
      // Triggers report contact without pushing back, so a body part passes into the element and
      // the element decides what happens.
      EXPECT_TRUE(collider->isTrigger()) << c.path << " " << g.name();
      EXPECT_TRUE(mask.Contains(g.layer())) << c.path << " " << g.name() << " layer " << g.layer();
      // The element may sit on the collider's own object or on one above it. A collider with
      // neither would have no element to pass its hit to.
      EXPECT_NE(g.GetComponentInParent<Element>(true), nullptr) << c.path << " " << g.name();
    }
  }
}

TEST(ElementTemplates, PickupEffectsStartHiddenSoTheyPlayOnlyWhenDetached) {
  engine::World world;
  // The three pickups whose elements hold an effect that is played on collection.
  for (const char* path : {"Elements/Gem", "Elements/Key", "Elements/Balloon"}) {
    const engine::GameObject* root = world.resources().LoadTemplate(path);
    ASSERT_NE(root, nullptr) << path;
    const std::vector<engine::ParticleSystem*> fx = root->GetComponentsInChildren<engine::ParticleSystem>(true);
    // Guards the loop below, which would pass on a template with no effect at all.
    ASSERT_FALSE(fx.empty()) << path;
    for (const engine::ParticleSystem* ps : fx) {
      // Reads the object's own flag, so an effect that is hidden only because its parent is hidden
      // still fails.
      EXPECT_FALSE(ps->gameObject().activeSelf()) << path;
      // A looping effect would never finish by itself once it has been detached from its pickup.
      EXPECT_FALSE(ps->looping) << path;
    }
  }
}
