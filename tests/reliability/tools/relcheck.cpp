// gnx_relcheck DIR [--counts | --running] [--dates]: prints every problem
// found in a working folder's files (records not whole, line files
// unreadable or short; with --counts info counts that differ from the
// records, with --running counts that differ by more than the record being
// written; with --dates dates not in the format the info file, or a date
// conversion's progress file, names) and exits 1 when there is one. Temporary files of an interrupted rewrite are only
// counted: the file they were to replace is still whole.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/reliability/rel_support.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gnx_relcheck DIR [--counts | --running] [--dates]\n");
    return 2;
  }
  bool counts = false, running = false, dates = false;
  for (int i = 2; i < argc; ++i) {
    counts = counts || std::strcmp(argv[i], "--counts") == 0;
    running = running || std::strcmp(argv[i], "--running") == 0;
    dates = dates || std::strcmp(argv[i], "--dates") == 0;
  }
  int bad = 0, temps = 0;
  std::vector<std::string> problems = gnx::rel::folder_problems(argv[1], counts);
  if (running)
    for (std::string& p : gnx::rel::running_count_problems(argv[1])) problems.push_back(std::move(p));
  if (dates)
    for (std::string& p : gnx::rel::date_format_problems(argv[1])) problems.push_back(std::move(p));
  for (const std::string& p : problems) {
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
