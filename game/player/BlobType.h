// BlobType: the six body parts of the blob. The numbers are stable: they index the blob's
// per-part tables and name the parts in templates.
#pragma once

#include <cstdint>

#include "engine/core/Reflect.h"

enum class BlobType : int32_t {
  Head = 0,
  Body = 1,
  ArmLeft = 2,
  ArmRight = 3,
  LegLeft = 4,
  LegRight = 5,
};

ENGINE_ENUM_NAMES(BlobType, "Head", "Body", "ArmLeft", "ArmRight", "LegLeft", "LegRight")

// Number of body parts.
inline constexpr int BLOB_TYPE_COUNT = 6;
