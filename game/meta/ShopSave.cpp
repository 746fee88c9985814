#include "game/meta/ShopSave.h"

#include <nlohmann/json.hpp>

namespace {

using OrderedJson = nlohmann::ordered_json;

// Reads key as an array of strings into out; false with error filled when it is something else.
bool ReadList(const nlohmann::json& doc, const char* key, std::vector<std::string>& out, std::string& error) {
  auto it = doc.find(key);
  if (it == doc.end()) return true;
  if (!it->is_array()) {
    error = std::string("\"") + key + "\": expected an array of skin ids";
    return false;
  }
  std::vector<std::string> ids;
  for (size_t i = 0; i < it->size(); ++i) {
    const nlohmann::json& v = (*it)[i];
    if (!v.is_string()) {
      error = std::string("\"") + key + "\"[" + std::to_string(i) + "]: expected a string skin id";
      return false;
    }
    ids.push_back(v.get<std::string>());
  }
  out = std::move(ids);
  return true;
}

}  // namespace

std::string ShopSave::ToJson() const {
  OrderedJson doc;
  doc["owned"] = owned;
  doc["newUnlocks"] = newUnlocks;
  doc["rvLocks"] = rvLocks;
  doc["currentSkin"] = currentSkin;
  return doc.dump();
}

std::optional<ShopSave> ShopSave::FromJson(const std::string& text, std::string& error) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  if (!doc.is_object()) {
    error = "expected a JSON object";
    return std::nullopt;
  }
  ShopSave save;
  if (!ReadList(doc, "owned", save.owned, error) || !ReadList(doc, "newUnlocks", save.newUnlocks, error) ||
      !ReadList(doc, "rvLocks", save.rvLocks, error)) {
    return std::nullopt;
  }
  if (auto it = doc.find("currentSkin"); it != doc.end()) {
    if (it->is_null()) {
      save.currentSkin.clear();
    } else if (it->is_string()) {
      save.currentSkin = it->get<std::string>();
    } else {
      error = "\"currentSkin\": expected a string skin id";
      return std::nullopt;
    }
  }
  return save;
}
