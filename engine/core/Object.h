// Object: the base of everything a Ref<T> can point at (game objects, components, assets).
// Each live Object owns one slot of its World's object table; the slot's generation changes when
// the object dies, so handles to it read as none from then on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct ObjectId {
  uint32_t index = 0;  // 0 is never a live object
  uint32_t generation = 0;
  bool operator==(const ObjectId&) const = default;
  explicit operator bool() const { return index != 0; }
};

struct ObjectIdHash {
  size_t operator()(const ObjectId& id) const { return (static_cast<size_t>(id.generation) << 32) ^ id.index; }
};

class Object {
 public:
  Object();
  // A copy is a new object with its own identity.
  Object(const Object&);
  Object& operator=(const Object&) { return *this; }
  virtual ~Object();

  ObjectId Id() const { return id_; }

 private:
  ObjectId id_;
};

// The slots of every live Object of a World.
class ObjectTable {
 public:
  ObjectTable();
  ObjectId Add(Object* obj);
  void Remove(ObjectId id);
  // One more than the highest slot index handed out so far.
  size_t slotCount() const { return slots_.size(); }
  // The live object with this id, or nullptr.
  Object* Get(ObjectId id) const {
    if (id.index == 0 || id.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[id.index];
    return s.generation == id.generation ? s.object : nullptr;
  }

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  size_t live_ = 0;
};

}  // namespace engine
