#include "game/services/AdSdkKey.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace AdSdkKey {
namespace {

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// The key is a secret: messages name where it came from and what is wrong with it, never its text.
std::string Checked(const std::string& raw, const std::string& source) {
  std::string key = Trim(raw);
  if (IsValid(key)) return key;
  engine::Log::Error("Ads : the SDK key from " + source + " is malformed (expected " + std::to_string(LENGTH) +
                     " letters, digits, '-' or '_', found " + std::to_string(key.size()) +
                     " characters); continuing without a key");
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

std::string Load(const std::string& dataDir) {
  if (const char* env = std::getenv(ENV_VAR); env && *env) {
    return Checked(env, std::string("the environment variable ") + ENV_VAR);
  }
  if (dataDir.empty()) return "";
  const std::filesystem::path file = std::filesystem::path(dataDir) / FILE_NAME;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return "";
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::Log::Error("Ads : cannot read the SDK key file " + file.string() + "; continuing without a key");
    return "";
  }
  std::stringstream text;
  text << in.rdbuf();
  return Checked(text.str(), "the file " + file.string());
}

}  // namespace AdSdkKey
