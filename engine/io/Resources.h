// Resources: the assets of a World by path without extension ("Levels/Level7", "Sounds/gem"),
// found in the asset folders in order (the first folder that has the path wins) and cached.
// It owns every template tree and asset it loaded or adopted until the World ends; templates
// belong to no scene and are never active (callers Instantiate them). Nothing runs per frame.
//
// A missing asset answers nullptr without a message (callers decide); a malformed one logs one
// error naming the file, the JSON path and what was expected, and answers nullptr (also on
// later requests). The file formats are described in ObjectTreeLoader.h.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/io/Asset.h"
#include "engine/io/LoadContext.h"

namespace engine {

class GameObject;
class Scene;
class ObjectTreeLoader;

class Resources {
 public:
  explicit Resources(std::vector<std::string> roots);
  ~Resources();
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  const std::vector<std::string>& roots() const { return roots_; }

  // The template tree at path (an object-tree ".json"), or nullptr.
  GameObject* LoadTemplate(const std::string& path);
  // A settings asset (".json" with a "type") or a file read by a registered loader (".wav",
  // ".png", ...); Load<GameObject> is LoadTemplate. nullptr when missing, malformed or of
  // another type (the last two logged).
  template <class T>
  T* Load(const std::string& path) {
    if constexpr (std::is_same_v<T, GameObject>) {
      return LoadTemplate(path);
    } else {
      static_assert(std::is_base_of_v<Asset, T>, "Load<T>: T is GameObject or an Asset");
      Asset* a = LoadAsset(path);
      if (!a) return nullptr;
      if (T* t = dynamic_cast<T*>(a)) return t;
      ReportWrongType(path, *a, typeid(T));
      return nullptr;
    }
  }
  Asset* LoadAsset(const std::string& path);
  // True when some asset folder has path with any known extension.
  bool Exists(const std::string& path) const;
  // The line logged for each asset file that failed to load (or is drawn by a stand-in), in
  // order, each file once: a tool that must not pass off a damaged screen as a good one reads it.
  const std::vector<std::string>& failures() const { return failures_; }
  bool HasScene(const std::string& name) const;
  // Builds the objects of "Scenes/<name>" into scene (meant for a scene not loaded yet, as
  // SceneManager does). All or nothing: false (logged) on a load error, scene left untouched.
  bool LoadSceneInto(Scene& scene, const std::string& name);
  // Keeps an asset made by code (meshes, materials) for the World's lifetime; answers it
  // (nullptr for a null asset).
  template <class T>
  T* Adopt(std::unique_ptr<T> asset) {
    static_assert(std::is_base_of_v<Asset, T>, "Adopt<T>: T is an Asset");
    T* raw = asset.get();
    AdoptAsset(std::move(asset));
    return raw;
  }

  // Calls fn with the root of every template tree loaded so far (not the ones that failed).
  void ForEachTemplate(const std::function<void(GameObject&)>& fn) const;
  // Template paths asked for so far (failed ones included): grows when templates are loaded.
  size_t templatesAsked() const { return templates_.size(); }

  // The file for path with extension ext in the first folder that has it, or "".
  std::string FindFile(const std::string& path, const std::string& ext) const;
  // The asset path of a loaded template root or asset, or "" (made by code, or not ours).
  std::string PathOf(const Object& loaded) const;
  // The files this World read assets from: asset path with its extension ("Levels/Level2.json")
  // -> the file in its asset folder. Replays keep the contents' hashes of what a run read.
  const std::map<std::string, std::string>& filesRead() const { return filesRead_; }
  // Asset paths are relative, "/"-separated, without "." or ".." parts.
  static bool IsValidPath(const std::string& path);

 private:
  friend class ObjectTreeLoader;
  enum class Outcome { Loaded, Missing, Failed };
  // Logs line as an error and keeps it in failures().
  void Fail(const std::string& line);

  GameObject* LoadTemplateImpl(const std::string& path, Outcome& outcome);
  Asset* LoadAssetImpl(const std::string& path, Outcome& outcome);
  // The first folder's file for path with any known extension; ext receives the extension.
  std::string FindAnyFile(const std::string& path, std::string& ext) const;
  // Used by the loader: a template to instance (cycles and failures reported into ctx).
  GameObject* TemplateForInstance(const std::string& path, LoadContext& ctx, const std::string& jsonPath);
  // Used by the loader for AssetRef fields: the asset's id, or an empty id with error filled.
  ObjectId AssetForField(const std::string& path, const std::type_info& type, std::string& error);
  void AdoptAsset(std::unique_ptr<Asset> asset);
  void ReportWrongType(const std::string& path, const Asset& found, const std::type_info& wanted) const;

  std::vector<std::string> roots_;
  std::map<std::string, std::unique_ptr<GameObject>> templates_;  // null: failed to load
  std::map<std::string, std::unique_ptr<Asset>> assets_;          // null: failed to load
  std::vector<std::string> failures_;
  std::vector<std::unique_ptr<Asset>> adopted_;
  std::map<std::string, std::string> filesRead_;
  // Files being loaded, innermost last, with their roots once they exist.
  std::vector<std::string> loadingTemplates_;
  std::map<std::string, GameObject*> templatesInProgress_;
  std::map<std::string, Asset*> assetsInProgress_;
};

}  // namespace engine
