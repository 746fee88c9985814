/*
 * Turns object-tree JSON into GameObject trees in two passes. The first checks the members of each
 * entry, creates the object or clones its template, and lets every component read its own fields
 * through Reflect, while references to other objects are only queued in pending_. Once the whole
 * tree stands, Resolve walks the fields of the owning components again and stores the ids of the
 * objects the paths name. The passes meet only through field paths, so a component must list its
 * fields alike both times. The first error lands in the shared LoadContext and ends the work.
 */
#include "engine/io/ObjectTreeLoader.h"

#include <algorithm>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/GameObject.h"
#include "engine/core/ValueReflector.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/io/Resources.h"

namespace engine {
namespace {

using nlohmann::json;

// Objects nested deeper than this are refused rather than risking the stack on bad data.
constexpr int MAX_DEPTH = 200;

std::string KeyList(std::span<const char* const> keys) {
  std::string out;
  for (size_t i = 0; i < keys.size(); ++i) out += std::string(i ? ", " : "") + keys[i];
  return out;
}

// The members an entry may have, for a file root ("format" first) and below it.
constexpr const char* INSTANCE_ROOT_MEMBERS[] = {"format", "template", "name",      "active",
                                                 "tag",    "layer",    "transform", "overrides"};
constexpr const char* OBJECT_ROOT_MEMBERS[] = {"format", "name",      "active",     "tag",
                                               "layer",  "transform", "components", "children"};
// subspan(1) drops "format", so an entry below the file root that carries it is refused as having
// an unknown member.
const std::span<const char* const> INSTANCE_MEMBERS = std::span(INSTANCE_ROOT_MEMBERS).subspan(1);
const std::span<const char* const> OBJECT_MEMBERS = std::span(OBJECT_ROOT_MEMBERS).subspan(1);
constexpr const char* TRANSFORM_MEMBERS[] = {"position", "rotation", "scale"};

// Second pass over the fields of one component: walks them exactly as JsonReader did, and where
// a field path has a pending reference, finds the object and stores its id.
class RefResolver final : public ValueReflector, public PersistentCallsVisitor {
 public:
  using Find = std::function<GameObject*(const std::string& path, std::string& why)>;
  // The map, the find function and the context are held by reference and must outlive the
  // resolver. The first frame, with the empty path, stands for the component itself; the End
  // methods leave it in place, so frames_.back() is valid throughout.
  RefResolver(const std::unordered_map<std::string, const PendingRef*>& pending, const Find& find, LoadContext& ctx)
      : pending_(pending), find_(find), ctx_(ctx) {
    frames_.push_back({"", false, 0});
  }

  void OnValue(const char* name, ValueRef) override { Skip(name); }
  void Enum(const char* name, int&, const EnumNames&) override { Skip(name); }
  void AssetReference(const char* name, ObjectId&, const std::type_info&) override { Skip(name); }

  // The path is built before any early return, because inside an array that also moves on to the
  // next element; a reference that was null in the JSON has nothing pending but still takes its
  // index.
  void Reference(const char* name, ObjectId& id, RefTypeCheck check, const std::type_info& type) override {
    const PendingRef* p = Lookup(Path(name));
    if (!p || ctx_.failed()) return;
    GameObject* g = Target(*p);
    if (!g) return;
    // With a check, what is stored is the object it returns for g, such as a component carried by
    // g; without one the field refers to the GameObject itself. A null result means g exists but
    // is of the wrong kind for this field.
    Object* o = check ? check(g) : g;
    if (!o) return ctx_.Fail(p->jsonPath, "\"" + p->path + "\" has no " + ShortTypeName(type));
    id = o->Id();
  }

  // Path(name) runs on the enclosing frame before the new one is pushed, so an array within an
  // array takes its index from the outer one. The current size goes back unchanged: the first pass
  // settled the length, and this pass must not resize anything.
  size_t BeginArray(const char* name, size_t currentSize) override {
    frames_.push_back({Path(name), true, 0});
    return currentSize;
  }
  void EndArray() override {
    if (frames_.size() > 1) frames_.pop_back();
  }
  void BeginRecord(const char* name) override { frames_.push_back({Path(name), false, 0}); }
  void EndRecord() override {
    if (frames_.size() > 1) frames_.pop_back();
  }

