// gnxdump [--as KIND] [--record N] FILE...: prints any file of the system
// field by field as text. The kind comes from the extension (.PED, .GRP,
// .ADR, .TXT, .ARR; anything else is a line file) unless --as names one of
// ped, grp, adr, txt, arr, lines.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dbfiles/file_dump.h"

namespace {
int usage() {
  std::fprintf(stderr, "usage: gnxdump [--as ped|grp|adr|txt|arr|lines] [--record N] FILE...\n");
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  std::optional<gnx::DumpKind> kind;
  std::optional<long> record;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--as") == 0 && i + 1 < argc) {
      kind = gnx::dump_kind_named(argv[++i]);
      if (!kind) return usage();
    } else if (std::strcmp(argv[i], "--record") == 0 && i + 1 < argc) {
      char* end = nullptr;
      record = std::strtol(argv[++i], &end, 10);
      if (!end || *end) return usage();
    } else if (argv[i][0] == '-' && argv[i][1] == '-') {
      return usage();
    } else {
      files.emplace_back(argv[i]);
    }
  }
  if (files.empty()) return usage();
  int rc = 0;
  for (const std::string& f : files) {
    std::ifstream in(f, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "gnxdump: cannot read %s\n", f.c_str());
      rc = 1;
      continue;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string out = gnx::dump_bytes(f, ss.str(), kind.value_or(gnx::dump_kind_for(f)), record);
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  return rc;
}
