// Registry: the process-wide table of component types, settings-asset types, callable methods
// (for authored callbacks such as button clicks) and asset loaders by file extension. Assets
// name types and methods by these registered names. Filled once at start-up: the engine's own
// types on first use, the game's by game::RegisterGameTypes().
#pragma once

#include <functional>
#include <memory>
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
  // Loads a file of this extension; answers null and fills error on failure.
  using AssetLoader = std::function<std::unique_ptr<Asset>(const std::string& filePath, std::string& error)>;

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
    methods_[typeName + "." + method] = [fn](Component& c, const CallArg&) {
      if (auto* t = dynamic_cast<T*>(&c)) (t->*fn)();
    };
  }
  template <class T, class A>
  void RegisterMethod(const std::string& typeName, const std::string& method, void (T::*fn)(A)) {
    methods_[typeName + "." + method] = [fn](Component& c, const CallArg& arg) {
      auto* t = dynamic_cast<T*>(&c);
      if (!t) return;
      using D = std::decay_t<A>;
      if constexpr (std::is_same_v<D, bool>) (t->*fn)(arg.b);
      else if constexpr (std::is_same_v<D, int>) (t->*fn)(arg.i);
      else if constexpr (std::is_same_v<D, float>) (t->*fn)(arg.kind == CallArg::Int ? static_cast<float>(arg.i) : arg.f);
      else if constexpr (std::is_same_v<D, std::string>) (t->*fn)(arg.s);
      else static_assert(sizeof(D) == 0, "unsupported callback argument type");
    };
  }
  void RegisterLoader(const std::string& extension, AssetLoader loader) { loaders_[extension] = std::move(loader); }

  std::unique_ptr<Component> CreateComponent(const std::string& name) const;
  std::unique_ptr<Asset> CreateAsset(const std::string& name) const;
  const MethodInvoker* FindMethod(const std::string& typeName, const std::string& method) const;
  const AssetLoader* FindLoader(const std::string& extension) const;
  bool HasComponent(const std::string& name) const { return components_.count(name) != 0; }
  bool HasAsset(const std::string& name) const { return assets_.count(name) != 0; }
  std::vector<std::string> Extensions() const;

 private:
  Registry();
  std::unordered_map<std::string, ComponentFactory> components_;
  std::unordered_map<std::string, AssetFactory> assets_;
  std::unordered_map<std::string, MethodInvoker> methods_;
  std::unordered_map<std::string, AssetLoader> loaders_;
};

// Each engine module registers its own types; Registry::Instance() calls all of them once.
void RegisterCoreTypes(Registry& r);
void RegisterPhysicsTypes(Registry& r);
void RegisterUiTypes(Registry& r);
void RegisterRenderTypes(Registry& r);
void RegisterAudioTypes(Registry& r);
void RegisterIoTypes(Registry& r);

}  // namespace engine
