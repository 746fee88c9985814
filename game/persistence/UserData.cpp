#include "game/persistence/UserData.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/io/JsonText.h"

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

// A whole number read into [lo, int max]: one below lo is raised to lo (with a problem), one
// that is not a 32-bit whole number keeps the default.
void ReadInt(const Json& j, const char* key, int lo, int& out, std::vector<std::string>& problems) {
  auto it = j.find(key);
  if (it == j.end()) return;
  constexpr int64_t min = std::numeric_limits<int>::min();
  constexpr int64_t max = std::numeric_limits<int>::max();
  std::optional<int64_t> value;
  if (it->is_number_unsigned()) {
    if (it->get<uint64_t>() <= static_cast<uint64_t>(max)) value = static_cast<int64_t>(it->get<uint64_t>());
  } else if (it->is_number_integer()) {
    int64_t v = it->get<int64_t>();
    if (v >= min && v <= max) value = v;
  } else if (it->is_number_float()) {
    // Accepted when whole (a writer may print 3 as 3.0).
    double d = it->get<double>();
    if (std::isfinite(d) && d == std::floor(d) && d >= static_cast<double>(min) && d <= static_cast<double>(max))
      value = static_cast<int64_t>(d);
  }
  if (!value) {
    problems.push_back(std::string(key) + ": expected a whole number in the range of a 32-bit integer");
    return;
  }
  if (*value < lo) {
    problems.push_back(std::string(key) + ": expected a whole number of " + std::to_string(lo) + " or more, found " +
                       std::to_string(*value) + " (read as " + std::to_string(lo) + ")");
    out = lo;
    return;
  }
  out = static_cast<int>(*value);
}

// A number read into [0, 1] (a fraction of the way to something).
void ReadFraction(const Json& j, const char* key, float& out, std::vector<std::string>& problems) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_number()) {
    double d = it->get<double>();
    if (d >= 0.0 && d <= 1.0) {
      out = static_cast<float>(d);
      return;
    }
    if (std::isfinite(d)) {
      out = d < 0.0 ? 0.0f : 1.0f;
      problems.push_back(std::string(key) + ": expected a number from 0 to 1, found " + it->dump() + " (read as " +
                         (d < 0.0 ? "0" : "1") + ")");
      return;
    }
  }
  problems.push_back(std::string(key) + ": expected a number from 0 to 1");
}

void ReadString(const Json& j, const char* key, std::string& out, std::vector<std::string>& problems) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_string())
    out = it->get<std::string>();
  else
    problems.push_back(std::string(key) + ": expected a text");
}

// A list of texts; an entry that is not a text is left out (with a problem), the others kept.
void ReadStrings(const Json& j, const char* key, std::vector<std::string>& out, std::vector<std::string>& problems) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (!it->is_array()) {
    problems.push_back(std::string(key) + ": expected a list of texts");
    return;
  }
  std::vector<std::string> values;
  for (size_t i = 0; i < it->size(); ++i) {
    const Json& e = (*it)[i];
    if (e.is_string())
      values.push_back(e.get<std::string>());
    else
      problems.push_back(std::string(key) + "[" + std::to_string(i) + "]: expected a text (entry left out)");
  }
  out = std::move(values);
}

}  // namespace

namespace {

// The record written straight into out as the library writes it compactly; false when a skin
// name is not plain ASCII (out is then left part-written).
bool AppendRecord(const UserData& d, std::string& out) {
  using namespace engine::json_text;
  out += "{\"vip\":";
  AppendBool(out, d.vip);
  out += ",\"firstOpen\":";
  AppendBool(out, d.firstOpen);
  out += ",\"rateShowed\":";
  AppendBool(out, d.rateShowed);
  out += ",\"coins\":";
  AppendInt(out, d.coins);
  out += ",\"level\":";
  AppendInt(out, d.level);
  out += ",\"currentSkin\":";
  if (!AppendString(out, d.currentSkin)) return false;
  out += ",\"ownedSkins\":[";
  for (size_t i = 0; i < d.ownedSkins.size(); ++i) {
    if (i > 0) out += ',';
    if (!AppendString(out, d.ownedSkins[i])) return false;
  }
  out += "],\"skinProgress\":";
  AppendDouble(out, ShortestDouble(d.skinProgress));
  out += ",\"unlockSkinIndex\":";
  AppendInt(out, d.unlockSkinIndex);
  out += ",\"keyAmount\":";
  AppendInt(out, d.keyAmount);
  out += '}';
  return true;
}

// The record through a JSON document, for skin names that are not plain ASCII (the library
// refuses invalid UTF-8).
std::string RecordWithLibrary(const UserData& d) {
  Json j;
  j["vip"] = d.vip;
  j["firstOpen"] = d.firstOpen;
  j["rateShowed"] = d.rateShowed;
  j["coins"] = d.coins;
  j["level"] = d.level;
  j["currentSkin"] = d.currentSkin;
  j["ownedSkins"] = d.ownedSkins;
  j["skinProgress"] = ShortestDouble(d.skinProgress);
  j["unlockSkinIndex"] = d.unlockSkinIndex;
  j["keyAmount"] = d.keyAmount;
  return j.dump();
}

}  // namespace

std::string UserData::ToJson() const {
  std::string out;
  WriteJson(out);
  return out;
}

void UserData::WriteJson(std::string& out) const {
  out.clear();
  if (!AppendRecord(*this, out)) out = RecordWithLibrary(*this);
}

UserData UserData::FromJson(const std::string& text, std::vector<std::string>& problems) {
  Json j = Json::parse(text);
  if (!j.is_object()) throw std::invalid_argument("expected a JSON object");
  UserData d;
  ReadBool(j, "vip", d.vip, problems);
  ReadBool(j, "firstOpen", d.firstOpen, problems);
  ReadBool(j, "rateShowed", d.rateShowed, problems);
  ReadInt(j, "coins", 0, d.coins, problems);
  ReadInt(j, "level", 1, d.level, problems);
  ReadString(j, "currentSkin", d.currentSkin, problems);
  ReadStrings(j, "ownedSkins", d.ownedSkins, problems);
  ReadFraction(j, "skinProgress", d.skinProgress, problems);
  ReadInt(j, "unlockSkinIndex", 0, d.unlockSkinIndex, problems);
  ReadInt(j, "keyAmount", 0, d.keyAmount, problems);
  return d;
}
