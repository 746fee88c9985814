// One fuzzer: libFuzzer's entry points around the target named by BLOBWAY_FUZZ_TARGET.
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzTargets.h"

namespace {
const fuzz::Target* target = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Prepare();
  target = fuzz::Find(BLOBWAY_FUZZ_TARGET);
  if (!target) {
    std::fprintf(stderr, "fuzz: no target named '%s'\n", BLOBWAY_FUZZ_TARGET);
    std::exit(2);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return target->run(data, size); }
