/*
 * Loads JSON object trees through a World's resources and checks the objects, the logged errors
 * and the dump back to JSON. A loaded template is a cached tree outside any scene; Instantiate
 * makes running copies of it, and several tests compare the two to see which references move with
 * the copy. A failed load shows as a null result plus log lines, so a LogCapture has to exist
 * before the load. Types are registered before the first load. The registry outlives a single
 * World, so what one test registers is still there for the next.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/JsonWriter.h"
#include "engine/io/LoadContext.h"
#include "engine/io/Resources.h"
#include "tests/engine/io/IoTestTypes.h"

using namespace engine;
using namespace iotest;

namespace {

class ObjectTree : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, while the World below is built anew for each
  // test.
  static void SetUpTestSuite() { RegisterIoTestTypes(); }
  void SetUp() override { world.scenes().CreateScene("Test"); }
  GameObject& Level() {
    GameObject* level = world.resources().LoadTemplate("Levels/Level1");
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return a reference.
    EXPECT_NE(level, nullptr);
    return *level;
  }
  // The path is relative to root. A missing object fails the test here, but a missing component
  // only gives null, so callers that are not sure of it check the result.
  template <class T>
  T* At(GameObject& root, const std::string& path) {
    GameObject* g = root.Find(path);
    EXPECT_NE(g, nullptr) << path;
    return g ? g->GetComponent<T>() : nullptr;
  }
  World world{WorldConfig{.assetRoots = {FIXTURES}}};
};

bool HasErrorStartingWith(const LogCapture& cap, const std::string& prefix) {
  for (const LogLine& l : cap.Lines())
    if (l.level == LogLevel::Error && l.text.rfind(prefix, 0) == 0) return true;
  return false;
}

std::string Dump(const LogCapture& cap) {
  std::string out;
  for (const LogLine& l : cap.Lines()) out += "  " + l.text + "\n";
  return out;
}

}  // namespace

TEST_F(ObjectTree, FieldsOfEveryKindAreReadFromTheirJsonForms) {
  GameObject& level = Level();
  // A template is in no scene and therefore counts as inactive in the hierarchy, which keeps its
  // components from running.
  EXPECT_EQ(level.scene(), nullptr);
  EXPECT_FALSE(level.activeInHierarchy());
  IoMover* m = level.GetComponent<IoMover>();
  ASSERT_NE(m, nullptr);
  EXPECT_FLOAT_EQ(m->speed, 2.5f);
  EXPECT_EQ(m->count, 3);  // written 3.0
  // Above the largest int, so reading it through a signed 32-bit value would fail here.
  EXPECT_EQ(m->seed, 4000000000u);
  EXPECT_TRUE(m->on);
  EXPECT_EQ(m->label, "hello");
  EXPECT_EQ(m->size, Vec2(1, 2));
  EXPECT_EQ(m->dir, Vec3(0, 1, 0));
  EXPECT_EQ(m->extra, Vec4(1, 2, 3, 4));
  // Compared by the angle between the rotations: the conversion from Euler angles rounds, and a
  // quaternion and its negative are the same rotation.
  EXPECT_LT(Angle(m->turn, Euler(0, 90, 0)), 1e-3f);
  EXPECT_EQ(m->tint, Color(1, 0.5f, 0, 1));
  // Bits 0 and 3, for layers 0 and 3: 1 + 8 = 9. The dump test below sees the same mask written as
  // [0, 3].
  EXPECT_EQ(m->mask.value, 0b1001u);
  EXPECT_EQ(m->mode, IoMode::Fly);
  EXPECT_EQ(m->steps, (std::vector<float>{0.5f, 1.5f}));
  EXPECT_EQ(m->flags, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(m->range.min, -1);
  EXPECT_EQ(m->range.marks, (std::vector<int>{1, 2, 3}));
  ASSERT_EQ(m->ranges.size(), 2u);
  EXPECT_EQ(m->ranges[0].min, 0);  // absent: the default stays
  EXPECT_EQ(m->ranges[0].max, 5);
  EXPECT_EQ(m->ranges[1].min, 3);
  EXPECT_EQ(m->ranges[1].max, 1);

  GameObject* gate = world.resources().LoadTemplate("Elements/Gate");
  ASSERT_NE(gate, nullptr);
  EXPECT_EQ(gate->tag(), "Gate");
  EXPECT_EQ(gate->layer(), 3);
  EXPECT_EQ(gate->transform().localPosition(), Vec3(0, 0, 5));
  EXPECT_LT(Angle(gate->transform().localRotation(), Euler(0, 90, 0)), 1e-3f);
  EXPECT_EQ(gate->transform().localScale(), Vec3(2, 2, 2));
  EXPECT_EQ(world.resources().LoadTemplate("Elements/Post")->name(), "Post");  // unnamed root: the file's name

  GameObject* links = level.Find("Links");
  ASSERT_NE(links, nullptr);
  // The object's own active flag and the component's enabled flag are separate members in the
  // file, so both are checked.
  EXPECT_FALSE(links->activeSelf());
  EXPECT_FALSE(links->GetComponent<IoCounter>()->enabled());
}

// One broken fixture for each kind of mistake. The expected text is the file, then the path inside
// it, then the reason, so an author can find the place without a debugger.
TEST_F(ObjectTree, LoadErrorsNameTheFileTheJsonPathAndWhatWasExpected) {
  struct Case {
    const char* asset;
    const char* error;
  };
  const Case cases[] = {
      {"Bad/UnknownComponent",
       "Bad/UnknownComponent.json: /children/0/components/1/type: unknown component type \"NoSuchThing\""},
      {"Bad/UnknownField", "Bad/UnknownField.json: /components/0/sped: unknown field \"sped\" of IoMover"},
      {"Bad/WrongType", "Bad/WrongType.json: /children/0/components/1/speed: expected a number"},
      {"Bad/NestedField", "Bad/NestedField.json: /components/0/ranges/1/mx: unknown field \"mx\""},
      {"Bad/BadEnum", "Bad/BadEnum.json: /components/0/mode: expected one of Idle, Run, Fly (or its number 0-2)"},
      {"Bad/BadReference", "Bad/BadReference.json: /components/0/target: \"Body/Head\" names no object in this tree"},
      {"Bad/WrongRefType", "Bad/WrongRefType.json: /components/0/mover: \"Body\" has no IoMover"},
      {"Bad/MissingTemplate", "Bad/MissingTemplate.json: /children/0/template: no template \"Elements/Nope\""},
      {"Bad/MissingAsset", "Bad/MissingAsset.json: /components/0/config: no asset \"Config/Nope\""},
      {"Bad/NewerFormat", "Bad/NewerFormat.json: /format: format 2 is newer than this build reads (1)"},
      {"Bad/NoFormat", "Bad/NoFormat.json: /format: missing; expected the format version 1"},
      {"Bad/UnknownMethod",
       "Bad/UnknownMethod.json: /components/1/onClick/0/method: no method IoCounter.Jump is registered"},
      {"Bad/CallTargetWithoutComponent",
       "Bad/CallTargetWithoutComponent.json: /components/0/onClick/0/target: \".\" has no IoCounter component"},
      {"Bad/MissingOverrideTarget",
       "Bad/MissingOverrideTarget.json: /children/0/overrides/IoLink: no IoLink component on the root of the instance "
       "of "
       "\"Elements/Gate\""},
      {"Bad/WrongOverrideField", "Bad/WrongOverrideField.json: /children/0/overrides/IoMover/speed: expected a number"},
      {"Bad/ReservedField",
       "Bad/ReservedField.json: /components/0/type: IoClash has a field named \"type\", which assets use for the "
       "loader's own member; rename the field"},
      {"Bad/Parse", "Bad/Parse.json: not valid JSON: parse error at line 1"},
      {"Cycle/A", "Cycle/B.json: /children/0/template: template cycle: Cycle/A -> Cycle/B -> Cycle/A"},
  };
  // The last case loads Cycle/A but expects the error in Cycle/B.json, because it is B's child
  // that names A again and closes the circle.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asset);
    // A new capture for each case, so that an error of an earlier fixture cannot satisfy a later
    // one.
    LogCapture cap;
    EXPECT_EQ(world.resources().LoadTemplate(c.asset), nullptr);
    EXPECT_TRUE(HasErrorStartingWith(cap, c.error)) << "logged:\n" << Dump(cap);
  }
}

TEST_F(ObjectTree, OlderFormatsAreUpgradedByARegisteredUpgradeAndRefusedWithoutOne) {
  ScratchFolder extra;
  extra.Write("Old/Zero.json", R"({ "format": 0, "title": "Renamed" })");
  {
    // Has to come before the registration below: once an upgrade from format 0 is in the registry,
    // this refusal can no longer be seen.
    World w{WorldConfig{.assetRoots = {extra.path()}}};
    LogCapture cap;
    EXPECT_EQ(w.resources().LoadTemplate("Old/Zero"), nullptr);
    EXPECT_TRUE(cap.Has(LogLevel::Error,
                        "Old/Zero.json: /format: format 0 is too old and cannot be upgraded (this build reads 1)"))
        << Dump(cap);
  }
  // The key 0 is the format upgraded from. The function edits the document in place and returns
  // true for success; it leaves "format" at 0, and the load still goes through.
  Registry::Instance().RegisterFormatUpgrade(0, [](nlohmann::json& doc, std::string&) {
    // Without this check, reading a missing "title" with [] would insert a null and make that the
    // name.
    if (doc.contains("title")) {
      doc["name"] = doc["title"];
      doc.erase("title");
    }
    return true;
  });
  {
    World w{WorldConfig{.assetRoots = {extra.path()}}};
    GameObject* g = w.resources().LoadTemplate("Old/Zero");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->name(), "Renamed");
  }
  // The document upgraded for the World before is not handed on once the upgrade has changed.
  Registry::Instance().RegisterFormatUpgrade(0, [](nlohmann::json& doc, std::string&) {
    doc["name"] = "Upgraded again";
    doc.erase("title");
    return true;
  });
  // The file on disk has not changed since the last World, only the function has. A result of
  // "Renamed" would mean that the earlier upgraded document was used again.
  World w{WorldConfig{.assetRoots = {extra.path()}}};
  GameObject* g = w.resources().LoadTemplate("Old/Zero");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->name(), "Upgraded again");
}

// Three layers are in play: the template's own values, the overrides where it is instanced, and
// the references that have to be resolved in the right tree.
TEST_F(ObjectTree, TemplateInstancesTakeOverridesOnTheirRootAndBelowIt) {
  GameObject& level = Level();
  GameObject* gate = level.Find("Road/Gate");
  ASSERT_NE(gate, nullptr);
  IoMover* mover = gate->GetComponent<IoMover>();
  EXPECT_EQ(mover->speed, 9);       // overridden
  EXPECT_EQ(mover->label, "gate");  // from the template
  // The level moves the gate from z 5 to z 18, while the scale of 2 on the next check still comes
  // from the template.
  EXPECT_EQ(gate->transform().localPosition(), Vec3(0, 0, 18));
  EXPECT_EQ(gate->transform().localScale(), Vec3(2, 2, 2));  // transform members not given stay
  EXPECT_EQ(gate->tag(), "Gate");

  IoLink* left = At<IoLink>(*gate, "Left");
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->target.Get(), level.Find("Road/Post"));  // "<child>:<Type>" override, path from the file root
  EXPECT_EQ(left->mover.Get(), mover);                     // the template's "." is now the instance root

  // Templates instancing templates.
  EXPECT_EQ(At<IoMover>(level, "Road/Row1/A")->speed, 7);
  EXPECT_EQ(At<IoMover>(level, "Road/Row1/A")->mode, IoMode::Run);  // enum by number
  EXPECT_EQ(At<IoMover>(level, "Road/Row1/B")->speed, 4);
  EXPECT_EQ(level.Find("Road/Row1/B")->transform().localPosition(), Vec3(3, 0, 0));
  // Both gates in the row come from one template, so a reference that kept pointing at the
  // template, or at the sibling, would show in these two checks.
  EXPECT_EQ(At<IoLink>(level, "Road/Row1/A/Left")->mover.Get(), At<IoMover>(level, "Road/Row1/A"));
  EXPECT_EQ(At<IoLink>(level, "Road/Row1/B/Left")->target.Get(), level.Find("Road/Row1/B/Right"));

  // The cached template itself is untouched by what its instances override.
  GameObject* source = world.resources().LoadTemplate("Elements/Gate");
  // Still 4 after instances took 9 and 7. If an override wrote to the cached tree, later instances
  // would start from the wrong value.
  EXPECT_EQ(source->GetComponent<IoMover>()->speed, 4);
  EXPECT_EQ(At<IoLink>(*source, "Left")->target.Get(), source->Find("Right"));
}

TEST_F(ObjectTree, ReferencesPointIntoTheTreeAndIntoEachInstantiatedCopy) {
  GameObject& level = Level();
  IoLink* link = At<IoLink>(level, "Links");
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->target.Get(), level.Find("Road/Gate/Right"));
  EXPECT_EQ(link->mover.Get(), At<IoMover>(level, "Road/Row1/B"));
  // ASSERT, since the indexing below would read past the end of a shorter list.
  ASSERT_EQ(link->list.size(), 3u);
  EXPECT_EQ(link->list[0].Get(), &level);  // "" is the root
  EXPECT_EQ(link->list[1].Get(), level.Find("Road"));
  EXPECT_EQ(link->list[2].Get(), nullptr);
  EXPECT_EQ(link->prefab.Get(), world.resources().LoadTemplate("Elements/Post"));
  EXPECT_EQ(link->config.Get(), world.resources().Load<IoConfig>("Config/Shop"));

  // Two copies of one template, so that a reference leading to the template or to the other copy
  // is told apart from a correct one.
  GameObject& a = world.Instantiate(level);
  GameObject& b = world.Instantiate(level);
  for (GameObject* copy : {&a, &b}) {
    IoLink* l = At<IoLink>(*copy, "Links");
    EXPECT_EQ(l->target.Get(), copy->Find("Road/Gate/Right"));
    EXPECT_EQ(l->mover.Get(), At<IoMover>(*copy, "Road/Row1/B"));
    EXPECT_EQ(l->list[0].Get(), copy);
    EXPECT_EQ(l->prefab.Get(), link->prefab.Get());  // asset references stay on the asset
    EXPECT_EQ(At<IoLink>(*copy, "Road/Gate/Left")->target.Get(), copy->Find("Road/Post"));
  }
  // Callback targets are references too.
  At<IoButton>(a, "Links")->onClick.Invoke();
  // Hit adds 1 and Add adds its authored 10. The zeros below show that neither the other copy nor
  // the template was reached.
  EXPECT_EQ(At<IoCounter>(a, "Road/Post")->hits, 11);
  EXPECT_EQ(At<IoCounter>(b, "Road/Post")->hits, 0);
  EXPECT_EQ(At<IoCounter>(level, "Road/Post")->hits, 0);
  // Templates never run; their copies do.
  EXPECT_EQ(At<IoCounter>(level, "Road/Post")->awakes, 0);
  EXPECT_EQ(At<IoCounter>(a, "Road/Post")->awakes, 1);
}

TEST_F(ObjectTree, AssetReferencesMayNameTheTemplateBeingLoaded) {
  // The reference is met while this template is still being built, so it has to resolve to the
  // unfinished object. It is no cycle, unlike a child that instances its own file, because nothing
  // is nested.
  GameObject* self = world.resources().LoadTemplate("Elements/SelfRef");
  ASSERT_NE(self, nullptr);
  IoLink* link = self->GetComponent<IoLink>();
  EXPECT_EQ(link->prefab.Get(), self);
  EXPECT_EQ(link->target.Get(), self);
  GameObject& copy = world.Instantiate(*self);
  // The two fields held the same pointer in the template and part here: the asset reference stays
  // on it, the object reference moves to the copy.
  EXPECT_EQ(copy.GetComponent<IoLink>()->prefab.Get(), self);
  EXPECT_EQ(copy.GetComponent<IoLink>()->target.Get(), &copy);
}

TEST_F(ObjectTree, ADumpedTreeLoadsBackToTheSameDump) {
  nlohmann::json first = DumpObjectTree(Level());
  EXPECT_EQ(first["format"], 1);
  // Taken by position: the second child of the level's root is "Links".
  const auto& links = first["children"][1];
  EXPECT_EQ(links["active"], false);
  // The root is written as "." although the fixture names it with an empty string, and an unset
  // reference keeps its place as null, so the list does not get shorter.
  EXPECT_EQ(links["components"][0]["list"], nlohmann::json::parse(R"([".", "Road", null])"));
  EXPECT_EQ(links["components"][0]["prefab"], "Elements/Post");
  EXPECT_EQ(links["components"][1]["onClick"][1],
            nlohmann::json::parse(R"({"target": "Road/Post", "component": "IoCounter", "method": "Add", "arg": 10})"));
  EXPECT_EQ(links["components"][2]["enabled"], false);
  EXPECT_EQ(first["components"][0]["mode"], "Fly");
  // Written as Euler angles in degrees, not as the four quaternion numbers.
  EXPECT_EQ(first["components"][0]["turn"], nlohmann::json::parse("[0, 90, 0]"));
  EXPECT_EQ(first["components"][0]["mask"], nlohmann::json::parse("[0, 3]"));

  ScratchFolder extra;
  extra.Write("Dumped/Level1.json", first.dump(2));
  // The fixtures stay as a second root because the dump still names other assets, such as
  // "Elements/Post", which are not in the scratch folder.
  World w{WorldConfig{.assetRoots = {extra.path(), FIXTURES}}};
  GameObject* again = w.resources().LoadTemplate("Dumped/Level1");
  ASSERT_NE(again, nullptr);
  // Compares JSON values, not text, so indentation plays no part. Equality here means that nothing
  // the dump holds is lost or changed by loading it.
  EXPECT_EQ(DumpObjectTree(*again), first);
}

TEST_F(ObjectTree, AValueOfAnyWrongKindAnywhereIsReportedWithItsFileAndNeverCrashes) {
  // Every member and element of a rich level file replaced in turn by values of other kinds:
  // each variant either loads or logs one error that starts with its own file name.
  nlohmann::json level = nlohmann::json::parse(ReadFile(FIXTURES + "/Levels/Level1.json"));
  std::vector<std::string> pointers;
  // A std::function because the lambda calls itself, which it could not do through an auto
  // variable.
  std::function<void(const nlohmann::json&, const std::string&)> collect = [&](const nlohmann::json& j,
                                                                               const std::string& at) {
    // The empty path is the whole document and is left out. A container is listed before its
    // members, so it gets replaced as a whole as well as in its parts.
    if (!at.empty()) pointers.push_back(at);
    if (j.is_object())
      for (auto& [k, v] : j.items()) collect(v, JsonPathJoin(at, k));
    else if (j.is_array())
      for (size_t i = 0; i < j.size(); ++i) collect(j[i], JsonPathJoin(at, i));
  };
  collect(level, "");
  // Guards against a trimmed fixture that would leave this test with little to try. More than 100
  // paths with six replacements give over 600 variants.
  ASSERT_GT(pointers.size(), 100u);

  const nlohmann::json replacements[] = {nullptr, 7, -1.5, "x", nlohmann::json::array(), nlohmann::json::object()};
  ScratchFolder extra;
  World w{WorldConfig{.assetRoots = {extra.path(), FIXTURES}}};
  int variant = 0, loaded = 0;
  for (const std::string& at : pointers) {
    for (const nlohmann::json& r : replacements) {
      // Starts again from the intact level, so a variant differs from it in one value and the
      // error can be traced to that.
      nlohmann::json doc = level;
      doc[nlohmann::json::json_pointer(at)] = r;
      // A new name for each variant, since templates are cached by name and an earlier result
      // could otherwise be returned. The counter is also the total used at the end.
      const std::string name = "Variants/V" + std::to_string(variant++);
      extra.Write(name + ".json", doc.dump());
      LogCapture cap;
      GameObject* g = w.resources().LoadTemplate(name);
      if (g) {
        ++loaded;
        continue;
      }
      SCOPED_TRACE(at + " = " + r.dump());
      // One mistake has to give one message: none would hide the cause, and several would mean
      // that loading went on after the failure.
      ASSERT_EQ(cap.Lines().size(), 1u) << Dump(cap);
      EXPECT_EQ(cap.Lines()[0].text.rfind(name + ".json: ", 0), 0u) << cap.Lines()[0].text;
    }
  }
  EXPECT_GT(loaded, 0);  // some replacements are valid values (a number for a number)
  // Loading half of the variants or more would suggest that wrong kinds are being accepted
  // silently.
  EXPECT_LT(loaded, variant / 2);
}

TEST(PersistentCalls, AuthoredCallsRunBeforeRuntimeListenersAndCopiesDropTheListeners) {
  // This test is outside the ObjectTree fixture and may run alone, so it cannot count on that
  // suite's registration.
  RegisterIoTestTypes();
  World world{WorldConfig{.assetRoots = {FIXTURES}}};
  world.scenes().CreateScene("Test");
  GameObject& level = world.Instantiate(*world.resources().LoadTemplate("Levels/Level1"));
  PersistentCalls& onClick = level.Find("Links")->GetComponent<IoButton>()->onClick;
  IoCounter* counter = level.Find("Road/Post")->GetComponent<IoCounter>();

  std::vector<std::string> seen;
  // Records the hits at the moment it is called. Seeing 11 shows that the authored calls had
  // already finished.
  onClick.AddListener([&] { seen.push_back("plain after " + std::to_string(counter->hits) + " hits"); });
  int floatId = onClick.AddFloatListener([&](float v) { seen.push_back("float " + std::to_string(v)); });
  // The value reaches the float listener and the authored SetLast; the plain listener is called
  // without it.
  onClick.Invoke(2.5f);
  EXPECT_EQ(counter->hits, 11);    // Hit, then Add(10)
  EXPECT_EQ(counter->last, 2.5f);  // a float method without an authored argument takes the value
  EXPECT_EQ(seen, (std::vector<std::string>{"plain after 11 hits", "float 2.500000"}));

  onClick.RemoveListener(floatId);
  onClick.Invoke();
  EXPECT_EQ(counter->hits, 22);
  // Invoke without a value still calls SetLast, now with 0, which replaces the 2.5 from before.
  EXPECT_EQ(counter->last, 0.0f);
  // Two entries from the first call and one from the plain listener now. The removed float
  // listener adds nothing.
  EXPECT_EQ(seen.size(), 3u);

  // Copies a live object and not a template, so runtime listeners are present and could be carried
  // over by mistake.
  GameObject& copy = world.Instantiate(level);
  PersistentCalls& copied = copy.Find("Links")->GetComponent<IoButton>()->onClick;
  EXPECT_EQ(copied.listenerCount(), 0u);
  // The authored calls Hit, Add and SetLast survive the copy, and their targets lead into the new
  // tree.
  ASSERT_EQ(copied.calls().size(), 3u);
  EXPECT_EQ(copied.calls()[0].target.Get(), copy.Find("Road/Post"));

  // A destroyed target is skipped quietly; a call naming nothing registered is reported.
  Destroy(*copy.Find("Road/Post"));
  world.RunFrame(1.0 / 60);
  // Starts after the frame, so the empty log below speaks for Invoke alone.
  LogCapture cap;
  copied.Invoke();
  EXPECT_TRUE(cap.Lines().empty());
  copied.AddCall(copy, "IoCounter", "Vanish");
  copied.Invoke();
  // A warning, where the same mistake in a file is an error that stops the load, as in
  // Bad/UnknownMethod.
  EXPECT_TRUE(cap.Has(LogLevel::Warning, "PersistentCalls: no method IoCounter.Vanish is registered"));
}
