/*
 * Turns the command line into one of two runs of `body`. With a key script it runs on a headless
 * console and reports the outcome on standard output; otherwise it runs on the terminal and may
 * hand over to a next program. Both runs build the console and clock before the Runtime, which
 * keeps references to them.
 */
#include "framework/runtime/program_main.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "framework/runtime/headless_console.h"
#include "framework/runtime/terminal_console.h"

namespace gnx {

namespace {

// The link names the running binary itself; argv[0], made absolute against the current folder,
// serves only when the link can't be read.
fs::path own_folder(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  return exe.parent_path();
}

// Gives 0 when the body returns or throws ProgramExit, and 3 when the script runs out; the dump
// follows in each case.
int run_headless(const std::string& script, bool dump, const char* argv0, const std::function<void(Runtime&)>& body) {
  HeadlessConsole console(script);
  SystemClock clock;
  fs::path work = fs::current_path();
  Runtime rt(console, clock, work, DeviceMap::load(work));
  rt.set_program_dirs({own_folder(argv0)});
  int rc = 0;
  try {
    body(rt);
  } catch (const ProgramExit& e) {
    if (!e.name.empty()) std::printf("NEXT %s\n", e.name.c_str());
  } catch (const ScriptExhausted&) {
    std::printf("KEYS USED UP\n");
    rc = 3;
  }
  if (dump) {
    for (int r = 1; r <= ScreenModel::kRows; ++r) {
      // A row is always 80 characters, so "AB" and 78 blanks prints as "AB" and a blank row as an
      // empty line.
      std::string row = console.screen().row_text(r);
      while (!row.empty() && row.back() == ' ') row.pop_back();
      std::printf("%s\n", row.c_str());
    }
  }
  return rc;
}

}  // namespace

int program_main(int argc, char** argv, const std::function<void(Runtime&)>& body) {
  ignore_broken_pipes();
  std::string script;
  bool headless = false, dump = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--keys=", 0) == 0) {
      script = a.substr(7);
      // Kept apart from the script's text, so an empty script still runs headless.
      headless = true;
    } else if (a.rfind("--keys-file=", 0) == 0) {
      std::ifstream in(a.substr(12), std::ios::binary);
      if (!in) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], a.substr(12).c_str());
        return 2;
      }
      std::stringstream ss;
      ss << in.rdbuf();
      script = ss.str();
      headless = true;
    } else if (a == "--dump") {
      dump = true;
    } else {
      std::fprintf(stderr, "%s: unknown option %s\n", argv[0], a.c_str());
      return 2;
    }
  }
  if (headless) return run_headless(script, dump, argv[0], body);

  ProgramExit next;
  // Declared outside the block because it must outlive the console and Runtime, which are
  // destroyed before the exec.
  std::string typed_ahead;
  {
    std::unique_ptr<TerminalConsole> console;
    try {
      console = std::make_unique<TerminalConsole>();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
      return 1;
    }
    SystemClock clock;
    fs::path work = fs::current_path();
    Runtime rt(*console, clock, work, DeviceMap::load(work));
    rt.set_program_dirs({own_folder(argv[0])});
    try {
      body(rt);
    } catch (const ProgramExit& e) {
      next = e;
      // What was typed and not used is for the program started next.
      if (!next.program.empty()) typed_ahead = console->keys_for_next(rt.take_unread_keys());
    }
    // Closing can wait for a printer and show a message, so it comes before the terminal is
    // restored.
    rt.close_all();
    console->restore();
  }
  if (next.program.empty()) return 0;
  if (!typed_ahead.empty()) setenv(TerminalConsole::kTypeaheadVariable, typed_ahead.c_str(), 1);
  exec_program(next);
  std::fprintf(stderr, "%s: cannot start %s: %s\n", argv[0], next.program.c_str(), std::strerror(errno));
  return 1;
}

}  // namespace gnx
