// What the reader says about a value of the wrong kind, for each kind of plain field.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/JsonReader.h"
#include "engine/io/JsonWriter.h"
#include "tests/engine/io/IoTestTypes.h"

using namespace engine;
using namespace iotest;

namespace {

// Takes a snapshot of the mover's fields as JSON. Reflect visits the fields with whichever visitor
// it is given, and the writer fills out through a reference, so out is complete once Reflect
// returns.
nlohmann::json Fields(IoMover& mover) {
  nlohmann::json out = nlohmann::json::object();
  JsonWriter writer(out, {});
  mover.Reflect(writer);
  return out;
}

}  // namespace

TEST(FieldErrors, AWrongValueNamesItsPathAndWhatItsKindExpectsAndLeavesTheFieldAlone) {
  struct Case {
    const char* field;
    const char* value;
    const char* error;
  } cases[] = {
      {"on", "1", "/c/on: expected true or false"},
      {"count", "1.5", "/c/count: expected an integer"},
      {"seed", "-1", "/c/seed: expected a non-negative integer"},
      {"seed", "4294967296", "/c/seed: expected a non-negative integer"},
      {"speed", "\"fast\"", "/c/speed: expected a number"},
      {"label", "3", "/c/label: expected a string"},
      {"size", "[1]", "/c/size: expected an array of 2 numbers"},
      {"dir", "[1, 2, \"3\"]", "/c/dir: expected an array of 3 numbers"},
      {"extra", "[1, 2, 3]", "/c/extra: expected an array of 4 numbers"},
      {"turn", "[0, 90]", "/c/turn: expected Euler angles [x, y, z] in degrees"},
      {"tint", "[1, 1]", "/c/tint: expected a colour [r, g, b] or [r, g, b, a]"},
      {"mask", "-1", "/c/mask: expected a layer mask: a number, or an array of layer numbers 0-31"},
      {"mask", "[3, 32]", "/c/mask/1: expected a layer number 0-31"},
  };
  World world;
  world.scenes().CreateScene("Test");
  IoMover& mover = world.CreateObject("Mover").AddComponent<IoMover>();
  // All cases share one mover and this one snapshot, so a field changed by a refused value would
  // show in its own case.
  const nlohmann::json untouched = Fields(mover);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.value);
    // Made anew for each case, so the error read below cannot be left over from the case before.
    LoadContext ctx{.file = "Test.json"};
    const JsonReader::Env env;
    // The inner pair starts with a string, so nlohmann::json builds an object with one key, such
    // as {"count": 1.5}, and not an array.
    const nlohmann::json component = {{c.field, nlohmann::json::parse(c.value)}};
    static constexpr const char* RESERVED[] = {"type"};
    JsonReader reader(component, "/c", "IoMover", RESERVED, mover.Id(), ctx, env);
    mover.Reflect(reader);
    // Reflect itself returns nothing to check here; the failure is read from Finish, and its text
    // from ctx.error, which begins with the file name set above.
    EXPECT_FALSE(reader.Finish());
    EXPECT_EQ(ctx.error, std::string("Test.json: ") + c.error);
    EXPECT_EQ(Fields(mover), untouched);
  }
}
