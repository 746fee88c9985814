/*
 * Finds the ad SDK key, trims it and returns it only if its form is right. Load picks the source,
 * environment before file, and Checked judges the text from either one. A failure yields an empty
 * string, so the configured flag is what tells a missing key from a bad one.
 */
#include "game/services/AdSdkKey.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/FileRead.h"

namespace AdSdkKey {
namespace {

std::string Trim(const std::string& s) {
  // The two ends close in on the text; when all of it is whitespace they meet and the result is
  // empty. The casts are needed because isspace is undefined for negative char values.
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// The key is a secret: messages name where it came from and what is wrong with it, never its text.
std::string Checked(const std::string& raw, const std::string& source) {
  std::string key = Trim(raw);
  if (IsValid(key)) return key;
  // A wrong length is reported as a count; a key of the right length is searched for its first bad
  // character, with positions counted from 1.
  std::string found = std::to_string(key.size()) + " characters";
  if (key.size() == LENGTH) {
    for (size_t i = 0; i < key.size(); ++i) {
      const unsigned char u = static_cast<unsigned char>(key[i]);
      if (!(std::isalnum(u) || key[i] == '-' || key[i] == '_')) {
        found = "another character at position " + std::to_string(i + 1);
        break;
      }
    }
  }
  engine::Log::Error("Ads : the SDK key from " + source + " is malformed (expected " + std::to_string(LENGTH) +
                     " letters, digits, '-' or '_', found " + found + "); continuing without a key");
  return "";
}

}  // namespace

bool IsValid(const std::string& key) {
  if (key.size() != LENGTH) return false;
  for (char c : key) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (!(std::isalnum(u) || c == '-' || c == '_')) return false;
  }
  return true;
}

std::string Load(const std::string& dataDir, bool* configured) {
  if (configured) *configured = true;
  // A variable that is set but empty falls through to the file. A non-empty one is final: if it is
  // malformed, the file is not tried.
  if (const char* env = std::getenv(ENV_VAR); env && *env) {
    return Checked(env, std::string("the environment variable ") + ENV_VAR);
  }
  if (configured) *configured = false;
  if (dataDir.empty()) return "";
  const std::filesystem::path file = std::filesystem::path(dataDir) / FILE_NAME;
  std::error_code ec;
  // The entry itself is examined, not its target, so a dangling link counts as configured and is
  // reported as unreadable below.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return "";
  if (configured) *configured = true;
  std::string text;
  // A key is a line: anything much longer is not one (and a FIFO is never waited on).
  const engine::FileReadResult read = engine::ReadFileCapped(file.string(), 4096, text);
  if (!read.ok) {
    engine::Log::Error("Ads : cannot read the SDK key file " + file.string() + " (" + read.error +
                       "); continuing without a key");
    return "";
  }
  return Checked(text, "the file " + file.string());
}

}  // namespace AdSdkKey
