#include "app/heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace app {

void KeepHeapForReuse() {
#if defined(__GLIBC__)
  // Free memory at the top of the heap stays (up to 1 GB), and blocks up to the largest size
  // the allocator allows come from the heap rather than from maps of their own, which are
  // returned at every free.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
}

}  // namespace app
