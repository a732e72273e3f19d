// Program chaining: a program ends and names the next one, which main()
// starts by exec once the terminal is restored. Keys typed ahead go with it
// (program_main.cpp).
#include <unistd.h>

#include "framework/runtime/runtime.h"

namespace gnx {

// A name with a path is looked for in that folder alone; a bare name in the working folder first,
// then in the program folders in order. Names compare in upper case, and a match has to be a
// regular, executable file. A folder that cannot be opened is passed over.
fs::path Runtime::find_program(std::string_view name) const {
  std::string_view base = name;
  std::vector<fs::path> dirs;
  size_t cut = name.find_last_of("\\/:");
  if (cut != std::string_view::npos) {
    std::string_view prefix = name.substr(0, cut + 1);
    base = name.substr(cut + 1);
    dos_path::DosName d = dos_path::split_dos(prefix);
    fs::path root = dos_path::drive_root(devices_, d.drive);
    dirs.push_back(dos_path::resolve_parts(root, d, true));
  } else {
    dirs.push_back(workdir_);
    for (auto& d : program_dirs_) dirs.push_back(d);
  }
  if (!valid_dos_component(base)) raise_error(kErrBadFileName);
  std::string want = dos_upper(base);
  for (auto& dir : dirs) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
      if (dos_upper(it->path().filename().string()) != want) continue;
      if (fs::is_regular_file(it->path(), ec) && ::access(it->path().c_str(), X_OK) == 0) return it->path();
    }
  }
  raise_error(kErrFileNotFound);
}

void Runtime::run_module(std::string_view name) {
  maybe_fail(FaultKind::kChain);
  // Searching comes before close_all, so a program that is not found raises its error while the
  // files are still open.
  fs::path p = find_program(name);
  close_all();
  std::string n(name);
  throw ProgramExit{p.string(), n};
}

void Runtime::end_program() {
  close_all();
  throw ProgramExit{};
}

// Soft queue characters go ahead of the held keys. Both queues are left empty.
std::deque<Key> Runtime::take_unread_keys() {
  std::deque<Key> keys;
  for (char c : soft_queue_) keys.emplace_back(1, c);
  soft_queue_.clear();
  for (Key& k : held_keys_) keys.push_back(std::move(k));
  held_keys_.clear();
  return keys;
}

// An empty program name means a plain end. execv returns only when it fails, and control then goes
// back to the caller.
void exec_program(const ProgramExit& exit) {
  if (exit.program.empty()) return;
  std::vector<char*> argv{const_cast<char*>(exit.program.c_str()), nullptr};
  ::execv(exit.program.c_str(), argv.data());
}

}  // namespace gnx
