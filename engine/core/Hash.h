// Fnv1a64: a fast, stable 64-bit hash of bytes (FNV-1a). Used where stored files must notice
// that what they were made from changed (replays, the baked glyph atlas); not for security.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// FNV-1a 64 of size bytes at data, continuing from hash.
uint64_t Fnv1a64(const void* data, size_t size, uint64_t hash = 0xcbf29ce484222325ULL);

}  // namespace engine
