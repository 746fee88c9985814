// RefAccess: write access to a Ref's id for the reflection visitors, which load and copy
// references by id (Field in Reflect.h). Game code assigns targets instead; this header is the
// engine's own (the layers test keeps it there).
#pragma once

#include "engine/core/Ref.h"

namespace engine::internal {

struct RefAccess {
  template <class T>
  static ObjectId& Id(Ref<T>& ref) {
    return ref.id_;
  }
};

}  // namespace engine::internal