  // Callback targets are queued under the list's path plus index and "target", so the first call
  // is looked up as "0/target" below base. The component type is checked here, at load time, so a
  // target lacking it becomes a load error rather than a warning when the call is invoked.
  void Calls(const char* name, PersistentCalls& calls) override {
    const std::string base = Path(name);
    std::vector<PersistentCall>& list = calls.mutableCalls();
    for (size_t i = 0; i < list.size() && !ctx_.failed(); ++i) {
      const PendingRef* p = Lookup(FieldPathJoin(base, std::to_string(i) + "/target"));
      if (!p) continue;
      GameObject* g = Target(*p);
      if (!g) return;
      if (!g->GetComponentByTypeName(list[i].component))
        return ctx_.Fail(p->jsonPath, "\"" + p->path + "\" has no " + list[i].component + " component");
      list[i].target = Ref<GameObject>(g);
    }
  }

 private:
  // One open array or record. In an array frame next is the index the coming element will get; in
  // a record frame it stays unused.
  struct Frame {
    std::string path;
    bool array;
    size_t next;
  };
  // Has a side effect: in an array frame the name is ignored and each call uses up one index, so
  // three elements end in 0, 1 and 2. It must therefore run exactly once per field, or every later
  // element of that array would be looked up under the wrong path.
  std::string Path(const char* name) {
    Frame& f = frames_.back();
    if (f.array) return FieldPathJoin(f.path, std::to_string(f.next++));
    return FieldPathJoin(f.path, name ? name : "");
  }
  // Fields that hold no object reference still have to advance the array index, which is why the
  // path is built and thrown away.
  void Skip(const char* name) { Path(name); }
  // Marks the path as revisited when something is pending there; Resolve later compares seen_ with
  // the queue.
  const PendingRef* Lookup(const std::string& fieldPath) {
    auto it = pending_.find(fieldPath);
    if (it == pending_.end()) return nullptr;
    seen_.insert(fieldPath);
    return it->second;
  }
  // Null means the failure is already recorded, at the JSON position where the reference was
  // written.
  GameObject* Target(const PendingRef& p) {
    std::string why;
    GameObject* g = find_(p.path, why);
    if (!g) ctx_.Fail(p.jsonPath, why);
    return g;
  }

  const std::unordered_map<std::string, const PendingRef*>& pending_;
  const Find& find_;
  LoadContext& ctx_;
  std::vector<Frame> frames_;

