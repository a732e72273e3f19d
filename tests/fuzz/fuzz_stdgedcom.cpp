// libFuzzer target: see gnx::fuzz::standard_gedcom in entries/fuzz_entries.h.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/entries/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem = gnx::fuzz::standard_gedcom(data, size);
  // libFuzzer saves an input when the process aborts, so a returned problem has to end the run,
  // after its message.
  if (!problem.empty()) {
    std::fprintf(stderr, "fault: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
