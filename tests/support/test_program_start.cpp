// Compiled into every test program: what a program does once at its start
// (program_main), done before the tests run.
#include "framework/runtime/runtime.h"

namespace {

const bool kPipesIgnored = (gnx::ignore_broken_pipes(), true);

}  // namespace
