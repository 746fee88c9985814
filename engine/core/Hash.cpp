/*
 * Folds bytes into a running hash, so hashing pieces in order equals hashing them joined.
 */
#include "engine/core/Hash.h"

namespace engine {

uint64_t Fnv1a64(const void* data, size_t size, uint64_t hash) {
  const auto* b = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) {
    hash ^= b[i];
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

}  // namespace engine
