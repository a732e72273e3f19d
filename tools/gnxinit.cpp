// gnxinit DIR: makes a working folder (the program disk) for the programs.
// gnxinit --sample DIR: the same, with a small sample family in it.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "framework/runtime/runtime.h"
#include "framework/workfolder.h"

int main(int argc, char** argv) {
  bool sample = false;
  const char* dir = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--sample") == 0)
      sample = true;
    else if (!dir)
      dir = argv[i];
    else
      dir = nullptr, i = argc;
  }
  if (!dir) {
    std::fprintf(stderr, "usage: gnxinit [--sample] DIR\n");
    return 2;
  }
  try {
    gnx::SystemClock clock;
    auto written = gnx::make_working_folder(dir, clock.today(), clock.time_now());
    for (auto& w : written) std::printf("wrote %s/%s\n", dir, w.c_str());
    if (sample) {
      std::fprintf(stderr, "gnxinit: the sample family is not available in this build\n");
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gnxinit: %s\n", e.what());
    return 1;
  }
  return 0;
}
