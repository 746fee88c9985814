#include "game/track/LevelFile.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/JsonWriter.h"
#include "engine/io/ObjectTreeLoader.h"
#include "engine/io/Resources.h"
#include "game/elements/Element.h"
#include "game/track/ElementAnalysis.h"
#include "game/track/Level.h"

namespace LevelFile {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using Paths = std::unordered_map<const engine::GameObject*, std::string>;

void CollectPaths(const engine::GameObject& g, const std::string& path, Paths& out) {
  out.emplace(&g, path);
  for (size_t i = 0; i < g.childCount(); ++i) {
    const engine::GameObject& c = g.child(i);
    CollectPaths(c, path == "." ? c.name() : path + "/" + c.name(), out);
  }
}

// The reflected fields of a component, references written as paths from the given root.
json Fields(const engine::Component& c, const Paths& paths) {
  json out = json::object();
  engine::JsonWriter writer(out, [&paths](const engine::GameObject& g) -> std::optional<std::string> {
    auto it = paths.find(&g);
    if (it == paths.end()) return std::nullopt;
    return it->second;
  });
  // Reflect is the one field list for reading and writing; the writer only reads.
  const_cast<engine::Component&>(c).Reflect(writer);
  if (!c.enabled()) out["enabled"] = false;
  return out;
}

// j with key order kept as written and whole numbers written without a fraction (20, not 20.0),
// as authors write them.
ordered_json Ordered(const json& j) {
  ordered_json out = ordered_json::parse(j.dump());
  std::function<void(ordered_json&)> tidy = [&tidy](ordered_json& v) {
    if (v.is_number_float()) {
      const double d = v.get<double>();
      if (std::floor(d) == d && std::fabs(d) < 1e15) v = static_cast<long long>(d);
    } else if (v.is_structured()) {
      for (auto& item : v) tidy(item);
    }
  };
  tidy(out);
  return out;
}

struct Writer {
  const ElementAnalysis& generator;
  engine::Resources& resources;
  Paths filePaths;  // from the file root
  std::string error;

  // The members of live's component fields that differ from templ's, both read relative to their
  // own roots; the values written are those from the file root.
  ordered_json Changed(const engine::Component& live, const Paths& liveRel, const engine::Component& templ,
                       const Paths& templRel) const {
    const json a = Fields(live, liveRel);
    const json b = Fields(templ, templRel);
    const json full = Fields(live, filePaths);
    ordered_json out = ordered_json::object();
    for (auto it = a.begin(); it != a.end(); ++it) {
      auto other = b.find(it.key());
      if (other == b.end() || *other != it.value()) out[it.key()] = Ordered(full.at(it.key()));
    }
    return out;
  }

  // Overrides of the instance live of templ: every component of every object of the subtree
  // whose fields differ, keyed "<Type>" on the root and "<child/path>:<Type>" below it.
  void Overrides(const engine::GameObject& live, const engine::GameObject& templ, const std::string& path,
                 const Paths& liveRel, const Paths& templRel, ordered_json& out) const {
    const size_t n = std::min(live.componentCount(), templ.componentCount());
    for (size_t i = 0; i < n; ++i) {
      const engine::Component& lc = live.component(i);
      const engine::Component& tc = templ.component(i);
      if (lc.TypeName() != tc.TypeName()) continue;
      ordered_json changed = Changed(lc, liveRel, tc, templRel);
      if (!changed.empty()) out[path.empty() ? lc.TypeName() : path + ":" + lc.TypeName()] = std::move(changed);
    }
    for (size_t i = 0; i < live.childCount() && i < templ.childCount(); ++i) {
      const engine::GameObject& c = live.child(i);
      Overrides(c, templ.child(i), path.empty() ? c.name() : path + "/" + c.name(), liveRel, templRel, out);
    }
  }

  ordered_json Instance(const engine::GameObject& live, const engine::GameObject& templ, const std::string& path) {
    ordered_json out = ordered_json::object();
    out["template"] = path;
    if (live.name() != templ.name()) out["name"] = live.name();
    if (live.activeSelf() != templ.activeSelf()) out["active"] = live.activeSelf();
    Paths liveRel;
    Paths templRel;
    CollectPaths(live, ".", liveRel);
    CollectPaths(templ, ".", templRel);
    ordered_json overrides = ordered_json::object();
    Overrides(live, templ, "", liveRel, templRel, overrides);
    if (!overrides.empty()) out["overrides"] = std::move(overrides);
    return out;
  }

  // The authored JSON of a template file, or null (error set).
  ordered_json Authored(const std::string& path) {
    const std::string file = resources.FindFile(path, ".json");
    std::ifstream in(file);
    if (file.empty() || !in) {
      error = "cannot read the template file of \"" + path + "\"";
      return nullptr;
    }
    try {
      return ordered_json::parse(in);
    } catch (const std::exception& e) {
      error = "cannot parse \"" + file + "\": " + e.what();
      return nullptr;
    }
  }

  ordered_json Object(const engine::GameObject& live) {
    const engine::GameObject* templ = generator.SourceOf(live);
    const std::string path = templ ? resources.PathOf(*templ) : "";
    if (templ && !path.empty() && live.childCount() == templ->childCount()) return Instance(live, *templ, path);
    if (!templ || path.empty()) {
      error = "object '" + live.name() + "' was not made from a template file";
      return nullptr;
    }
    // A copy with children added: its template's authored JSON with the changed fields merged in,
    // its own children from the template file, the added ones written as instances, in tree order.
    ordered_json out = Authored(path);
    if (out.is_null()) return nullptr;
    out.erase("format");
    out["name"] = live.name();
    Paths liveRel;
    Paths templRel;
    CollectPaths(live, ".", liveRel);
    CollectPaths(*templ, ".", templRel);
    ordered_json& comps = out["components"];
    for (size_t i = 0; i < live.componentCount() && i < templ->componentCount(); ++i) {
      ordered_json changed = Changed(live.component(i), liveRel, templ->component(i), templRel);
      if (i >= comps.size()) break;
      for (auto it = changed.begin(); it != changed.end(); ++it) comps[i][it.key()] = it.value();
    }
    const ordered_json authoredChildren = out.contains("children") ? out["children"] : ordered_json::array();
    ordered_json children = ordered_json::array();
    size_t own = 0;
    for (size_t i = 0; i < live.childCount(); ++i) {
      const engine::GameObject& c = live.child(i);
      if (generator.SourceOf(c)) {
        ordered_json child = Object(c);
        if (child.is_null()) return nullptr;
        children.push_back(std::move(child));
      } else if (own < authoredChildren.size()) {
        children.push_back(authoredChildren[own++]);
      }
    }
    if (children.empty())
      out.erase("children");
    else
      out["children"] = std::move(children);
    return out;
  }
};

}  // namespace

std::optional<ordered_json> Write(const Level& level, const ElementAnalysis& generator, const std::string& name,
                                  std::string& error) {
  Writer w{generator, engine::World::Current().resources(), {}, {}};
  CollectPaths(level.gameObject(), ".", w.filePaths);
  ordered_json body = w.Object(level.gameObject());
  if (body.is_null()) {
    error = w.error;
    return std::nullopt;
  }
  ordered_json out = ordered_json::object();
  out["format"] = engine::OBJECT_TREE_FORMAT;
  body["name"] = name;
  for (auto it = body.begin(); it != body.end(); ++it) out[it.key()] = it.value();
  return out;
}

std::string Text(const ordered_json& file) { return file.dump(2) + "\n"; }

}  // namespace LevelFile
