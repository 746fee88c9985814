// Asset: a loaded resource that is not an object tree (settings assets, audio clips, textures,
// materials, meshes). Resources owns every loaded asset; everything else holds Ref<T>.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {

class Asset : public Object {
 public:
  Asset() = default;
  Asset(const Asset& o) : Object(o), assetPath_(o.assetPath_) {}
  // Authored fields (settings assets list theirs like components do).
  virtual void Reflect(Reflector& r) { (void)r; }
  virtual const char* TypeName() const = 0;
  // Path under assets/ without extension ("" for assets made by code).
  const std::string& assetPath() const { return assetPath_; }
  void SetAssetPath(std::string p) { assetPath_ = std::move(p); }

 private:
  std::string assetPath_;
};

}  // namespace engine

// Declares TypeName for a concrete asset class.
#define ENGINE_ASSET(Type)                                \
 public:                                                  \
  const char* TypeName() const override { return #Type; } \
                                                          \
 private:
