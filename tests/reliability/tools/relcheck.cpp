// gnx_relcheck DIR [--counts]: prints every problem found in a working
// folder's files (records not whole, line files unreadable or short, with
// --counts info counts that differ from the records) and exits 1 when there
// is one. Temporary files of an interrupted rewrite are only counted: the
// file they were to replace is still whole.
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/reliability/rel_support.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gnx_relcheck DIR [--counts]\n");
    return 2;
  }
  const bool counts = argc > 2 && std::strcmp(argv[2], "--counts") == 0;
  int bad = 0, temps = 0;
  for (const std::string& p : gnx::rel::folder_problems(argv[1], counts)) {
    if (p.find("temporary file left behind") != std::string::npos) {
      ++temps;
      continue;
    }
    std::printf("%s\n", p.c_str());
    ++bad;
  }
  std::printf("checked %s: %d problems, %d temporary files\n", argv[1], bad, temps);
  return bad ? 1 : 0;
}
