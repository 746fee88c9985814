#include "engine/core/Object.h"

#include "engine/core/World.h"

namespace engine {

Object::Object() { id_ = World::Current().objects().Add(this); }

Object::Object(const Object&) : Object() {}

Object::~Object() {
  if (World* w = World::CurrentOrNull()) w->objects().Remove(id_);
}

ObjectTable::ObjectTable() { slots_.emplace_back(); }

ObjectId ObjectTable::Add(Object* obj) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
    // Every slot may come back free: room for all of them, so that freeing an object (an
    // effect destroyed after its seconds) never allocates.
    free_.reserve(slots_.capacity());
  }
  slots_[index].object = obj;
  ++live_;
  return {index, slots_[index].generation};
}

void ObjectTable::Remove(ObjectId id) {
  if (id.index == 0 || id.index >= slots_.size()) return;
  Slot& s = slots_[id.index];
  if (s.generation != id.generation) return;
  s.object = nullptr;
  ++s.generation;
  free_.push_back(id.index);
  --live_;
}

}  // namespace engine