 public:
  // Field paths revisited; a pending reference not among them would silently stay none.
  std::unordered_set<std::string> seen_;
};

}  // namespace

ObjectTreeLoader::ObjectTreeLoader(Resources& resources, LoadContext& ctx)
    : resources_(resources), ctx_(ctx), env_(AssetEnv(resources)) {
  // The callback captures this, so the loader has to stay at one address while env_ is in use.
  // This queue is what env_ adds to the plain asset environment.
  env_.addReference = [this](PendingRef p) { pending_.push_back(std::move(p)); };
}

JsonReader::Env ObjectTreeLoader::AssetEnv(Resources& resources) {
  JsonReader::Env env;
  // Captures resources by reference, so it must outlive the returned environment.
  env.loadAsset = [&resources](const std::string& path, const std::type_info& type, std::string& error) {
    return resources.AssetForField(path, type, error);
  };
  return env;
}

bool ObjectTreeLoader::CheckFormat(json& doc, LoadContext& ctx, bool* upgraded) {
  if (!doc.is_object()) {
    ctx.Fail("", "expected a JSON object");
    return false;
  }
  auto it = doc.find("format");
  const std::string current = std::to_string(OBJECT_TREE_FORMAT);
  if (it == doc.end()) {
    ctx.Fail("/format", "missing; expected the format version " + current);
    return false;
  }
  int version;
  if (!JsonReader::ReadInt(*it, version)) {
    ctx.Fail("/format", "expected the format version " + current + " (an integer)");
    return false;
  }
  if (version > OBJECT_TREE_FORMAT) {
    ctx.Fail("/format", "format " + std::to_string(version) + " is newer than this build reads (" + current + ")");
    return false;
  }
  // Upgrades go one version at a time. With the current format 1, a document of format 0 runs the
  // upgrade found for 0, is stamped 1 and leaves the loop. A failure midway leaves the document as
  // far as the steps got, so it should not be used after false.
  while (version < OBJECT_TREE_FORMAT) {
    const Registry::FormatUpgrade* up = Registry::Instance().FindFormatUpgrade(version);
    if (!up) {
      ctx.Fail("/format", "format " + std::to_string(version) +
                              " is too old and cannot be upgraded (this build reads " + current + ")");
      return false;
    }
    std::string error;
    if (!(*up)(doc, error)) {
      ctx.Fail("/format", "upgrading from format " + std::to_string(version) + " failed: " + error);
      return false;
    }
    ++version;
    // Stamped after each step, so the next upgrade sees a document that states its own version.
    doc["format"] = version;
    // Set but not cleared anywhere here, so the caller has to initialise the flag to false.
    if (upgraded) *upgraded = true;
  }
  return true;
}

// Called for every object built, but only the first call passes the flag, and that is the file
// root because parents are created before their children. The flag is set even without a callback,
// so SetRootCreated must be called before Build.
void ObjectTreeLoader::RootCreated(GameObject& g) {
  if (rootSeen_) return;
  rootSeen_ = true;
  if (rootCreated_) rootCreated_(g);
}

bool ObjectTreeLoader::CheckKeys(const json& entry, const std::string& jsonPath, std::span<const char* const> allowed) {
  for (auto& [key, value] : entry.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
      ctx_.Fail(JsonPathJoin(jsonPath, key), "unknown member \"" + key + "\" (expected " + KeyList(allowed) + ")");
      return false;
    }
  }
  return true;
}

std::unique_ptr<GameObject> ObjectTreeLoader::Build(const json& entry, const std::string& jsonPath, bool isFileRoot,
                                                    const std::string& defaultName) {
  return BuildAt(entry, jsonPath, isFileRoot, defaultName, 0);
}

// Common entry for roots and children; the presence of "template" alone decides the form.
// "components" or "children" beside "template" is then refused, since the instance lists lack
// them.
std::unique_ptr<GameObject> ObjectTreeLoader::BuildAt(const json& entry, const std::string& jsonPath, bool isFileRoot,
                                                      const std::string& defaultName, int depth) {
  if (ctx_.failed()) return nullptr;
  // The root has depth 0, so depth 200 is still built and 201 is refused.
  if (depth > MAX_DEPTH) {
    ctx_.Fail(jsonPath, "objects nested deeper than " + std::to_string(MAX_DEPTH) + " levels");
    return nullptr;
  }
  if (!entry.is_object()) {
    ctx_.Fail(jsonPath, "expected an object");
    return nullptr;
  }
  if (entry.contains("template")) {
    if (!CheckKeys(entry, jsonPath, isFileRoot ? std::span(INSTANCE_ROOT_MEMBERS) : INSTANCE_MEMBERS)) return nullptr;
    return BuildInstance(entry, jsonPath, depth);
  }
  if (!CheckKeys(entry, jsonPath, isFileRoot ? std::span(OBJECT_ROOT_MEMBERS) : OBJECT_MEMBERS)) return nullptr;
  return BuildPlain(entry, jsonPath, isFileRoot, defaultName, depth);
}

