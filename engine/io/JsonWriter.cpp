/*
 * Builds JSON from the same Reflect calls that read it. The pointers in stack_ lead to the open
 * containers inside the caller's document: Put adds to the top one, by name in an object and at
 * the end of an array, and the Begin methods add a container that stays open until its End.
 * DumpObjectTree first maps each object of the tree to its path; DumpObject then walks the tree
 * with one writer per component. A reference to an object outside that map becomes null.
 */
#include "engine/io/JsonWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <variant>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/ObjectTreeLoader.h"
#include "engine/io/Resources.h"

namespace engine {
namespace {

using nlohmann::json;

// Euler angles come back from quaternions with float noise (359.99998 for 0); authored angles
// are almost always whole degrees.
double TidyAngle(float deg) {
  // 359.99998 rounds to 360, which is within 0.001, and then wraps to 0. 45.25 is too far from a
  // whole degree and goes through Tidy. -0.0002 rounds to -0.0, which compares equal to 0.0 and is
  // replaced by it.
  double r = std::round(static_cast<double>(deg));
  double v = std::fabs(deg - r) < 1e-3 ? r : JsonWriter::Tidy(deg);
  if (v >= 360.0) v -= 360.0;
  if (v == 0.0) v = 0.0;  // no "-0"
  return v;
}

// A field's value as the loader reads it back.
json AsJson(bool v) { return v; }
json AsJson(int v) { return v; }
json AsJson(uint32_t v) { return v; }
json AsJson(float v) { return JsonWriter::Tidy(v); }
json AsJson(const std::string& v) { return v; }
// Vector walks on from x, so this relies on the components lying next to each other in memory.
json AsJson(const Vec2& v) { return JsonWriter::Vector(&v.x, 2); }
json AsJson(const Vec3& v) { return JsonWriter::Vector(&v.x, 3); }
json AsJson(const Vec4& v) { return JsonWriter::Vector(&v.x, 4); }

json AsJson(const Quat& v) {
  Vec3 e = ToEuler(v);
  return json::array({TidyAngle(e.x), TidyAngle(e.y), TidyAngle(e.z)});
}

json AsJson(const Color& v) {
  float c[4] = {v.r, v.g, v.b, v.a};
  return JsonWriter::Vector(c, 4);
}

json AsJson(const LayerMask& v) {
  // Written as layer numbers, the array form that the reader also takes, rather than as a raw bit
  // value.
  json a = json::array();
  for (int layer = 0; layer < 32; ++layer)
    if (v.Contains(layer)) a.push_back(layer);
  return a;
}

}  // namespace

// Members already in object are kept, as DumpObject needs for "type" and "enabled". The writer
// holds a pointer to object, which must stay in place while writing.
JsonWriter::JsonWriter(json& object, ObjectPath objectPath) : objectPath_(std::move(objectPath)) {
  if (!object.is_object()) object = json::object();
  stack_.push_back(&object);
}

// Finds the fewest digits, from six up, that still give the same float. 0.1f stops at six with
// 0.1, where a plain cast would give 0.10000000149011612; a third needs eight, 0.33333334. Nine
// digits are enough for every finite float.
double JsonWriter::Tidy(float v) {
  if (!std::isfinite(v)) return 0.0;  // JSON has no NaN or infinity
  char buf[32];
  for (int precision = 6; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
    double d = std::strtod(buf, nullptr);
    if (static_cast<float>(d) == v) return d;
  }
  return static_cast<double>(v);
}

json JsonWriter::Vector(const float* v, size_t n) {
  json a = json::array();
  for (size_t i = 0; i < n; ++i) a.push_back(Tidy(v[i]));
  return a;
}

// In an array the name is ignored, just as the reader goes by position there; in an object a
// nameless value is dropped.
void JsonWriter::Put(const char* name, json value) {
  json& top = *stack_.back();
  if (top.is_array())
    top.push_back(std::move(value));
  else if (name)
    top[name] = std::move(value);
}

void JsonWriter::OnValue(const char* name, ValueRef v) {
  std::visit([&](auto* field) { Put(name, AsJson(*field)); }, v);
}

void JsonWriter::Enum(const char* name, int& v, const EnumNames& names) {
  if (v >= 0 && static_cast<size_t>(v) < names.count)
    Put(name, names.names[v]);
  else
    Put(name, v);
}

// A reference to a component is written as the path of its game object. An id that resolves to
// nothing passes through both casts as null and gives a JSON null, as does a writer without a path
// function.
json JsonWriter::ReferencePath(ObjectId id) const {
  Object* o = ResolveObject(id);
  const GameObject* g = dynamic_cast<GameObject*>(o);
  if (!g)
    if (auto* c = dynamic_cast<Component*>(o)) g = &c->gameObject();
  if (!g || !objectPath_) return nullptr;
  std::optional<std::string> path = objectPath_(*g);
  return path ? json(*path) : json(nullptr);
}

void JsonWriter::Reference(const char* name, ObjectId& id, RefTypeCheck, const std::type_info&) {
  Put(name, ReferencePath(id));
}

void JsonWriter::AssetReference(const char* name, ObjectId& id, const std::type_info&) {
  Object* o = ResolveObject(id);
  std::string path;
  // Without a current World there are no resources to ask, so the path stays empty and null is
  // written.
  if (o)
    if (World* w = World::CurrentOrNull()) path = w->resources().PathOf(*o);
  Put(name, path.empty() ? json(nullptr) : json(path));
}

// Returns the size unchanged, so the caller visits every element the field holds.
size_t JsonWriter::BeginArray(const char* name, size_t currentSize) {
  json& top = *stack_.back();
  if (top.is_array()) {
    top.push_back(json::array());
    // This pointer stays valid because the parent array does not grow while its element is open:
    // new values go to the top of the stack until EndArray pops it.
    stack_.push_back(&top.back());
  } else {
    json& slot = top[name ? name : ""];
    slot = json::array();
    stack_.push_back(&slot);
  }
  return currentSize;
}

void JsonWriter::EndArray() {
  if (stack_.size() > 1) stack_.pop_back();
}

void JsonWriter::BeginRecord(const char* name) {
  json& top = *stack_.back();
  if (top.is_array()) {
    top.push_back(json::object());
    stack_.push_back(&top.back());
  } else {
    json& slot = top[name ? name : ""];
    slot = json::object();
    stack_.push_back(&slot);
  }
}

void JsonWriter::EndRecord() {
  if (stack_.size() > 1) stack_.pop_back();
}

void JsonWriter::Calls(const char* name, PersistentCalls& calls) {
  json list = json::array();
  for (const PersistentCall& call : calls.calls()) {
    json c = json::object();
    c["target"] = ReferencePath(call.target.Id());
    c["component"] = call.component;
    c["method"] = call.method;
    switch (call.arg.kind) {
      case CallArg::Bool:
        c["arg"] = call.arg.b;
        break;
      case CallArg::Int:
        c["arg"] = call.arg.i;
        break;
      case CallArg::Float:
        c["arg"] = Tidy(call.arg.f);
        break;
      case CallArg::String:
        c["arg"] = call.arg.s;
        break;
      case CallArg::None:
      case CallArg::Object:
        // No "arg" member is written for these kinds, as the reader refuses one for both.
        break;
    }
    list.push_back(std::move(c));
  }
  Put(name, std::move(list));
}

namespace {

// Leaves out what the defaults already say: "enabled" appears only when false, and "components"
// and "children" only when there are some.
json DumpObject(const GameObject& g, const JsonWriter::ObjectPath& pathOf) {
  json out = json::object();
  out["name"] = g.name();
  out["active"] = g.activeSelf();
  out["tag"] = g.tag();
  out["layer"] = g.layer();
  const Transform& t = g.transform();
  Vec3 e = ToEuler(t.localRotation());
  out["transform"] = {{"position", JsonWriter::Vector(&t.localPosition().x, 3)},
                      {"rotation", json::array({TidyAngle(e.x), TidyAngle(e.y), TidyAngle(e.z)})},
                      {"scale", JsonWriter::Vector(&t.localScale().x, 3)}};
  if (g.componentCount()) {
    json comps = json::array();
    for (size_t i = 0; i < g.componentCount(); ++i) {
      // Reflect is the one field list for reading and writing; the writer only reads.
      Component& c = const_cast<Component&>(g.component(i));
      json cj = json::object();
      cj["type"] = c.TypeName();
      if (!c.enabled()) cj["enabled"] = false;
      JsonWriter writer(cj, pathOf);
      c.Reflect(writer);
      // The writer still points at cj, so it must not be used after this move.
      comps.push_back(std::move(cj));
    }
    out["components"] = std::move(comps);
  }
  if (g.childCount()) {
    json children = json::array();
    // The same path function serves the whole recursion, so a reference can lead to any branch of
    // the tree.
    for (size_t i = 0; i < g.childCount(); ++i) children.push_back(DumpObject(g.child(i), pathOf));
    out["children"] = std::move(children);
  }
  return out;
}

void CollectPaths(const GameObject& g, const std::string& path,
                  std::unordered_map<const GameObject*, std::string>& out) {
  out.emplace(&g, path);
  for (size_t i = 0; i < g.childCount(); ++i) {
    const GameObject& c = g.child(i);
    // Children of the root get their bare name, so the paths run ".", "Arm", "Arm/Hand" without a
    // leading "./".
    CollectPaths(c, path == "." ? c.name() : path + "/" + c.name(), out);
  }
}

}  // namespace

json DumpObjectTree(const GameObject& root) {
  // Paths by name: with two siblings of the same name a reference to the second one reads back
  // as the first (names are what authors write).
  std::unordered_map<const GameObject*, std::string> paths;
  CollectPaths(root, ".", paths);
  // Holds paths by reference, which is sound only because the dump is finished before this
  // function returns.
  JsonWriter::ObjectPath pathOf = [&paths](const GameObject& g) -> std::optional<std::string> {
    auto it = paths.find(&g);
    if (it == paths.end()) return std::nullopt;
    return it->second;
  };
  json out = DumpObject(root, pathOf);
  // Added here and not in DumpObject, so only the root carries it and the nested children do not.
  out["format"] = OBJECT_TREE_FORMAT;
  return out;
}

}  // namespace engine
