/*
 * Turns asset paths into files, files into checked JSON documents, and those into template trees,
 * settings assets or scene objects. Parsed documents are shared by the whole process, while the
 * built objects belong to one Resources. A load first consults its cache, then the in-progress map
 * that lets a file refer back to itself, and only then the asset folders. Errors collect in a
 * LoadContext during a load and are logged once at its end, where a null cache entry marks the
 * failure. Scenes are not cached: their objects are built anew on each call and handed to the
 * Scene only after the whole file succeeded.
 */
#include "engine/io/Resources.h"

#include <sys/stat.h>

#include <exception>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/io/ContentCache.h"
#include "engine/io/FileRead.h"
#include "engine/io/JsonReader.h"
#include "engine/io/ObjectTreeLoader.h"
#include "engine/io/Registry.h"

namespace engine {
namespace {

using nlohmann::json;

// stat follows symbolic links, so a link to a file counts; a directory that happens to bear the
// name does not.
bool IsRegularFile(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string LastSegment(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A JSON asset file parsed and its format checked (older formats upgraded), as the process keeps
// it for later Worlds. upgradedUnder is Registry::upgradesChanged() when an upgrade rewrote the
// document, and 0 when it needed none.
struct CheckedDocument {
  std::shared_ptr<const json> doc;
  // 0 can stand for "no upgrade" because registering a single upgrade already makes the count 1.
  unsigned upgradedUnder = 0;
};

// Shared by successive Resources, so a new World can skip reading and parsing an unchanged file.
ContentCache<CheckedDocument>& CheckedDocuments() {
  static ContentCache<CheckedDocument> cache;
  return cache;
}

// Reads a JSON asset file, parses it and checks its format; on failure fills ctx (parse errors
// with line and column) and answers null. A file that is still the version of an earlier read
// gives the document made then, unless the upgrades it went through have changed since.
std::shared_ptr<const json> ReadCheckedDocument(const std::string& file, LoadContext& ctx) {
  // Example: a document upgraded under count 2 is reused while the count is 2 and read again once
  // a third upgrade makes it 3. One that needed no upgrade is reused under any count.
  const unsigned upgrades = Registry::Instance().upgradesChanged();
  if (std::shared_ptr<const CheckedDocument> kept = CheckedDocuments().FindUnchanged(file);
      kept && (kept->upgradedUnder == 0 || kept->upgradedUnder == upgrades))
    return kept->doc;
  std::string bytes;
  FileVersion version;
  const FileReadResult read = ReadFileCapped(file, MAX_ASSET_FILE_BYTES, bytes, &version);
  if (!read.ok) {
    ctx.Fail("", read.err ? "cannot be read" : "cannot be read (" + read.error + ")");
    return nullptr;
  }
  auto doc = std::make_shared<json>();
  // Only parse errors are turned into a message here; other exceptions, such as running out of
  // memory, reach the catch in the calling load method.
  try {
    *doc = json::parse(bytes);
  } catch (const json::parse_error& e) {
    std::string what = e.what();
    // Drop the library's "[json.exception.parse_error.101] " prefix.
    if (size_t cut = what.find("] "); what.rfind("[json.exception", 0) == 0 && cut != std::string::npos)
      what = what.substr(cut + 2);
    ctx.Fail("", "not valid JSON: " + what);
    return nullptr;
  }
  bool upgraded = false;
  // CheckFormat may rewrite *doc, so it has to run before the document is shared as const. Keep
  // comes after it, which means a file that fails to parse or check is not kept.
  if (!ObjectTreeLoader::CheckFormat(*doc, ctx, &upgraded)) return nullptr;
  CheckedDocuments().Keep(file, version,
                          std::make_shared<CheckedDocument>(CheckedDocument{doc, upgraded ? upgrades : 0}));
  return doc;
}

// What a JSON asset document is, for "expected ..., found ..." messages.
std::string KindOf(const json& doc) {
  if (doc.contains("scene") || doc.contains("objects")) return "a scene file";
  if (doc.contains("type")) return "a settings asset";
  return "an object tree";
}

}  // namespace

Resources::Resources(std::vector<std::string> roots) : roots_(std::move(roots)) {}

// Without these calls the members would go in reverse order of declaration, adopted_ and assets_
// before templates_.
Resources::~Resources() {
  // Templates first: their components may refer to assets (by id only, but in a clear order).
  templates_.clear();
  assets_.clear();
  adopted_.clear();
}

bool Resources::IsValidPath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  // A NUL would cut the name short when it is passed to stat as a C string, so a different file
  // would be tested.
  if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
  size_t start = 0;
  // Checks one part per round: "Levels/Level7" gives "Levels", then "Level7", where no further
  // slash ends the loop. "a//b" fails on its empty middle part and "a/../b" on "..".
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

// An invalid path and an absent file both give ""; callers that need to tell them apart call
// IsValidPath first.
std::string Resources::FindFile(const std::string& path, const std::string& ext) const {
  if (!IsValidPath(path)) return "";
  for (const std::string& root : roots_) {
    std::string candidate = root + "/" + path + ext;
    if (IsRegularFile(candidate)) return candidate;
  }
  return "";
}

std::string Resources::FindAnyFile(const std::string& path, std::string& ext) const {
  if (!IsValidPath(path)) return "";
  // ".json" is tried first within a folder, then the registered extensions in sorted order.
  std::vector<std::string> exts = {".json"};
  for (const std::string& e : Registry::Instance().Extensions())
    if (e != ".json") exts.push_back(e);
  // Folders are the outer loop, so an earlier folder wins whatever the extension: x.wav in the
  // first hides x.json in the second. ext is written only on success.
  for (const std::string& root : roots_) {
    for (const std::string& e : exts) {
      std::string candidate = root + "/" + path + e;
      if (IsRegularFile(candidate)) {
        ext = e;
        return candidate;
      }
    }
  }
  return "";
}

bool Resources::Exists(const std::string& path) const {
  std::string ext;
  return !FindAnyFile(path, ext).empty();
}

bool Resources::HasScene(const std::string& name) const { return !FindFile("Scenes/" + name, ".json").empty(); }

void Resources::AdoptAsset(std::unique_ptr<Asset> asset) {
  if (asset) adopted_.push_back(std::move(asset));
}

// fn may load further templates, since inserting into a map leaves its iterators valid; whether
// the new ones are visited depends on where their paths sort.
void Resources::ForEachTemplate(const std::function<void(GameObject&)>& fn) const {
  for (const auto& [path, root] : templates_)
    if (root) fn(*root);
}

// Assets carry their path, but a template is found by comparing root addresses, so a child inside
// a template tree gives "". Roots still being built are searched too.
std::string Resources::PathOf(const Object& loaded) const {
  if (auto* a = dynamic_cast<const Asset*>(&loaded)) {
    if (!a->assetPath().empty()) return a->assetPath();
  }
  for (auto& [path, root] : templates_)
    if (root.get() == &loaded) return path;
  for (auto& [path, root] : templatesInProgress_)
    if (root == &loaded) return path;
  return "";
}

// This is logged but not added to failures_, because the file itself loaded properly.
void Resources::ReportWrongType(const std::string& path, const Asset& found, const std::type_info& wanted) const {
  Log::Error("Resources: \"" + path + "\" is a " + found.TypeName() + ", expected a " + ShortTypeName(wanted));
}

GameObject* Resources::LoadTemplate(const std::string& path) {
  Outcome outcome;
  return LoadTemplateImpl(path, outcome);
}

void Resources::Fail(const std::string& line) {
  Log::Error(line);
  failures_.push_back(line);
}

Asset* Resources::LoadAsset(const std::string& path) {
  Outcome outcome;
  return LoadAssetImpl(path, outcome);
}

// Answers from the cache, then from the trees in progress, then from disk. Outcome starts as
// Failed, so each early return that sets nothing else reports a failure. A missing file is not
// cached and is looked for again on the next request.
GameObject* Resources::LoadTemplateImpl(const std::string& path, Outcome& outcome) {
  outcome = Outcome::Failed;
  if (!IsValidPath(path)) {
    Log::Error("Resources: invalid asset path \"" + path + "\" (relative, \"/\"-separated, no \".\" or \"..\")");
    return nullptr;
  }
  // A null entry is a remembered failure: it answers null without reading the file or logging
  // again.
  if (auto it = templates_.find(path); it != templates_.end()) {
    if (it->second) outcome = Outcome::Loaded;
    return it->second.get();
  }
  // An asset reference back to a file still being built (a template naming itself) gets its
  // root; instancing such a file is refused earlier as a cycle.
  if (auto it = templatesInProgress_.find(path); it != templatesInProgress_.end()) {
    outcome = Outcome::Loaded;
    return it->second;
  }
  // Only ".json" is searched, across all folders. If that finds nothing but another extension
  // does, the path exists with the wrong kind of content, which is an error and not a missing
  // asset.
  const std::string file = FindFile(path, ".json");
  if (file.empty()) {
    std::string ext;
    if (FindAnyFile(path, ext).empty()) {
      outcome = Outcome::Missing;
    } else {
      Fail(path + ext + ": expected an object tree (.json)");
      templates_[path] = nullptr;
    }
    return nullptr;
  }

  // Recorded before the read, so files that turn out malformed are listed as well.
  filesRead_[path + ".json"] = file;
  LoadContext ctx{path + ".json", ""};
  std::unique_ptr<GameObject> root;
  // Building can load other templates through this same method, so the stack shows
  // TemplateForInstance which files are still open.
  loadingTemplates_.push_back(path);
  try {
    if (std::shared_ptr<const json> read = ReadCheckedDocument(file, ctx)) {
      const json& doc = *read;
      if (KindOf(doc) != "an object tree") {
        ctx.Fail("", "expected an object tree, found " + KindOf(doc));
      } else {
        ObjectTreeLoader loader(*this, ctx);
        // The root is published as soon as it exists, so that references met during the rest of
        // the build can find it.
        loader.SetRootCreated([this, &path](GameObject& r) { templatesInProgress_[path] = &r; });
        root = loader.Build(doc, "", true, LastSegment(path));
        if (root) loader.Resolve({root.get()}, false);
      }
    }
  } catch (const std::exception& e) {
    ctx.Fail("", std::string("could not be loaded: ") + e.what());
  }
  // The catch above lets control arrive here after an exception too. A path left on the stack
  // would make later instances look like cycles, and the in-progress pointer would dangle once a
  // failed root is destroyed.
  loadingTemplates_.pop_back();
  templatesInProgress_.erase(path);
  // A root may exist although ctx failed; it is then destroyed on return and not kept half built.
  if (ctx.failed() || !root) {
    Fail(ctx.failed() ? ctx.error : ctx.file + ": could not be loaded");
    templates_[path] = nullptr;
    return nullptr;
  }
  GameObject* g = root.get();
  templates_[path] = std::move(root);
  outcome = Outcome::Loaded;
  return g;
}

GameObject* Resources::TemplateForInstance(const std::string& path, LoadContext& ctx, const std::string& jsonPath) {
  if (!IsValidPath(path)) {
    ctx.Fail(jsonPath, "invalid asset path \"" + path + "\"");
    return nullptr;
  }
  // This must come before LoadTemplateImpl, which would answer an open file with its unfinished
  // root. With A, B and C open, a request for B starts the chain at index 1 and reports "B -> C ->
  // B".
  for (size_t i = 0; i < loadingTemplates_.size(); ++i) {
    if (loadingTemplates_[i] != path) continue;
    std::string chain;
    for (size_t k = i; k < loadingTemplates_.size(); ++k) chain += loadingTemplates_[k] + " -> ";
    ctx.Fail(jsonPath, "template cycle: " + chain + path);
    return nullptr;
  }
  Outcome outcome;
  // A failure is passed on into ctx, so the file that wanted the instance fails as well.
  GameObject* g = LoadTemplateImpl(path, outcome);
  if (outcome == Outcome::Missing)
    ctx.Fail(jsonPath, "no template \"" + path + "\"");
  else if (!g)
    ctx.Fail(jsonPath, "template \"" + path + "\" failed to load");
  return g;
}

// Follows the same steps as LoadTemplateImpl, with its own cache and in-progress map, but accepts
// any known extension: JSON goes through Reflect, other files through their registered loader.
Asset* Resources::LoadAssetImpl(const std::string& path, Outcome& outcome) {
  outcome = Outcome::Failed;
  if (!IsValidPath(path)) {
    Log::Error("Resources: invalid asset path \"" + path + "\" (relative, \"/\"-separated, no \".\" or \"..\")");
    return nullptr;
  }
  if (auto it = assets_.find(path); it != assets_.end()) {
    if (it->second) outcome = Outcome::Loaded;
    return it->second.get();
  }
  if (auto it = assetsInProgress_.find(path); it != assetsInProgress_.end()) {
    outcome = Outcome::Loaded;
    return it->second;
  }
  std::string ext;
  const std::string file = FindAnyFile(path, ext);
  if (file.empty()) {
    outcome = Outcome::Missing;
    return nullptr;
  }

  filesRead_[path + ext] = file;
  LoadContext ctx{path + ext, ""};
  std::unique_ptr<Asset> asset;
  try {
    if (ext == ".json") {
      if (std::shared_ptr<const json> read = ReadCheckedDocument(file, ctx)) {
        const json& doc = *read;
        // type may be end() here. It is dereferenced only after KindOf has answered "a settings
        // asset", which requires the member, so that test has to stay first.
        auto type = doc.find("type");
        if (KindOf(doc) != "a settings asset") {
          ctx.Fail("", "expected a settings asset (with \"type\"), found " + KindOf(doc));
        } else if (!type->is_string()) {
          ctx.Fail("/type", "expected the asset's type name");
        } else if (!(asset = Registry::Instance().CreateAsset(type->get<std::string>()))) {
          ctx.Fail("/type", "unknown asset type \"" + type->get<std::string>() + "\"");
        } else {
          asset->SetAssetPath(path);
          // Entered before Reflect runs, because reading the fields can ask for this same path
          // again; the lookup above then answers this object instead of starting a second load.
          assetsInProgress_[path] = asset.get();
          JsonReader::Env env = ObjectTreeLoader::AssetEnv(*this);
          // Members handled by this method and CheckFormat, not fields of the asset itself.
          static constexpr const char* LOADER_MEMBERS[] = {"format", "type"};
          JsonReader reader(doc, "", asset->TypeName(), LOADER_MEMBERS, asset->Id(), ctx, env);
          asset->Reflect(reader);
          reader.Finish();
          assetsInProgress_.erase(path);
        }
      }
    } else if (const Registry::AssetLoader* loader = Registry::Instance().FindLoader(ext)) {
      std::string error;
      asset = (*loader)(file, error);
      if (!asset) {
        ctx.Fail("", error.empty() ? "could not be loaded" : error);
      } else {
        asset->SetAssetPath(path);
        if (!error.empty()) Fail(ctx.file + ": " + error);  // a stand-in for a damaged file
      }
    }
  } catch (const std::exception& e) {
    ctx.Fail("", std::string("could not be loaded: ") + e.what());
  }
  // Needed again for the case where Reflect threw and skipped the erase above; erasing an absent
  // key does nothing.
  assetsInProgress_.erase(path);
  if (ctx.failed() || !asset) {
    Fail(ctx.failed() ? ctx.error : ctx.file + ": no loader for this kind of file");
    assets_[path] = nullptr;
    return nullptr;
  }
  Asset* a = asset.get();
  assets_[path] = std::move(asset);
  outcome = Outcome::Loaded;
  return a;
}

// The field's type picks the cache: GameObject means a template, everything else an asset. A class
// derived from the wanted type is refused, unlike in Load<T>, which accepts it through
// dynamic_cast.
ObjectId Resources::AssetForField(const std::string& path, const std::type_info& type, std::string& error) {
  if (!IsValidPath(path)) {
    error = "invalid asset path \"" + path + "\"";
    return {};
  }
  Outcome outcome;
  if (type == typeid(GameObject)) {
    GameObject* g = LoadTemplateImpl(path, outcome);
    if (g) return g->Id();
    error = outcome == Outcome::Missing ? "no template \"" + path + "\"" : "template \"" + path + "\" failed to load";
    return {};
  }
  Asset* a = LoadAssetImpl(path, outcome);
  if (!a) {
    error = outcome == Outcome::Missing ? "no asset \"" + path + "\"" : "asset \"" + path + "\" failed to load";
    return {};
  }
  // The reference is read back with a static cast, so the type must be exact (or the base).
  if (typeid(*a) != type && type != typeid(Asset) && type != typeid(Object)) {
    error = "\"" + path + "\" is a " + a->TypeName() + ", expected a " + ShortTypeName(type);
    return {};
  }
  return a->Id();
}

bool Resources::LoadSceneInto(Scene& scene, const std::string& name) {
  const std::string path = "Scenes/" + name;
  const std::string file = FindFile(path, ".json");
  if (file.empty()) {
    Fail("Resources: no scene asset " + path + ".json");
    return false;
  }
  filesRead_[path + ".json"] = file;
  LoadContext ctx{path + ".json", ""};
  std::vector<std::unique_ptr<GameObject>> objects;
  try {
    if (std::shared_ptr<const json> read = ReadCheckedDocument(file, ctx)) {
      const json& doc = *read;
      // Unknown members are refused first, and the empty branch below then skips the other checks.
      for (auto& [key, value] : doc.items())
        if (key != "format" && key != "scene" && key != "objects")
          ctx.Fail(JsonPathJoin("", key), "unknown member \"" + key + "\" (expected format, scene, objects)");
      auto sceneName = doc.find("scene");
      auto list = doc.find("objects");
      if (ctx.failed()) {
      } else if (sceneName == doc.end() || !sceneName->is_string() || sceneName->get<std::string>() != name) {
        ctx.Fail("/scene", "expected the scene's name \"" + name + "\"");
      } else if (list == doc.end() || !list->is_array()) {
        ctx.Fail("/objects", "expected an array of objects");
      } else {
        ObjectTreeLoader loader(*this, ctx);
        // Stops at the first object that fails. Resolve runs once over all the roots, after the
        // last has been built, so the whole scene exists by then.
        for (size_t i = 0; i < list->size() && !ctx.failed(); ++i) {
          auto obj = loader.Build((*list)[i], JsonPathJoin("/objects", i), false, "GameObject");
          if (obj) objects.push_back(std::move(obj));
        }
        std::vector<GameObject*> roots;
        for (auto& o : objects) roots.push_back(o.get());
        if (!ctx.failed()) loader.Resolve(roots, true);
      }
    }
  } catch (const std::exception& e) {
    ctx.Fail("", std::string("could not be loaded: ") + e.what());
  }
  // On failure the objects built so far die with the local vector; scene is first touched in the
  // loop after this check.
  if (ctx.failed()) {
    Fail(ctx.error);
    return false;
  }
  for (auto& o : objects) scene.AddRoot(std::move(o));
  return true;
}

}  // namespace engine