// A member that is absent leaves g as it is, which means the default on a plain object and the
// template's value on an instance. Members read before a bad one are already applied, so after
// false the object is only fit to be dropped, as both callers do.
bool ObjectTreeLoader::ReadObjectMembers(GameObject& g, const json& entry, const std::string& jsonPath) {
  if (auto it = entry.find("name"); it != entry.end()) {
    if (!it->is_string()) {
      ctx_.Fail(JsonPathJoin(jsonPath, "name"), "expected a string");
      return false;
    }
    g.SetName(it->get<std::string>());
  }
  if (auto it = entry.find("active"); it != entry.end()) {
    if (!it->is_boolean()) {
      ctx_.Fail(JsonPathJoin(jsonPath, "active"), "expected true or false");
      return false;
    }
    g.SetActive(it->get<bool>());  // no hooks: the tree is in no scene
  }
  if (auto it = entry.find("tag"); it != entry.end()) {
    if (!it->is_string()) {
      ctx_.Fail(JsonPathJoin(jsonPath, "tag"), "expected a string");
      return false;
    }
    g.SetTag(it->get<std::string>());
  }
  if (auto it = entry.find("layer"); it != entry.end()) {
    int layer;
    if (!JsonReader::ReadInt(*it, layer) || layer < 0 || layer > 31) {
      ctx_.Fail(JsonPathJoin(jsonPath, "layer"), "expected a layer number 0-31");
      return false;
    }
    g.SetLayer(layer);
  }
  if (auto it = entry.find("transform"); it != entry.end())
    return ReadTransform(g, *it, JsonPathJoin(jsonPath, "transform"));
  return true;
}

bool ObjectTreeLoader::ReadTransform(GameObject& g, const json& t, const std::string& jsonPath) {
  if (!t.is_object()) {
    ctx_.Fail(jsonPath, "expected an object {\"position\", \"rotation\", \"scale\"}");
    return false;
  }
  if (!CheckKeys(t, jsonPath, TRANSFORM_MEMBERS)) return false;
  Transform& tr = g.transform();
  // One buffer serves all three members; it is used only after a successful ReadVec.
  float v[3];
  if (auto it = t.find("position"); it != t.end()) {
    if (!JsonReader::ReadVec(*it, v, 3)) {
      ctx_.Fail(JsonPathJoin(jsonPath, "position"), "expected an array of 3 numbers");
      return false;
    }
    tr.SetLocalPosition(Vec3(v[0], v[1], v[2]));
  }
  if (auto it = t.find("rotation"); it != t.end()) {
    if (!JsonReader::ReadVec(*it, v, 3)) {
      ctx_.Fail(JsonPathJoin(jsonPath, "rotation"), "expected Euler angles [x, y, z] in degrees");
      return false;
    }
    tr.SetLocalRotation(Euler(Vec3(v[0], v[1], v[2])));
  }
  if (auto it = t.find("scale"); it != t.end()) {
    if (it->is_number()) {
      tr.SetLocalScale(Vec3(it->get<float>()));
    } else if (JsonReader::ReadVec(*it, v, 3)) {
      tr.SetLocalScale(Vec3(v[0], v[1], v[2]));
    } else {
      ctx_.Fail(JsonPathJoin(jsonPath, "scale"), "expected an array of 3 numbers or one number");
      return false;
    }
  }
  return true;
}

// "enabled" is handled here, and the rest goes through the component's own Reflect. If it is
// absent, the component keeps its state, so an override can change one field without enabling or
// disabling anything.
bool ObjectTreeLoader::ReadComponent(Component& c, const json& obj, const std::string& jsonPath) {
  if (!obj.is_object()) {
    ctx_.Fail(jsonPath, "expected an object of fields");
    return false;
  }
  if (auto it = obj.find("enabled"); it != obj.end()) {
    if (!it->is_boolean()) {
      ctx_.Fail(JsonPathJoin(jsonPath, "enabled"), "expected true or false");
      return false;
    }
    c.SetEnabled(it->get<bool>());
  }
  static constexpr const char* LOADER_MEMBERS[] = {"type", "enabled"};
  // The component's id goes along so that queued references can be traced back to their owner in
  // Resolve.
  JsonReader reader(obj, jsonPath, c.TypeName(), LOADER_MEMBERS, c.Id(), ctx_, env_);
  c.Reflect(reader);
  // Reflect returns nothing, so success or failure of the whole read comes from Finish.
  return reader.Finish();
}

