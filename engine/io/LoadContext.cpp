/*
 * Builds the strings that loader messages are made of: JSON pointers, joined one token at a time,
 * and C++ type names without their namespaces. The functions are independent and keep no state.
 */
#include "engine/io/LoadContext.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace engine {

std::string JsonPathJoin(const std::string& base, const std::string& key) {
  std::string out = base;
  out.reserve(base.size() + key.size() + 1);
  out += '/';
  // Each character is escaped once, so an inserted "~" is not escaped again: "a/b~c" becomes
  // "a~1b~0c".
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

std::string JsonPathJoin(const std::string& base, size_t index) { return base + "/" + std::to_string(index); }

std::string ShortTypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, so it must be released with free.
  std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                        &std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Drop namespaces, but not the ones inside template arguments.
  size_t cut = std::string::npos;
  // Only "::" at depth 0 moves the cut: "a::B<c::D>" gives "B<c::D>".
  int depth = 0;
  for (size_t i = 0; i + 1 < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    if (name[i] == '>') --depth;
    if (depth == 0 && name[i] == ':' && name[i + 1] == ':') cut = i + 2;
  }
  return cut == std::string::npos ? name : name.substr(cut);
}

}  // namespace engine
