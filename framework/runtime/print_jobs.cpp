// The print jobs of a program: which channels stand for a printer, and
// where each job's output went (for the note on row 25 after the job).
#include "framework/runtime/open_file.h"

namespace gnx {

bool Runtime::is_text_printer(int fileno) const {
  auto it = files_.find(fileno);
  return it != files_.end() && it->second->text_form;
}

void Runtime::mark_print_file(int fileno, bool text_form, std::string shown_name) {
  OpenFile& f = file(fileno);
  f.text_form = text_form;
  f.print_target = true;
  f.shown_name = std::move(shown_name);
}

void Runtime::note_print_job(OpenFile& f) {
  if (!f.print_target || !f.job_output) return;
  f.job_output = false;
  finished_jobs_.push_back({!f.command.empty(), f.shown_name});
}

std::vector<Runtime::PrintDestination> Runtime::take_print_destinations() {
  for (auto& [no, f] : files_) note_print_job(*f);
  std::vector<PrintDestination> out;
  out.swap(finished_jobs_);
  return out;
}

}  // namespace gnx
