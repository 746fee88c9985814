/*
 * Answers lookups of factories, method invokers, loaders and format upgrades from hash maps keyed
 * by name, extension or version. The constructor fills them with the engine's types before
 * Instance() hands the table out, and a lookup without an entry answers null or None.
 */
#include "engine/io/Registry.h"

#include <algorithm>

namespace engine {

Registry& Registry::Instance() {
  static Registry registry;
  return registry;
}

// Each function gets *this because the static in Instance() is still being constructed here;
// calling Instance() from one of them would re-enter that initialisation, which is undefined.
Registry::Registry() {
  RegisterCoreTypes(*this);
  RegisterPhysicsTypes(*this);
  RegisterUiTypes(*this);
  RegisterRenderTypes(*this);
  RegisterAudioTypes(*this);
  RegisterIoTypes(*this);
}

std::unique_ptr<Component> Registry::CreateComponent(const std::string& name) const {
  auto it = components_.find(name);
  return it == components_.end() ? nullptr : it->second();
}

std::unique_ptr<Asset> Registry::CreateAsset(const std::string& name) const {
  auto it = assets_.find(name);
  return it == assets_.end() ? nullptr : it->second();
}

const Registry::MethodInvoker* Registry::FindMethod(const std::string& typeName, const std::string& method) const {
  auto it = methods_.find(typeName + "." + method);
  // The address outlives later registrations: unordered_map does not move its elements when it
  // rehashes.
  return it == methods_.end() ? nullptr : &it->second.invoke;
}

CallArg::Kind Registry::MethodArgKind(const std::string& typeName, const std::string& method) const {
  auto it = methods_.find(typeName + "." + method);
  return it == methods_.end() ? CallArg::None : it->second.arg;
}

const Registry::FormatUpgrade* Registry::FindFormatUpgrade(int fromVersion) const {
  auto it = upgrades_.find(fromVersion);
  return it == upgrades_.end() ? nullptr : &it->second;
}

const Registry::AssetLoader* Registry::FindLoader(const std::string& extension) const {
  auto it = loaders_.find(extension);
  return it == loaders_.end() ? nullptr : &it->second;
}

std::vector<std::string> Registry::Extensions() const {
  std::vector<std::string> out;
  for (auto& [ext, loader] : loaders_) out.push_back(ext);
  std::sort(out.begin(), out.end());  // a stable search order whatever the registration order
  return out;
}

}  // namespace engine
