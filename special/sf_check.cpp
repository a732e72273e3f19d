// Special Functions' choice 5: the database check, its report sent where the
// print set-up says, and the repair offered when the check found something
// the repair mends.
#include "charts/chart_printer_texts.h"
#include "framework/backup.h"
#include "framework/db_check.h"
#include "framework/line_names.h"
#include "framework/printer.h"
#include "framework/screen_output.h"
#include "framework/write_lock.h"
#include "special/sf_module.h"
#include "special/sf_texts.h"

namespace gnx::special {

namespace {

// Built on the first call and kept until the program ends, so the printer may hold on to the
// reference.
const printer::PrinterTexts& check_printer_texts() {
  static const printer::PrinterTexts texts =
      charts::chart_printer_texts(kCheckPrintFileOption, kCheckPrintFileStatus, kCheckPrintFileStem);
  return texts;
}

}  // namespace

// Reads and checks the database without the write lock, prints the report, and takes the lock only
// if the user agrees to a repair. The repair's own report goes through the same printer, which
// therefore stays open until the end and must be closed on each way out.
void SpecialModule::check_screen() {
  job_screen(kCheckTitle, check_explanation(db_name));
  for (;;) {
    rt.locate(16, 5);
    rt.print_text("Press <Enter> to check " + db_name + ", or <Esc> to return ");
    const std::string k = wait_any_key();
    if (k == "\x1b") return;
    if (k == "\r") break;
    rt.beep();
  }
  const ProgramDefaults defaults{pl(proginfo::date_format), pl(proginfo::file_option)};
  rt.close_all();
  CheckedDatabase content;
  try {
    show_status("CHECKING ", info_file);
    content = read_for_check(rt, info_file, defaults);
    clear_status();
  } catch (const CheckError& e) {
    // The status line is cleared on this path too, before the error is shown.
    clear_status();
    show_error(e.what());
    return;
  }
  const std::vector<CheckFinding> findings = check_database(content);
  // A trial repair on a copy in memory: it writes nothing and only counts the changes, which
  // decides whether a repair is offered. Findings the repair cannot mend give 0 and no question.
  CheckedDatabase repaired = content;
  const std::size_t changes = repair_database(repaired).done.size();

  printer::Printer printer(*this, check_printer_texts());
  printer.start_up();
  printer.print_file_dir = db_drive + db_path;
  printer.reset_before_run();
  printer.select_printer_codes();
  printer.send_printer_codes();
  printer.state.printed = true;
  for (const std::string& l : check_report(db_name, rt.today(), findings)) printer.print_line(l);
  const bool on_screen = output_on_screen(printer);
  // When the report went to a printer or a file, the screen shows just its last line.
  if (!on_screen) job_screen(kCheckTitle, {check_report(db_name, rt.today(), findings).back()});

  // Kept until the printer is closed, and shown only then.
  std::string problem;
  if (changes > 0 && ask_repair(changes, on_screen)) {
    try {
      DatabaseWriteLock lock(*this);
      if (!lock) {
        printer.close();
        return;
      }
      // Read again under the lock: the repair mends what is there now.
      content = read_for_check(rt, info_file, defaults);
      // May come out empty even though changes were offered, if another program altered the files
      // before the lock was taken. Then neither a backup nor a write is made.
      RepairResult r = repair_database(content);
      if (!r.empty()) {
        // A backup that cannot be made shows the system's message for the
        // error (the trap), and the repair writes nothing: the trap's resume
        // leaves this screen, the report closed first.
        try {
          backup_before_run(*this, db_prefix, db_name, kReasonRepair);
        } catch (const ResumeSignal&) {
          // Only a real printer is reset: not when the report goes to a file or to the screen.
          if (!printer.state.to_file && !on_screen) printer.reset_on_leaving();
          printer.close();
          throw;
        }
        write_repairs(rt, info_file, content, r);
      }
      // Read from the files once more, so the problems listed as left are those really on disk
      // after the writing.
      const auto left = check_database(read_for_check(rt, info_file, defaults));
      for (const std::string& l : repair_report(r, left)) printer.print_line(l);
      if (!on_screen) {
        rt.locate(20, 5);
        rt.print_text("Repaired: " + std::to_string(r.done.size()) + " changes made; " + std::to_string(left.size()) +
                      (left.size() == 1 ? " problem left." : " problems left."));
      }
    } catch (const CheckError& e) {
      clear_status();
      problem = e.what();
    } catch (const JobError& e) {
      clear_status();
      problem = e.what();
    }
  }
  if (!printer.state.to_file && !on_screen) printer.reset_on_leaving();
  printer.close();
  if (!problem.empty()) {
    show_error(problem);
    return;
  }
  if (on_screen)
    wait_after_screen_output(rt);
  else
    wait_enter(22);
}

// Returns true only for the full word YES and false only for Esc; any other entry beeps and asks
// again.
bool SpecialModule::ask_repair(std::size_t changes, bool on_screen) {
  const std::vector<std::string> lines = repair_offer(db_name, changes);
  if (on_screen) {
    rt.print_line();
    for (const std::string& l : lines) rt.print_line(l);
  } else {
    int row = 13;
    for (const std::string& l : lines) {
      rt.locate(row++, 5);
      rt.print_text(l);
    }
    // Leaves one row empty below the offer: three lines fill rows 13 to 15, row is then 16, and
    // the prompt goes to row 17.
    rt.locate(row + 1, 5);
  }
  // Noted before the prompt is printed, so a refused answer can be wiped together with its prompt.
  const int col = rt.cursor_col();
  for (;;) {
    rt.print_text(kRepairPrompt);
    entry.max_chars = 3;
    entry.enter_text();
    if (entry.last_key == "\x1b") {
      if (on_screen) rt.print_line();
      return false;
    }
    if (entry.typed_text == "YES") {
      if (on_screen) rt.print_line();
      return true;
    }
    rt.beep();
    if (on_screen) {
      // On screen output the question is repeated on a new line; nothing is overwritten.
      rt.print_line();
    } else {
      rt.locate(rt.cursor_row(), col);
      // From column 5 this blanks 73 columns, 5 to 77. The max matters because a negative count
      // cast to size_t would become an enormous length.
      rt.print_text(std::string(static_cast<std::size_t>(std::max(0, 78 - col)), ' '));
      rt.locate(rt.cursor_row(), col);
    }
  }
}

}  // namespace gnx::special
