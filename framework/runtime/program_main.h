// The common main() of every program: the real terminal (or, for benchmarks
// and scripted runs, a headless console), the system clock, the working
// folder, and the start of the next program when this one ends.
#pragma once
#include <functional>

#include "framework/runtime/runtime.h"

namespace gnx {

// Runs `body` with a Runtime on the current folder. When the body ends by
// starting another program, the terminal is restored and that program
// replaces this one (execv).
//
// Options for scripted runs (benchmarks, storms): --keys=SCRIPT or
// --keys-file=FILE run headless from a key script; the program then ends
// instead of starting the next one, printing "NEXT <name>" on standard
// output, and --dump prints the final screen.
int program_main(int argc, char** argv, const std::function<void(Runtime&)>& body);

}  // namespace gnx
