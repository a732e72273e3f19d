// gnxinit DIR: makes a working folder (the program disk) for the programs.
// gnxinit --sample DIR: the same, with a small sample family in it.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "dbfiles/sample_family.h"
#include "framework/runtime/clock.h"
#include "framework/runtime/error.h"
#include "framework/runtime/host_files.h"
#include "framework/workfolder.h"

int main(int argc, char** argv) {
  bool sample = false;
  const char* dir = nullptr;
  bool bad = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--sample") == 0)
      sample = true;
    else if (argv[i][0] == '-')  // an option it does not know is no folder name
      bad = true;
    else if (!dir)
      dir = argv[i];
    else
      bad = true;
  }
  if (!dir || bad) {
    std::fprintf(stderr, "usage: gnxinit [--sample] DIR\n");
    return 2;
  }
  try {
    gnx::SystemClock clock;
    const std::string today = clock.today(), now = clock.time_now();
    auto written = gnx::make_working_folder(dir, today, now);
    for (auto& w : written) std::printf("wrote %s/%s\n", dir, w.c_str());
    if (sample) {
      const std::filesystem::path d(dir);
      if (gnx::host_file_exists(d / "FAMILY.PED") || gnx::host_file_exists(d / "FAMILY.TXT")) {
        std::printf("sample family not written: %s already holds FAMILY data files\n", dir);
      } else {
        gnx::write_sample_family(d, today, now);
        for (const char* n : {"FAMILY.PED", "FAMILY.GRP", "FAMILY.ADR", "FAMILY.TXT", "FAMILY.DBI"})
          std::printf("wrote %s/%s\n", dir, n);
      }
    }
  } catch (const gnx::BasicError& e) {
    std::fprintf(stderr, "gnxinit: cannot write into %s: run-time error %d\n", dir, e.number);
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gnxinit: %s\n", e.what());
    return 1;
  }
  return 0;
}
