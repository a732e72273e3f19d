/*
 * Draws the module's menu and carries out the GEDCOM import and export behind choices 1 and 2.
 * Both follow one path: job_screen explains the job, the user's answers are collected, the files
 * rt holds open are closed, and a job function does the work. While it runs, progress shows a
 * count on row 20 and passes an Esc back as a request to stop. A job fails by throwing, and the
 * screen's handlers turn that into a message or a way back to a menu. The screens write to fixed
 * rows, so old text is blanked or overwritten with padding before new text is read.
 */
#include "special/sf_module.h"

#include "dbfiles/info_file.h"
#include "framework/runtime/cp437.h"
#include "special/sf_texts.h"

namespace gnx::special {

SpecialModule::SpecialModule(Runtime& runtime) : DatabaseModule(runtime, kSpecialTexts) {}

void SpecialModule::before_exit_prompt() {
  rt.clear_screen();
  rt.close_all();
}

void SpecialModule::special_menu() {
  // Comes before the banner and the menu texts, which show db_name, and before a choice can start
  // work on the database.
  mend_stopped_restore(*this, db_prefix, db_name);
  draw_banner();
  rt.locate(9, 5);
  rt.print_text("Special Functions Module Main Menu: (Current Database: " + db_name + ")");
  rt.locate(11, 5);
  rt.print_text("1.......Import a standard GEDCOM file into " + db_name);
  rt.locate(12, 5);
  rt.print_text("2.......Export " + db_name + " as a standard GEDCOM file");
  rt.locate(13, 5);
  rt.print_text("3.......Back up " + db_name + " now");
  rt.locate(14, 5);
  rt.print_text("4.......Restore " + db_name + " from a backup");
  rt.locate(15, 5);
  rt.print_text(check_menu_option(db_name));
  rt.locate(18, 5);
  rt.print_line("Esc.....Return to GNX Modules Menu ");
  rt.print_line();
  // Besides the listed digits, menu_choice hands back Esc, which is tested first. The screens do
  // not change k, so at most one of the tests below holds.
  const std::string k = menu_choice("12345");
  if (k == "\x1b") {
    exit_prompt();
    return;
  }
  if (k == "1") import_screen();
  if (k == "2") export_screen();
  if (k == "3") backup_screen();
  if (k == "4") restore_screen();
  if (k == "5") check_screen();
}

void SpecialModule::job_screen(const std::string& title, const std::vector<std::string>& lines) {
  draw_banner();
  rt.locate(9, 5);
  rt.print_text(title);
  // One row for each line, from row 10. The import's five lines end on row 14, clear of its prompt
  // on row 16; the export's seven end on row 16, with its third choice there.
  int row = 10;
  for (const auto& l : lines) {
    rt.locate(row++, 5);
    rt.print_text(l);
  }
}

// Uses two rows, the prompt on `row` and the entry below it. Only Esc gives nullopt: an entry of
// nothing but spaces beeps and is asked for again. The name comes back without outer spaces, its
// case and inner spaces kept.
std::optional<std::string> SpecialModule::enter_file_name(int row, const std::string& prompt) {
  for (;;) {
    rt.locate(row, 5);
    rt.print_text(prompt);
    rt.locate(row + 1, 3);
    // Blanks columns 3 to 77, so that a refused entry does not stay behind the next one.
    rt.print_text(std::string(75, ' '));
    rt.locate(row + 1, 5);
    // The letters of a host path must keep their case, so capitals are switched off for this entry
    // alone. They are switched on again before the Esc test, so both ways out leave the shared
    // entry field as other prompts expect it.
    entry.upper_case = false;
    entry.max_chars = 72;
    entry.enter_text();
    entry.upper_case = true;
    if (entry.last_key == "\x1b") return std::nullopt;
    std::string typed = entry.typed_text;
    while (!typed.empty() && typed.back() == ' ') typed.pop_back();
    while (!typed.empty() && typed.front() == ' ') typed.erase(0, 1);
    if (typed.empty()) {
      rt.beep();
      continue;
    }
    return typed;
  }
}

void SpecialModule::wait_enter(int row) {
  rt.locate(row, 5);
  rt.print_text("Press <Enter> ");
  wait_any_key();
}

void SpecialModule::show_error(const std::string& text) {
  rt.beep();
  blank_row(rt, 25);
  // Rows 19 to 22 may still hold a progress count or results, which would show beside the message.
  for (int r = 19; r <= 22; ++r) {
    rt.locate(r, 3);
    rt.print_text(std::string(75, ' '));
  }
  std::string line = "***** " + text;
  // The line starts in column 5, so 74 characters end in column 78. The stars and the space take 6
  // of them, which leaves 68 for the error's own text.
  if (line.size() > 74) line.resize(74);
  rt.locate(20, 5);
  rt.print_text(line);
  wait_enter(22);
}

bool SpecialModule::progress(const char* what, int n) {
  // The row is drawn and Esc looked for at multiples of 100 only: an Esc pressed at person 150 is
  // noticed at 200. True means go on, false asks the job to stop.
  if (n % 100 != 0) return true;
  rt.locate(20, 5);
  rt.print_text(std::string(what) + std::to_string(n) + "   ");
  rt.present();
  return !entry.esc_pressed();
}

namespace {

// The path of a typed name: a host path's letters back in the host's UTF-8.
fs::path typed_path(const DeviceMap& devices, const std::string& typed) {
  // rfind with position 0 tests the start of the name only. A name such as ~X, without the slash,
  // is therefore taken as a DOS name and put in capitals.
  const bool host = !typed.empty() && (typed[0] == '/' || typed.rfind("~/", 0) == 0);
  if (host) return user_file_path(devices, cp437_to_utf8(typed));
  std::string upper;
  // toupper is undefined for negative values, which letters above 127 are where char is signed;
  // hence the cast through unsigned char.
  for (char c : typed) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return user_file_path(devices, upper);
}

}  // namespace

void SpecialModule::import_screen() {
  job_screen("SF Module, Standard GEDCOM IMPORT:",
             {"Reads a GEDCOM file written by any genealogy program (5.5 to 7.0) and",
              "appends its persons, with their families and addresses, at the back of",
              "your current database: " + db_name + ". Existing records are NOT changed.",
              "What the fields cannot hold is kept in the text file " + db_name + ".TXT;",
              "every change made to a value is listed in GEDIMPRT.LOG."});
  const auto typed = enter_file_name(16, "GEDCOM file (a DOS name, or a path starting with / or ~/):");
  if (!typed) return;
  // The job gets the database's location and not rt's open files, so these are closed before it
  // works on the same database.
  rt.close_all();
  try {
    const fs::path file = typed_path(rt.devices(), *typed);
    const DatabaseRef db = locate_database(rt.devices(), info_file);
    show_status("IMPORTING ", *typed);
    const auto r = import_job(
        rt.workdir(), db, file, rt.today(), rt.time_now(), [&](int n) { return progress("Persons written: ", n); },
        [&](FaultKind k) { return rt.planned_fault(k); });
    clear_status();
    const auto& c = r.result.counts;
    rt.locate(19, 5);
    rt.print_text("Persons written: " + std::to_string(c.persons) + "   Group records: " + std::to_string(c.groups) +
                  "   Addresses: " + std::to_string(c.addresses) + "   ");
    rt.locate(20, 5);
    rt.print_text("Text records written: " + std::to_string(c.texts) +
                  "   Changes logged: " + std::to_string(r.result.changes.size()) + " in " +
                  (r.log.empty() ? std::string("(no log)") : r.log.filename().string()) + "   ");
    rt.locate(21, 5);
    // The limit is tested first, so its message wins if both flags are set. After a full run row
    // 21 stays as it is and there is no beep.
    if (r.result.stopped_at_limit)
      rt.print_text("***** Stopped at record 32767: " + std::to_string(r.result.left_out) + " persons left out");
    else if (r.result.stopped_by_user)
      rt.print_text("***** Stopped with <Esc>: " + std::to_string(r.result.left_out) + " persons left out");
    if (r.result.stopped_at_limit || r.result.stopped_by_user) rt.beep();
    wait_enter(22);
  } catch (const BackupJobError& e) {
    // As the other modules: the trap's message for the error (disk full:
    // "***** Out of disk space; ..."), the import not started.
    clear_status();
    // trap runs with step set to the backup step; the old value is put back afterwards, before one
    // of the ways out below is taken.
    const int saved = step;
    step = kStepBackup;
    Resume resume = trap(e.number, kStepBackup);
    step = saved;
    // The exception has already left the job, so there is no point to retry or continue from; both
    // answers become a return to the main menu.
    if (resume.kind == Resume::kRetry || resume.kind == Resume::kContinue) resume.kind = Resume::kMainMenu;
    if (resume.kind == Resume::kLeave) leave_to_menu();
    if (resume.kind == Resume::kEnd) end_module();
    // Carries the remaining answers, kMainMenu among them, up to a caller. The JobError handler
    // below cannot catch it, since it guards the try block and not its sibling handler.
    throw ResumeSignal{resume};
  } catch (const JobError& e) {
    clear_status();
    show_error(e.what());
  }
}

// Asks in turn for the selection, the range if chosen, the GEDCOM version, the treatment of living
// persons and the file name. Esc at any of these returns before export_job is called, so nothing
// has been written by then.
void SpecialModule::export_screen() {
  job_screen(
      "SF Module, Standard GEDCOM EXPORT:",
      {"Writes the persons of your current database: " + db_name + ", with their",
       "families, addresses and texts, as a GEDCOM file that other genealogy", "programs read.", "",
       "1.......All persons", "2.......The persons of " + db_name + ".ARR", "3.......A range of record numbers"});
  rt.locate(18, 5);
  rt.print_line();
  ExportOptions o;
  const std::string k = menu_choice("123");
  if (k == "\x1b") return;
  // Esc has returned above, so whatever is neither 1 nor 2 here is choice 3.
  o.selection = k == "1" ? ExportOptions::kAll : k == "2" ? ExportOptions::kRecordList : ExportOptions::kRange;
  rt.close_all();
  try {
    const DatabaseRef db = locate_database(rt.devices(), info_file);
    if (o.selection == ExportOptions::kRange) {
      auto lines = read_lines(db.info);
      int count = 0;
      // The person count is the 18th line of the info file. An unreadable or shorter file leaves
      // count at 0, which ends in the error below.
      if (lines && lines->size() >= 18) count = static_cast<int>(parse_count((*lines)[17]).value);
      // Caught by this method's own handler, so it is shown in the same way as an error from the
      // job.
      if (count < 1) throw JobError(db_name + " holds no persons");
      // Starts at row 16 because the third choice stands there; the two record number prompts take
      // its place.
      for (int r = 16; r <= 22; ++r) {
        rt.locate(r, 3);
        rt.print_text(std::string(75, ' '));
      }
      rt.locate(16, 5);
      auto first = enter_record_number("From record number: ", count);
      if (!first) return;
      rt.locate(rt.cursor_row(), 5);
      auto last = enter_record_number("To record number:   ", count);
      if (!last) return;
      // The two ends may be typed in either order: 90 and then 40 exports 40 to 90. The same
      // number twice selects one record.
      o.first = std::min(*first, *last);
      o.last = std::max(*first, *last);
    }
    for (int r = 10; r <= 22; ++r) {
      rt.locate(r, 3);
      rt.print_text(std::string(75, ' '));
    }
    rt.locate(11, 5);
    rt.print_text("1.......GEDCOM 5.5.1 (UTF-8), read by most programs");
    rt.locate(12, 5);
    rt.print_text("2.......GEDCOM 7.0");
    rt.locate(14, 5);
    const std::string v = menu_choice("12");
    if (v == "\x1b") return;
    o.version = v == "1" ? "5.5.1" : "7.0";
    rt.locate(15, 5);
    rt.print_text("Leave out the addresses, dates and places of living persons (Y/N)? ");
    for (;;) {
      const std::string key = wait_any_key();
      if (key == "\x1b") return;
      // An empty key counts as a space, so it beeps like any other wrong key; small y and n are
      // accepted.
      const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(key.empty() ? ' ' : key[0])));
      if (c == 'Y' || c == 'N') {
        o.leave_out_living = c == 'Y';
        break;
      }
      rt.beep();
    }
    const auto typed = enter_file_name(16, "GEDCOM file to write (a DOS name, or a path starting with / or ~/):");
    if (!typed) return;
    const fs::path file = typed_path(rt.devices(), *typed);
    show_status("EXPORTING ", *typed);
    const auto r = export_job(
        rt.workdir(), db, file, o, rt.today(), [&](int n) { return progress("Persons written: ", n); },
        [&](FaultKind kind) { return rt.planned_fault(kind); });
    clear_status();
    if (r.stopped) {
      rt.beep();
      rt.locate(20, 5);
      rt.print_text("***** Stopped with <Esc>: no file written                ");
      wait_enter(22);
      return;
    }
    rt.locate(19, 5);
    rt.print_text("Persons written: " + std::to_string(r.counts.persons) + "   Families: " +
                  std::to_string(r.counts.families) + "   Addresses: " + std::to_string(r.counts.addresses) + "   ");
    rt.locate(20, 5);
    rt.print_text("Text records written as notes: " + std::to_string(r.counts.texts) + "   ");
    wait_enter(22);
  } catch (const JobError& e) {
    clear_status();
    show_error(e.what());
  }
}

void run_special(Runtime& rt) {
  SpecialModule m(rt);
  m.run();
}

}  // namespace gnx::special
