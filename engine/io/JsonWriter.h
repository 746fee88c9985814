// JsonWriter: the Reflector that writes authored fields as JSON in the form the loader reads
// (Euler degrees for rotations, names for enumerations, object paths and asset paths for
// references). DumpObjectTree writes a whole tree as an object-tree asset; loading the result
// gives the same tree. Both only read the objects.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/ValueReflector.h"
#include "engine/io/PersistentCalls.h"

namespace engine {

class GameObject;

class JsonWriter final : public ValueReflector, public PersistentCallsVisitor {
 public:
  // The path to write for a referenced object of the tree, or nullopt (written as null).
  using ObjectPath = std::function<std::optional<std::string>(const GameObject&)>;
  // Fields are added to object (a JSON object).
  JsonWriter(nlohmann::json& object, ObjectPath objectPath);

  void OnValue(const char* name, ValueRef v) override;
  void Enum(const char* name, int& v, const EnumNames& names) override;
  void Reference(const char* name, ObjectId& id, RefTypeCheck check, const std::type_info& type) override;
  void AssetReference(const char* name, ObjectId& id, const std::type_info& type) override;
  size_t BeginArray(const char* name, size_t currentSize) override;
  void EndArray() override;
  void BeginRecord(const char* name) override;
  void EndRecord() override;
  void Calls(const char* name, PersistentCalls& calls) override;

  // The shortest decimal that reads back as the same float (0.1f is written 0.1).
  static double Tidy(float v);
  static nlohmann::json Vector(const float* v, size_t n);

 private:
  void Put(const char* name, nlohmann::json value);
  nlohmann::json ReferencePath(ObjectId id) const;

  ObjectPath objectPath_;
  std::vector<nlohmann::json*> stack_;
};

// The tree under root as an object-tree asset ("format", name, active, tag, layer, transform,
// components, children). References inside the tree are written as paths from root ("." is
// root); references leaving the tree are written as null; asset references as asset paths.
nlohmann::json DumpObjectTree(const GameObject& root);

}  // namespace engine
