/*
 * Fills the shared registry with the types, callable methods and ".iotest" loader the io tests
 * use. Call it before loading a fixture, as the loader looks types up by these strings.
 */
#include "tests/engine/io/IoTestTypes.h"

#include <fstream>
#include <sstream>

namespace iotest {

void RegisterIoTestTypes() {
  auto& r = engine::Registry::Instance();
  r.RegisterComponent<IoMover>("IoMover");
  r.RegisterComponent<IoLink>("IoLink");
  r.RegisterComponent<IoCounter>("IoCounter");
  r.RegisterComponent<IoButton>("IoButton");
  r.RegisterComponent<IoClash>("IoClash");
  r.RegisterAsset<IoConfig>("IoConfig");
  r.RegisterMethod<IoCounter>("IoCounter", "Hit", &IoCounter::Hit);
  r.RegisterMethod<IoCounter>("IoCounter", "Add", &IoCounter::Add);
  r.RegisterMethod<IoCounter>("IoCounter", "SetLast", &IoCounter::SetLast);
  r.RegisterMethod<IoCounter>("IoCounter", "SetText", &IoCounter::SetText);
  r.RegisterLoader(".iotest", [](const std::string& file, std::string& error) -> std::unique_ptr<engine::Asset> {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // Tests the prefix only. A file that cannot be opened gives empty text and is refused here
    // too.
    if (text.str().rfind("blob:", 0) != 0) {
      error = "expected a file starting with \"blob:\"";
      return nullptr;
    }
    auto blob = std::make_unique<IoBlob>();
    // Skips the five characters of the prefix: "blob:hi" is stored as "hi".
    blob->text = text.str().substr(5);
    return blob;
  });
}

}  // namespace iotest
