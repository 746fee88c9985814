// ObjectTreeLoader: builds GameObject trees from the object-tree JSON of one asset file (a
// template, or the objects of a scene file). The trees it builds belong to no scene; the caller
// (Resources) owns them. It lives for one file: it keeps the references met while building and
// resolves them once every object exists.
//
// Object-tree JSON, format 1 (every asset file carries "format"; a newer or missing version is
// refused, an older one is upgraded by the upgrades in Registry or refused):
//
//   { "format": 1,                       file roots only
//     "name": "Gate",                    default: the file name (roots), "GameObject" (others)
//     "active": true,                    default true
//     "tag": "Untagged",                 default "Untagged"
//     "layer": 0,                        0-31, default 0
//     "transform": { "position": [x, y, z],        local, default [0, 0, 0]
//                    "rotation": [x, y, z],        Euler degrees applied Z, then X, then Y
//                    "scale": [x, y, z] or s },    default [1, 1, 1]
//     "components": [ { "type": "Mover",           a name registered in Registry
//                       "enabled": true,           optional
//                       "<field>": <value>, ... } ],
//     "children": [ <object> or <instance>, ... ] }
//
//   <instance>: { "template": "Elements/Gate",       another template, instanced (deep copy)
//                 "name", "active", "tag", "layer"  optional, replace the template's
//                 "transform": { ... },             optional; the members given replace the
//                                                   template root's, the others stay
//                 "overrides": { "GateElement": { "position": 18 },
//                                "Body/Head:MeshRenderer": { "enabled": false } } }
//     An override key is "<Type>" for the first component of that type on the instance's
//     root, or "<child/path>:<Type>" for one below it. Its members are fields as in
//     "components" (plus "enabled"); an array given takes the authored length (a callback
//     list is replaced whole). A file root may itself be an instance.
//
// Field values: bool true/false; int an integer (3.0 is accepted as 3); float any number;
// text a string; Vec2/Vec3/Vec4 arrays of 2/3/4 numbers; Quat Euler degrees [x, y, z];
// Color [r, g, b] or [r, g, b, a]; LayerMask a number or an array of layer numbers 0-31;
// enumerations their value's name or number; arrays JSON arrays; nested records objects.
// A field absent from the JSON keeps its default; an unknown member or a value of the wrong
// type is a load error naming the file and the JSON path. "type" and "enabled" are the loader's
// members of a component entry, so no component field may use these names.
//
// References: a Ref field holds an object path from the file's root ("" or "." is the root,
// "Body/Head" child Body, then its child Head) or null; in a scene file the first name of the
// path is a root object's name. The path must name an object of the right kind (for a
// component reference, an object carrying such a component). Paths inside overrides are
// from the same file root. AssetRef fields hold an asset path (null or "" for none), loaded
// through Resources; an AssetRef<GameObject> is a template. Callback lists (PersistentCalls)
// are arrays of {"target": <object path>, "component": <type>, "method": <name>, "arg"?}
// naming a method registered in Registry; "arg" must match the method's argument.
//
// Settings assets: { "format": 1, "type": "ShopData", "<field>": <value>, ... } with the
// same field values (references to objects are refused there).
// Scene files (Scenes/<Name>.json): { "format": 1, "scene": "<Name>", "objects": [ <object>
// or <instance>, ... ] }.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "engine/io/JsonReader.h"
#include "engine/io/LoadContext.h"

namespace engine {

class GameObject;
class Component;
class Resources;

// The version this build writes and reads.
constexpr int OBJECT_TREE_FORMAT = 1;

class ObjectTreeLoader {
 public:
  ObjectTreeLoader(Resources& resources, LoadContext& ctx);

  // Checks "format" of a whole document, upgrading older versions in place (then upgraded, when
  // given, is set). False on failure.
  static bool CheckFormat(nlohmann::json& document, LoadContext& ctx, bool* upgraded = nullptr);

  // Builds the object (or instance) described by entry, found at jsonPath. isFileRoot allows
  // "format"; defaultName is used when "name" is absent. Null once ctx has failed.
  std::unique_ptr<GameObject> Build(const nlohmann::json& entry, const std::string& jsonPath, bool isFileRoot,
                                    const std::string& defaultName);
  // Called with the first object built (the file root) as soon as it exists, before its
  // fields are read, so that asset references back to the file being loaded find it.
  void SetRootCreated(std::function<void(GameObject&)> fn) { rootCreated_ = std::move(fn); }

  // Resolves the references met so far against roots: one tree root, or (sceneMode) the
  // root objects of a scene, addressed by name. False (ctx failed) on a bad path.
  bool Resolve(const std::vector<GameObject*>& roots, bool sceneMode);

  // Reads the fields of a component from obj (members "type" and "enabled" are the
  // loader's). Used for components and overrides.
  bool ReadComponent(Component& c, const nlohmann::json& obj, const std::string& jsonPath);

  // The environment for settings assets (no object references, asset references loaded).
  static JsonReader::Env AssetEnv(Resources& resources);

 private:
  std::unique_ptr<GameObject> BuildPlain(const nlohmann::json& entry, const std::string& jsonPath, bool isFileRoot,
                                         const std::string& defaultName, int depth);
  std::unique_ptr<GameObject> BuildInstance(const nlohmann::json& entry, const std::string& jsonPath, int depth);
  std::unique_ptr<GameObject> BuildAt(const nlohmann::json& entry, const std::string& jsonPath, bool isFileRoot,
                                      const std::string& defaultName, int depth);
  bool CheckKeys(const nlohmann::json& entry, const std::string& jsonPath, std::span<const char* const> allowed);
  // name, active, tag, layer and transform members of an object or instance entry.
  bool ReadObjectMembers(GameObject& g, const nlohmann::json& entry, const std::string& jsonPath);
  bool ReadTransform(GameObject& g, const nlohmann::json& t, const std::string& jsonPath);
  void RootCreated(GameObject& g);

  Resources& resources_;
  LoadContext& ctx_;
  JsonReader::Env env_;
  std::vector<PendingRef> pending_;
  std::function<void(GameObject&)> rootCreated_;
  bool rootSeen_ = false;
};

}  // namespace engine
