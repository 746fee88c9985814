#include "game/meta/ShopSave.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace {

using OrderedJson = nlohmann::ordered_json;

// Reads key as an array of strings into out. An entry that is not a string is left out and
// named in problems (the others are kept); a value that is not an array keeps out as it was.
void ReadList(const nlohmann::json& doc, const char* key, std::vector<std::string>& out,
              std::vector<std::string>& problems) {
  auto it = doc.find(key);
  if (it == doc.end()) return;
  if (!it->is_array()) {
    problems.push_back(std::string("\"") + key + "\": expected an array of skin ids");
    return;
  }
  std::vector<std::string> ids;
  for (size_t i = 0; i < it->size(); ++i) {
    const nlohmann::json& v = (*it)[i];
    if (v.is_string())
      ids.push_back(v.get<std::string>());
    else
      problems.push_back(std::string("\"") + key + "\"[" + std::to_string(i) + "]: expected a string skin id");
  }
  out = std::move(ids);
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

std::optional<ShopSave> ShopSave::FromJson(const std::string& text, std::vector<std::string>& problems) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    problems.push_back("not valid JSON");
    return std::nullopt;
  }
  if (!doc.is_object()) {
    problems.push_back("expected a JSON object");
    return std::nullopt;
  }
  ShopSave save;
  ReadList(doc, "owned", save.owned, problems);
  ReadList(doc, "newUnlocks", save.newUnlocks, problems);
  ReadList(doc, "rvLocks", save.rvLocks, problems);
  // Each id at most once, as the shop keeps it.
  std::vector<std::string> distinct;
  for (std::string& id : save.owned)
    if (std::find(distinct.begin(), distinct.end(), id) == distinct.end()) distinct.push_back(std::move(id));
  save.owned = std::move(distinct);
  if (auto it = doc.find("currentSkin"); it != doc.end()) {
    if (it->is_null()) {
      save.currentSkin.clear();
    } else if (it->is_string()) {
      save.currentSkin = it->get<std::string>();
    } else {
      problems.push_back("\"currentSkin\": expected a string skin id");
    }
  }
  return save;
}
