// LoadContext: one asset file being loaded: its name for messages and the first error met.
// Loading stops at the first error, so one bad file gives one message of the form
// "Levels/Level3.json: /children/0/components/1/speed: expected a number".
// JSON paths are JSON pointers ("/children/0/name"); "" is the whole document.
#pragma once

#include <string>
#include <typeinfo>

namespace engine {

struct LoadContext {
  std::string file;   // asset path with extension, e.g. "Levels/Level3.json"
  std::string error;  // the formatted first error; empty while loading goes well

  bool failed() const { return !error.empty(); }
  // Records an error unless one was recorded already.
  void Fail(const std::string& jsonPath, const std::string& what) {
    if (failed()) return;
    error = jsonPath.empty() ? file + ": " + what : file + ": " + jsonPath + ": " + what;
  }
};

// base + "/" + key, with the key escaped as a JSON pointer token ("~" -> "~0", "/" -> "~1").
std::string JsonPathJoin(const std::string& base, const std::string& key);
std::string JsonPathJoin(const std::string& base, size_t index);
// The readable unqualified name of a C++ type ("GateElement" for game::GateElement).
std::string ShortTypeName(const std::type_info& type);

}  // namespace engine