// Works top down: the object's own members, then components in array order, then children. On any
// error the unique_ptr frees the partial tree.
std::unique_ptr<GameObject> ObjectTreeLoader::BuildPlain(const json& entry, const std::string& jsonPath, bool,
                                                         const std::string& defaultName, int depth) {
  auto g = std::make_unique<GameObject>(defaultName);
  RootCreated(*g);
  if (!ReadObjectMembers(*g, entry, jsonPath)) return nullptr;

  if (auto it = entry.find("components"); it != entry.end()) {
    const std::string cjp = JsonPathJoin(jsonPath, "components");
    if (!it->is_array()) {
      ctx_.Fail(cjp, "expected an array of components");
      return nullptr;
    }
    const Registry& registry = Registry::Instance();
    for (size_t i = 0; i < it->size(); ++i) {
      const json& cj = (*it)[i];
      const std::string ejp = JsonPathJoin(cjp, i);
      if (!cj.is_object()) {
        ctx_.Fail(ejp, "expected a component {\"type\": ..., fields}");
        return nullptr;
      }
      auto type = cj.find("type");
      if (type == cj.end() || !type->is_string()) {
        ctx_.Fail(JsonPathJoin(ejp, "type"), "expected the component's type name");
        return nullptr;
      }
      std::unique_ptr<Component> c = registry.CreateComponent(type->get<std::string>());
      if (!c) {
        ctx_.Fail(JsonPathJoin(ejp, "type"), "unknown component type \"" + type->get<std::string>() + "\"");
        return nullptr;
      }
      // Attached before its fields are read. The move leaves c empty, so only the returned
      // reference may be used from here on.
      Component& added = g->AddComponent(std::move(c));
      if (!ReadComponent(added, cj, ejp)) return nullptr;
    }
  }

  if (auto it = entry.find("children"); it != entry.end()) {
    const std::string chjp = JsonPathJoin(jsonPath, "children");
    if (!it->is_array()) {
      ctx_.Fail(chjp, "expected an array of objects");
      return nullptr;
    }
    for (size_t i = 0; i < it->size(); ++i) {
      auto child = BuildAt((*it)[i], JsonPathJoin(chjp, i), false, "GameObject", depth + 1);
      if (!child) return nullptr;
      g->AttachChild(std::move(child), -1);
    }
  }
  return g;
}

// Starts from a full copy of the template and then lays the entry's members and overrides on top,
// so the order matters: what is read last wins.
std::unique_ptr<GameObject> ObjectTreeLoader::BuildInstance(const json& entry, const std::string& jsonPath, int) {
  const std::string tjp = JsonPathJoin(jsonPath, "template");
  const json& tj = entry["template"];
  if (!tj.is_string()) {
    ctx_.Fail(tjp, "expected a template's asset path");
    return nullptr;
  }
  const std::string templatePath = tj.get<std::string>();
  // A null source needs no Fail here, as the call is given ctx_ and the JSON path to report with.
  GameObject* source = resources_.TemplateForInstance(templatePath, ctx_, tjp);
  if (!source) return nullptr;
  std::unique_ptr<GameObject> g = World::Current().CloneDetached(*source);
  RootCreated(*g);
  if (!ReadObjectMembers(*g, entry, jsonPath)) return nullptr;

  auto it = entry.find("overrides");
  if (it == entry.end()) return g;
  const std::string ojp = JsonPathJoin(jsonPath, "overrides");
  if (!it->is_object()) {
    ctx_.Fail(ojp, "expected an object {\"<Type>\" or \"<child/path>:<Type>\": {fields}}");
    return nullptr;
  }
  for (auto& [key, fields] : it->items()) {
    const std::string kjp = JsonPathJoin(ojp, key);
    // Split at the last colon, so a child name may itself contain one. "Body/Head:MeshRenderer"
    // gives the path "Body/Head" and the type "MeshRenderer"; "GateElement" has no colon and means
    // the root.
    size_t colon = key.rfind(':');
    const std::string childPath = colon == std::string::npos ? "" : key.substr(0, colon);
    const std::string type = colon == std::string::npos ? key : key.substr(colon + 1);
    GameObject* target = childPath.empty() ? g.get() : g->Find(childPath);
    if (!target) {
      ctx_.Fail(kjp, "no object \"" + childPath + "\" in the instance of \"" + templatePath + "\"");
      return nullptr;
    }
    Component* c = target->GetComponentByTypeName(type);
    if (!c) {
      ctx_.Fail(kjp, "no " + type + " component on " + (childPath.empty() ? "the root" : "\"" + childPath + "\"") +
                         " of the instance of \"" + templatePath + "\"");
      return nullptr;
    }
    if (!ReadComponent(*c, fields, kjp)) return nullptr;
  }
  return g;
}

