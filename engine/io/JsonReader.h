// JsonReader: the Reflector that reads one JSON object into the authored fields of a component,
// a settings asset or an override. Fields absent from the JSON keep their values; a member no
// field reads and a value of the wrong type are load errors naming the JSON path. References to
// objects are handed out as PendingRef (resolved once the whole tree exists); references to
// assets are loaded at once through the environment. Lives for one Reflect call.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/ValueReflector.h"
#include "engine/io/LoadContext.h"
#include "engine/io/PersistentCalls.h"

namespace engine {

// An authored object path waiting for its tree to be complete.
struct PendingRef {
  ObjectId owner;         // the component (or asset) holding the field
  std::string fieldPath;  // where the field sits in owner's fields: "target", "onClick/0/target"
  std::string path;       // the authored object path
  std::string jsonPath;   // for messages
};

// The fieldPath of part inside base ("" is the owner's top level). The reader and the pass that
// resolves PendingRefs must build these alike.
std::string FieldPathJoin(const std::string& base, const std::string& part);

class JsonReader final : public ValueReflector, public PersistentCallsVisitor {
 public:
  struct Env {
    // Takes a reference to resolve later; empty: references to objects are refused here.
    std::function<void(PendingRef)> addReference;
    // Loads the asset an AssetRef field names; answers its id or an empty id with error filled.
    std::function<ObjectId(const std::string& path, const std::type_info& type, std::string& error)> loadAsset;
  };

  // object sits at jsonPath in ctx.file; what names it in messages ("Mover"); reserved members
  // belong to the caller ("type", "enabled") and are not fields (the names must outlive the
  // reader); owner holds the fields.
  JsonReader(const nlohmann::json& object, std::string jsonPath, std::string what,
             std::span<const char* const> reserved, ObjectId owner, LoadContext& ctx, const Env& env);
  // Call after Reflect: reports the first member that no field read. False when loading failed.
  bool Finish();

  void OnValue(const char* name, ValueRef v) override;
  void Enum(const char* name, int& v, const EnumNames& names) override;
  void Reference(const char* name, ObjectId& id, RefTypeCheck check, const std::type_info& type) override;
  void AssetReference(const char* name, ObjectId& id, const std::type_info& type) override;
  size_t BeginArray(const char* name, size_t currentSize) override;
  void EndArray() override;
  void BeginRecord(const char* name) override;
  void EndRecord() override;
  bool Has(const char* name) override;
  void Calls(const char* name, PersistentCalls& calls) override;

  // Shared conversions (also used for object and transform members). False: wrong type.
  static bool ReadInt(const nlohmann::json& v, int& out);
  static bool ReadVec(const nlohmann::json& v, float* out, size_t n);

 private:
  struct Frame {
    const nlohmann::json* node = nullptr;  // null: nothing to read (absent, or after an error)
    std::string jsonPath;
    std::string fieldPath;
    size_t next = 0;  // arrays: next element to hand out
    std::vector<std::string> consumed;
  };
  // The value met for the next field and where it sits. Its paths are worked out only when a
  // message, a reference or a nested array or record needs them: most fields need neither.
  struct Found {
    const nlohmann::json* value = nullptr;  // null when absent
    size_t frame = 0;                       // in frames_
    const char* name = nullptr;             // the member's name; null for an array element
    size_t index = 0;                       // the array element's position
  };
  // The value for the next field (named in objects, by position in arrays).
  Found Next(const char* name);
  std::string JsonPathOf(const Found& found) const;
  std::string FieldPathOf(const Found& found) const;
  void CheckUnknown(const Frame& f, std::span<const char* const> reserved);
  void Push(const nlohmann::json* node, std::string jsonPath, std::string fieldPath);

  LoadContext& ctx_;
  const Env& env_;
  std::string what_;
  std::span<const char* const> reserved_;
  ObjectId owner_;
  std::vector<Frame> frames_;
};

}  // namespace engine
