#include "content/previews/SkinCatalogue.h"

#include <cmath>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/ContentError.h"

namespace content {
namespace {

using Json = nlohmann::ordered_json;  // keeps document order, so "first" means first in the file

Json ParseFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(file.string() + ": cannot open the file");
  std::stringstream text;
  text << in.rdbuf();
  try {
    return Json::parse(text.str());
  } catch (const Json::parse_error& e) {
    throw ContentError(file.string() + ": not valid JSON: " + e.what());
  }
}

std::string Error(const std::filesystem::path& file, const std::string& field, const std::string& problem) {
  return file.string() + ": field \"" + field + "\": " + problem;
}

// Where in the tree the SkinModel values were found, for error messages.
struct SkinModelHit {
  const Json* fields;
  std::string path;
};

std::optional<SkinModelHit> FindSkinModel(const Json& node, const std::string& path) {
  if (node.is_object()) {
    const auto type = node.find("type");
    if (type != node.end() && type->is_string() && *type == "SkinModel") return SkinModelHit{&node, path};
    const auto overrides = node.find("overrides");
    if (overrides != node.end() && overrides->is_object()) {
      const auto skin = overrides->find("SkinModel");
      if (skin != overrides->end() && skin->is_object() && skin->contains("mainColor")) {
        return SkinModelHit{&*skin, path + "/overrides/SkinModel"};
      }
    }
    for (const auto& [key, child] : node.items()) {
      if (auto hit = FindSkinModel(child, path + "/" + key)) return hit;
    }
  } else if (node.is_array()) {
    for (std::size_t i = 0; i < node.size(); ++i) {
      if (auto hit = FindSkinModel(node[i], path + "/" + std::to_string(i))) return hit;
    }
  }
  return std::nullopt;
}

bool IsSafeFileStem(const std::string& id) {
  if (id.empty() || id == "." || id == "..") return false;
  return id.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

}  // namespace

std::vector<std::string> ReadSkinList(const std::filesystem::path& shopDataFile) {
  const Json root = ParseFile(shopDataFile);
  if (!root.is_object()) throw ContentError(shopDataFile.string() + ": expected a JSON object at the top");
  const auto list = root.find("skinList");
  if (list == root.end())
    throw ContentError(Error(shopDataFile, "skinList", "missing (expected an array of skin ids)"));
  if (!list->is_array() || list->empty()) {
    throw ContentError(Error(shopDataFile, "skinList", "expected a non-empty array of skin ids"));
  }
  std::vector<std::string> ids;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const std::string field = "skinList[" + std::to_string(i) + "]";
    const Json& entry = (*list)[i];
    if (!entry.is_string()) throw ContentError(Error(shopDataFile, field, "expected a string skin id"));
    const std::string id = entry.get<std::string>();
    if (!IsSafeFileStem(id)) {
      throw ContentError(Error(shopDataFile, field,
                               "\"" + id + "\" cannot be a file name (empty, \".\", \"..\" or a path separator)"));
    }
    if (!seen.insert(id).second) throw ContentError(Error(shopDataFile, field, "duplicate skin id \"" + id + "\""));
    ids.push_back(id);
  }
  return ids;
}

glm::vec4 ReadSkinMainColor(const std::filesystem::path& skinFile) {
  const Json root = ParseFile(skinFile);
  const std::optional<SkinModelHit> hit = FindSkinModel(root, "");
  if (!hit) throw ContentError(skinFile.string() + ": no component with \"type\": \"SkinModel\" in the tree");
  const std::string where = hit->path.empty() ? std::string("/") : hit->path;
  const auto color = hit->fields->find("mainColor");
  if (color == hit->fields->end()) {
    throw ContentError(Error(skinFile, "mainColor", "missing in the SkinModel at " + where));
  }
  const std::string expected = "expected [r, g, b, a] with numbers from 0 to 1 (SkinModel at " + where + ")";
  if (!color->is_array() || color->size() != 4) throw ContentError(Error(skinFile, "mainColor", expected));
  glm::vec4 rgba{};
  for (int i = 0; i < 4; ++i) {
    const Json& v = (*color)[static_cast<std::size_t>(i)];
    if (!v.is_number()) throw ContentError(Error(skinFile, "mainColor", expected));
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < 0.0 || d > 1.0) throw ContentError(Error(skinFile, "mainColor", expected));
    rgba[i] = static_cast<float>(d);
  }
  return rgba;
}

}  // namespace content
