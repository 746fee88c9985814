#include "game/persistence/UserData.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// The float as the double with the same shortest decimal text, so 0.8f is written 0.8 rather
// than 0.800000011920929.
double ShortestDouble(float f) {
  if (!std::isfinite(f)) return static_cast<double>(f);
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof(buf) - 1, f);
  *res.ptr = '\0';
  return std::strtod(buf, nullptr);
}

void ReadBool(const Json& j, const char* key, bool& out, std::vector<std::string>& problems) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_boolean())
    out = it->get<bool>();
  else
    problems.push_back(std::string(key) + ": expected true or false");
}

void ReadInt(const Json& j, const char* key, int& out, std::vector<std::string>& problems) {
  auto it = j.find(key);
  if (it == j.end()) return;
  constexpr int64_t lo = std::numeric_limits<int>::min();
  constexpr int64_t hi = std::numeric_limits<int>::max();
  if (it->is_number_unsigned()) {
    if (it->get<uint64_t>() <= static_cast<uint64_t>(hi)) {
      out = static_cast<int>(it->get<uint64_t>());
      return;
    }
  } else if (it->is_number_integer()) {
    int64_t v = it->get<int64_t>();
    if (v >= lo && v <= hi) {
      out = static_cast<int>(v);
      return;
    }
  } else if (it->is_number_float()) {
    // Accepted when whole (a writer may print 3 as 3.0).
    double d = it->get<double>();
    if (std::isfinite(d) && d == std::floor(d) && d >= static_cast<double>(lo) && d <= static_cast<double>(hi)) {
      out = static_cast<int>(d);
      return;
    }
  }
  problems.push_back(std::string(key) + ": expected a whole number in the range of a 32-bit integer");
}

void ReadFloat(const Json& j, const char* key, float& out, std::vector<std::string>& problems) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_number()) {
    double d = it->get<double>();
    if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max()) {
      out = static_cast<float>(d);
      return;
    }
  }
  problems.push_back(std::string(key) + ": expected a finite number");
}

void ReadString(const Json& j, const char* key, std::string& out, std::vector<std::string>& problems) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_string())
    out = it->get<std::string>();
  else
    problems.push_back(std::string(key) + ": expected a text");
}

void ReadStrings(const Json& j, const char* key, std::vector<std::string>& out, std::vector<std::string>& problems) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_array()) {
    std::vector<std::string> values;
    bool ok = true;
    for (const Json& e : *it) {
      if (!e.is_string()) {
        ok = false;
        break;
      }
      values.push_back(e.get<std::string>());
    }
    if (ok) {
      out = std::move(values);
      return;
    }
  }
  problems.push_back(std::string(key) + ": expected a list of texts");
}

}  // namespace

std::string UserData::ToJson() const {
  Json j;
  j["vip"] = vip;
  j["firstOpen"] = firstOpen;
  j["rateShowed"] = rateShowed;
  j["coins"] = coins;
  j["level"] = level;
  j["currentSkin"] = currentSkin;
  j["ownedSkins"] = ownedSkins;
  j["skinProgress"] = ShortestDouble(skinProgress);
  j["unlockSkinIndex"] = unlockSkinIndex;
  j["keyAmount"] = keyAmount;
  return j.dump();
}

UserData UserData::FromJson(const std::string& text, std::vector<std::string>& problems) {
  Json j = Json::parse(text);
  if (!j.is_object()) throw std::invalid_argument("expected a JSON object");
  UserData d;
  ReadBool(j, "vip", d.vip, problems);
  ReadBool(j, "firstOpen", d.firstOpen, problems);
  ReadBool(j, "rateShowed", d.rateShowed, problems);
  ReadInt(j, "coins", d.coins, problems);
  ReadInt(j, "level", d.level, problems);
  ReadString(j, "currentSkin", d.currentSkin, problems);
  ReadStrings(j, "ownedSkins", d.ownedSkins, problems);
  ReadFloat(j, "skinProgress", d.skinProgress, problems);
  ReadInt(j, "unlockSkinIndex", d.unlockSkinIndex, problems);
  ReadInt(j, "keyAmount", d.keyAmount, problems);
  return d;
}
