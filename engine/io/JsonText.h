// JsonText: appends JSON values to a text the caller keeps, byte for byte as the JSON library
// writes them (its escapes, its shortest form of a double), without building a document. Saves
// that happen during play (the profile, the preferences store) write into one kept buffer this
// way, so once the buffer has grown a save allocates nothing. Texts are written here only while
// they are plain ASCII: for anything else the callers write through the library, which checks
// UTF-8 and replaces or refuses what is not.
#pragma once

#include <string>
#include <string_view>

namespace engine::json_text {

// Appends s quoted and escaped; false, with out unchanged, when s holds a byte outside ASCII.
bool AppendString(std::string& out, std::string_view s);
void AppendInt(std::string& out, long long v);
// A finite v as the library writes a double (0.5, 1.0, 1e-05); a NaN or an infinity as null.
void AppendDouble(std::string& out, double v);
void AppendBool(std::string& out, bool v);

}  // namespace engine::json_text
