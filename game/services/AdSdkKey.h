// The ad service's SDK key is configuration, never part of the code or the assets: it is read
// from the environment variable BLOBWAY_AD_SDK_KEY, else from the file "ads.key" in the data
// folder. A key is 86 characters of letters, digits, '-' and '_'. The key itself is never logged.
#pragma once

#include <string>

namespace AdSdkKey {

constexpr const char* ENV_VAR = "BLOBWAY_AD_SDK_KEY";
constexpr const char* FILE_NAME = "ads.key";
constexpr std::size_t LENGTH = 86;

// True when key has the SDK key's form.
bool IsValid(const std::string& key);
// The configured key, or "" when none is configured or the configured one is malformed (a
// malformed one is reported by where it came from, without its text). dataDir is the folder
// holding "ads.key". Surrounding whitespace (a trailing newline in the file) is ignored.
// configured, when given, tells whether a key was found at all (well-formed or not).
std::string Load(const std::string& dataDir, bool* configured = nullptr);

}  // namespace AdSdkKey
