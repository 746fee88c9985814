/*
 * Appends strings, numbers and booleans as JSON tokens to the end of the caller's text; commas,
 * colons and brackets are left to the caller.
 */
#include "engine/io/JsonText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace engine::json_text {

bool AppendString(std::string& out, std::string_view s) {
  // The whole string is checked before the opening quote is appended, so a refusal leaves no
  // half-written token behind.
  for (const char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  out += '"';
  for (const char c : s) {
    switch (c) {
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      default:
        if (const auto u = static_cast<unsigned char>(c); u <= 0x1F) {
          static constexpr char HEX[] = "0123456789abcdef";
          out += "\\u00";
          out += HEX[u >> 4];
          out += HEX[u & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return true;
}

void AppendInt(std::string& out, long long v) {
  // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
  // room.
  std::array<char, 24> buf{};
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  out.append(buf.data(), static_cast<size_t>(r.ptr - buf.data()));
}

void AppendDouble(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  // The library's own number writer, so the digits are exactly those a document would get.
  std::array<char, 64> buf{};
  const char* end = ::nlohmann::detail::to_chars(buf.data(), buf.data() + buf.size(), v);
  out.append(buf.data(), static_cast<size_t>(end - buf.data()));
}

void AppendBool(std::string& out, bool v) { out += v ? "true" : "false"; }

}  // namespace engine::json_text
