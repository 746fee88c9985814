// Registry: the process-wide table of component types, settings-asset types, callable methods
// (for authored callbacks such as button clicks) and asset loaders by file extension. Assets
// name types and methods by these registered names. Filled once at start-up: the engine's own
// types on first use, the game's by game::RegisterGameTypes().
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/io/Asset.h"

namespace engine {

// Argument of an authored callback: none, or one value given in the asset.
struct CallArg {
  enum Kind { None, Bool, Int, Float, String, Object } kind = None;
  bool b = false;
  int i = 0;
  float f = 0;
  std::string s;
  ObjectId object;
};

class Registry {
 public:
  static Registry& Instance();

  using ComponentFactory = std::function<std::unique_ptr<Component>()>;
  using AssetFactory = std::function<std::unique_ptr<Asset>()>;
  // Calls a method on target (a component of the method's class) with an authored argument.
  using MethodInvoker = std::function<void(Component& target, const CallArg& arg)>;
  // Loads a file of this extension; answers null and fills error on failure. A loader that can
  // stand in for a damaged file (an image drawn as a plain colour) answers the stand-in and
  // fills error too: the file is reported as failed and the stand-in is used.
  using AssetLoader = std::function<std::unique_ptr<Asset>(const std::string& filePath, std::string& error)>;
  // Rewrites a JSON asset of format version n into version n + 1 in place; false (with error
  // filled) when the file cannot be upgraded.
  using FormatUpgrade = std::function<bool(nlohmann::json& document, std::string& error)>;

  template <class T>
  void RegisterComponent(const std::string& name) {
    components_[name] = [] { return std::make_unique<T>(); };
  }
  template <class T>
  void RegisterAsset(const std::string& name) {
    assets_[name] = [] { return std::make_unique<T>(); };
  }
  // Registers "Type.Method" for a method taking nothing, or one bool/int/float/string.
  template <class T>
  void RegisterMethod(const std::string& typeName, const std::string& method, void (T::*fn)()) {
    methods_[typeName + "." + method] = {[fn](Component& c, const CallArg&) {
                                           if (auto* t = dynamic_cast<T*>(&c)) (t->*fn)();
                                         },
                                         CallArg::None};
  }
  template <class T, class A>
  void RegisterMethod(const std::string& typeName, const std::string& method, void (T::*fn)(A)) {
    using D = std::decay_t<A>;
    CallArg::Kind kind;
    if constexpr (std::is_same_v<D, bool>)
      kind = CallArg::Bool;
    else if constexpr (std::is_same_v<D, int>)
      kind = CallArg::Int;
    else if constexpr (std::is_same_v<D, float>)
      kind = CallArg::Float;
    else if constexpr (std::is_same_v<D, std::string>)
      kind = CallArg::String;
    else
      static_assert(sizeof(D) == 0, "unsupported callback argument type");
    methods_[typeName + "." + method] = {[fn](Component& c, const CallArg& arg) {
                                           auto* t = dynamic_cast<T*>(&c);
                                           if (!t) return;
                                           if constexpr (std::is_same_v<D, bool>)
                                             (t->*fn)(arg.b);
                                           else if constexpr (std::is_same_v<D, int>)
                                             (t->*fn)(arg.i);
                                           else if constexpr (std::is_same_v<D, float>)
                                             (t->*fn)(arg.kind == CallArg::Int ? static_cast<float>(arg.i) : arg.f);
                                           else
                                             (t->*fn)(arg.s);
                                         },
                                         kind};
  }
  // extension with its dot (".wav").
  void RegisterLoader(const std::string& extension, AssetLoader loader) { loaders_[extension] = std::move(loader); }
  // Upgrades JSON assets from format version fromVersion to fromVersion + 1.
  void RegisterFormatUpgrade(int fromVersion, FormatUpgrade upgrade) {
    upgrades_[fromVersion] = std::move(upgrade);
    ++upgradesChanged_;
  }
  // Counts the upgrades registered so far: a document upgraded under another count may read
  // differently now (kept upgraded documents are made again).
  unsigned upgradesChanged() const { return upgradesChanged_; }

  std::unique_ptr<Component> CreateComponent(const std::string& name) const;
  std::unique_ptr<Asset> CreateAsset(const std::string& name) const;
  const MethodInvoker* FindMethod(const std::string& typeName, const std::string& method) const;
  // The argument a registered method takes (None also when there is no such method).
  CallArg::Kind MethodArgKind(const std::string& typeName, const std::string& method) const;
  const FormatUpgrade* FindFormatUpgrade(int fromVersion) const;
  const AssetLoader* FindLoader(const std::string& extension) const;
  bool HasComponent(const std::string& name) const { return components_.count(name) != 0; }
  bool HasAsset(const std::string& name) const { return assets_.count(name) != 0; }
  std::vector<std::string> Extensions() const;

 private:
  Registry();
  std::unordered_map<std::string, ComponentFactory> components_;
  std::unordered_map<std::string, AssetFactory> assets_;
  struct Method {
    MethodInvoker invoke;
    CallArg::Kind arg = CallArg::None;
  };
  std::unordered_map<std::string, Method> methods_;
  std::unordered_map<std::string, AssetLoader> loaders_;
  std::unordered_map<int, FormatUpgrade> upgrades_;
  unsigned upgradesChanged_ = 0;
};

// Each engine module registers its own types; Registry::Instance() calls all of them once.
void RegisterCoreTypes(Registry& r);
void RegisterPhysicsTypes(Registry& r);
void RegisterUiTypes(Registry& r);
void RegisterRenderTypes(Registry& r);
void RegisterAudioTypes(Registry& r);
void RegisterIoTypes(Registry& r);

}  // namespace engine