// Must run after the trees are built, while their components are still alive. With nothing pending
// it succeeds without touching any component.
bool ObjectTreeLoader::Resolve(const std::vector<GameObject*>& roots, bool sceneMode) {
  if (ctx_.failed()) return false;
  RefResolver::Find find = [&](const std::string& path, std::string& why) -> GameObject* {
    if (!sceneMode) {
      GameObject* g = roots.empty() ? nullptr : roots.front()->Find(path);
      if (!g) why = "\"" + path + "\" names no object in this tree";
      return g;
    }
    // Leading slashes are skipped. For "/Gate/Body/Head" start is 1 and slash is 5, so first is
    // "Gate" and "Body/Head" is searched below that root; for plain "Gate" slash is npos and the
    // root itself is the answer.
    size_t start = path.find_first_not_of('/');
    size_t slash = start == std::string::npos ? std::string::npos : path.find('/', start);
    const std::string first = start == std::string::npos ? "" : path.substr(start, slash - start);
    if (first.empty() || first == ".") {
      why = "\"" + path + "\": in a scene an object path starts with a root object's name";
      return nullptr;
    }
    // The first root of that name decides. If two roots share it, the second is not searched, even
    // when the rest of the path fails in the first.
    for (GameObject* r : roots) {
      if (r->name() != first) continue;
      GameObject* g = slash == std::string::npos ? r : r->Find(path.substr(slash + 1));
      if (!g) why = "\"" + path + "\" names no object in this scene";
      return g;
    }
    why = "\"" + path + "\" names no object in this scene (no root object \"" + first + "\")";
    return nullptr;
  };

  // Grouped by owner, in the order the owners were met.
  std::vector<ObjectId> owners;
  // Grouping lets each component be walked once however many references it holds. The map points
  // into pending_, which must not grow until the loop below is done.
  std::unordered_map<ObjectId, std::unordered_map<std::string, const PendingRef*>, ObjectIdHash> byOwner;
  for (const PendingRef& p : pending_) {
    auto [it, inserted] = byOwner.try_emplace(p.owner);
    if (inserted) owners.push_back(p.owner);
    it->second[p.fieldPath] = &p;  // a later override of the same field wins
  }
  ObjectTable& objects = World::Current().objects();
  for (ObjectId id : owners) {
    auto* c = dynamic_cast<Component*>(objects.Get(id));
    if (!c) continue;
    const auto& refs = byOwner[id];
    // A new resolver for each component, so that frames and seen_ start empty.
    RefResolver resolver(refs, find, ctx_);
    c->Reflect(resolver);
    if (ctx_.failed()) return false;
    // Compares by field path, so an earlier reference replaced by a later override counts as
    // revisited too.
    for (const PendingRef& p : pending_) {
      if (p.owner == id && !resolver.seen_.count(p.fieldPath)) {
        ctx_.Fail(p.jsonPath, std::string("the reference could not be stored: ") + c->TypeName() +
                                  "::Reflect must list the same fields on every pass");
        return false;
      }
    }
  }
  // Emptied on success, so a later Resolve handles only references queued since.
  pending_.clear();
  return true;
}

}  // namespace engine
