/*
 * Runs the menu for copying records into another database, for GEDCOM export and import and for
 * printing a GEDCOM file; the GEDCOM work goes to jobs that are handed this object. A copy names
 * and locks its target, asks for the records, opens the log and appends to the target files. The
 * stages pass on their results in member fields: selection method, loop range, target counts and
 * the numbers of the current record. info_rewrite_pending is raised before a copy writes and
 * lowered once the target's info file is rewritten, so the trap, the menu and the exit can finish
 * a broken run.
 */
#include "convert/convert_module.h"

#include "framework/backup.h"
#include "framework/write_lock.h"

#include "convert/convert_texts.h"
#include "convert/copy_logic.h"
#include "convert/gedcom_jobs.h"
#include "dbfiles/database.h"
#include "dbfiles/info_file.h"
#include "dbfiles/record_list.h"
#include "framework/numbers.h"
#include "framework/record_list_io.h"
#include "framework/screen_output.h"
#include "framework/vector_dialog.h"
#include "framework/write_lock.h"

namespace gnx::convert {

namespace {

const Key kEsc = "\x1b";

int line_number(const std::string& text) {
  return static_cast<int>(whole_or(text, {.lo = -32768, .hi = 32767, .fallback = 0}));
}

// A record number as typed: text that is not a number reads as 0; a number
// beyond the 16-bit range reads as one past it, so it meets the too-high
// checks rather than the zero-or-negative one.
int typed_number(const std::string& text) {
  const double v = try_val(text).value_or(0);
  if (v > 32767) return 32768;
  if (v < -32768) return -32769;
  return line_number(text);
}

}  // namespace

ConvertModule::ConvertModule(Runtime& r) : DatabaseModule(r, kConvertTexts) {}

// ------------------------------------------------------------ start-up
void ConvertModule::prepare() {
  file_table[6] = "target.dbs";
  file_table[8] = record_list_file;
  file_table[10] = gedcom_file;
  RecordList list;
  offer_record_list(*this, list);
  // The list is copied into record_array from index 1, the base record_number_of uses.
  // array_loaded is what makes selection_menu offer choice 4.
  if (list.loaded) {
    array_count = static_cast<int>(list.length());
    for (int k = 1; k <= array_count; ++k)
      record_array[static_cast<std::size_t>(k)] = list.entry(static_cast<std::size_t>(k));
    array_loaded = true;
  }
  open_database_files();
}

void ConvertModule::on_main_menu_resume() {
  // After a trapped error: every file closed, the current database's files
  // open again.
  rt.close_all();
  open_database_files();
}

std::optional<Resume> ConvertModule::own_trap(int error, int) {
  // The errors that lead back to the main menu keep the pending target info
  // rewrite for the moment the module is left. Every other error leaves the
  // module at once, so the counts of the records written so far are put into
  // the target info file first.
  const bool to_main_menu = error == kErrDiskFull || error == kErrBadRecordNumber || error == kErrDeviceFault ||
                            error == kErrOutOfPaper || error == kErrDiskNotReady;
  if (info_rewrite_pending && !to_main_menu) {
    // The rewrite goes to disk and can fail in its turn. Its error is dropped so that it does not
    // leave the trap in place of the one being handled.
    try {
      rewrite_target_info();
    } catch (const BasicError&) {
      // Nothing more can be done for it here.
    }
  }
  return std::nullopt;
}
void ConvertModule::resume_own(const Resume&) {}

// ------------------------------------------------------------ main menu
void ConvertModule::main_menu() { cd_main_menu(); }

void ConvertModule::cd_main_menu() {
  entry.show_position = false;
  draw_banner();
  auto at = [&](int row, const std::string& text) {
    rt.locate(row, 5);
    rt.print_text(text);
  };
  at(9, "Convert Database Module Main Menu:");
  at(11, "1.......To COPY data from " + db_name + " into a TARGET DATABASE.");
  at(12, "2.......To EXPORT data from " + db_name + " into " + db_name + ".GDC (GEDCOM)");
  at(13, "3.......To IMPORT data from " + db_name + ".GDC (GEDCOM) into " + db_name);
  at(14, "4.......To PRINT existing " + db_name + ".GDC" + " (GEDCOM) file ");
  // Row 20 is printed before row 15 on purpose: the prompt row is taken from the cursor after the
  // last text, two line ends below the Esc line. Printed last, the note would push the prompt down
  // by five rows.
  at(20, "        (Note: Do Not At Any Time Remove Your Database Disk)");
  at(15, "Esc.....Exit Back to GNX Modules Menu");
  rt.print_line();
  rt.print_line();
  const int row = rt.cursor_row();
  for (;;) {
    rt.locate(row, 5);
    const std::string key = menu_prompt();
    if (key == kEsc) {
      exit_prompt();
      return;
    }
    const int choice = line_number(key);
    // Text that is not a number reads as 0 and is refused here along with numbers out of range. A
    // valid choice is served once and the method returns.
    if (choice < 1 || choice > 4) {
      rt.beep();
      continue;
    }
    cd_choice = choice;
    // A run stopped by a trapped error left its target's counts unwritten.
    // A new copy target or an import would read the old counts and write
    // over the records of that run, so they are written first.
    if ((choice == 1 || choice == 3) && info_rewrite_pending) {
      rewrite_target_info();
      draw_banner();
    }
    switch (choice) {
      case 1:
        choose_target_database();
        break;
      case 2:
        run_export(*this);
        break;
      case 3:
        run_import(*this);
        break;
      default:
        print_gedcom_job(*this);
        break;
    }
    return;
  }
}

// Writes the counts that a broken run still owes its target, before the user is asked to change
// disks. The files closed here are opened again by exit_stay when the user remains in the module.
void ConvertModule::before_exit_prompt() {
  rt.clear_screen();
  rt.close_all();
  if (info_rewrite_pending) rewrite_target_info();
  rt.locate(24, 5);
  rt.print_text("-----<If necessary, Re-insert Program Disk Now>-----");
}

void ConvertModule::exit_stay() {
  rt.clear_screen();
  open_database_files();
}

// Blanks rows 9 to 22 from column 5 to 78, draws the bottom border again up to its corner in
// column 79 and empties the two prompt rows. The cursor is left at the first text position, row 9,
// column 5.
void ConvertModule::clear_work_area() {
  const std::string blanks74(74, ' ');
  for (int r = 9; r <= 22; ++r) {
    rt.locate(r, 5);
    rt.print_text(blanks74);
  }
  rt.locate(23, 5);
  rt.print_text(std::string(74, '\xcd') + '\xbc');
  const std::string blanks79(79, ' ');
  rt.locate(24, 1);
  rt.print_text(blanks79);
  rt.locate(25, 1);
  rt.print_text(blanks79);
  rt.locate(9, 5);
}

// kind 1 to 4 picks the prompt, and other values get the first. Asks until check_drive_path
// accepts the text and then sets drive_path; on Esc it returns false with drive_path unchanged. A
// refusal beeps, and one that carries a message also clears the work area to show it.
bool ConvertModule::enter_drive_path(int kind) {
  static const char* const kPrompts[4] = {
      "Enter the COMPLETE Drive:\\PATH\\ to your TARGET DATABASE.",
      "Enter the COMPLETE Drive:\\PATH\\ to your TARGET GEDCOM file.",
      "Enter the COMPLETE Drive:\\PATH\\ of your source GEDCOM file.",
      "Enter the COMPLETE Drive:\\PATH\\ of the GEDCOM file to print.",
  };
  const std::string blanks79(79, ' ');
  for (;;) {
    rt.locate(24, 1);
    rt.print_text(blanks79);
    rt.locate(25, 1);
    rt.print_text(blanks79);
    rt.locate(24, 5);
    rt.print_text(kPrompts[(kind >= 1 && kind <= 4) ? kind - 1 : 0]);
    rt.locate(25, 5);
    rt.print_text("                       <---- (Enter X if default drive.)");
    rt.locate(25, 5);
    entry.upper_case = true;
    enter_text(22);
    if (entry.last_key == kEsc) return false;
    const PathCheck c = check_drive_path(entry.typed_text);
    if (c.verdict == PathCheck::kAccepted) {
      drive_path = c.drive_path;
      return true;
    }
    rt.beep();
    if (c.verdict == PathCheck::kMessage) {
      clear_work_area();
      rt.locate(9, 5);
      rt.print_text(c.message);
    }
  }
}

// Does not return: after the key it throws the signal that leads back to the main menu, so code
// behind a call is not reached. gedcom_file_path must be set beforehand, as the message names it.
void ConvertModule::report_file_not_found() {
  rt.locate(25, 5);
  rt.beep();
  rt.print_text(gedcom_file_path + " file not found. Press <Enter> ");
  wait_any_key();
  throw ResumeSignal{Resume{Resume::kMainMenu}};
}

// ------------------------------------------------------------ target database
void ConvertModule::choose_target_database() {
  // Explains the job, then asks for name and drive until they lead to an existing info file that
  // is not the current one. Esc at any question returns to the caller with nothing written. Once
  // the target is locked and its counts are read, copy_menu does the rest.
  auto at = [&](int row, const std::string& text) {
    rt.locate(row, 5);
    rt.print_text(text);
  };
  clear_work_area();
  at(9, "CD Module, COPY Routine:");
  at(10, "The COPY Routine copies selected records from your " + db_name + ".PED file,");
  at(11, "from your " + db_name + ".GRP file, and from your " + db_name + ".ADR file into");
  at(12, "another set of PED, GRP and ADR files which must already be associated");
  at(13, "with another currently existing 'yourname.DBI' database info file on");
  at(14, "a different data disk.  If this other 'yourname.DBI' file does not yet");
  at(15, "exist then you need to run SS to create it on another disk (or under a");
  at(16, "different name than " + db_name + ".DBI) before proceeding here. (Note: If");
  at(17, "you do exit then before returning to CD be sure that " + db_name + ".DBI");
  at(18, "is again the database .DBI file currently in use, as it is now).");
  at(19, "Floppy disk users may need at least two drives to run this program.");
  at(20, "Your source .DBI,.PED,.GRP and ADR files must remain as they are, ONLINE.");
  at(21, "Your target .DBI,.PED,.GRP and ADR files must be placed online NOW.");
  at(22, "  <-----Press <Esc> to Return to the CD Main Menu, <Enter> to Continue ");
  rt.locate(22, 5);
  if (wait_any_key() == kEsc) return;

  bool full_screen = true;  // the whole second screen, or only its lower half
  for (;;) {
    if (full_screen) {
      clear_work_area();
      at(9, "CD Module, COPY Routine (continued):");
      at(10, "This routine can copy most of the data fields which exist in your");
      at(11, "current files but WILL NOT BE ABLE to also copy the pointers from");
      at(12, "child to parent, parent to child, spouse to spouse, OR GRP type G to");
      at(13, "type C and P.  You will have to set these pointers up again yourself");
      at(14, "in your target data base.  However, your PED to GRP and PED to ADR");
      at(15, "pointers, if any, WILL be copied.");
      at(17, "Source DATAINFO file------>" + info_file);
    }
    // The full screen is the normal case for another round. The branch for a missing file sets
    // this to false, because clearing the work area again would wipe its message from row 9.
    full_screen = true;
    at(19, "Press <Esc> to Return to the CD Module Main Menu, or... ");
    at(20, "Enter up to the first 8 characters of your target .DBI file name.");
    std::string name;
    for (;;) {
      at(21, "(Do not enter the drive ID (yet) OR the 3 character .DBI extension.)");
      at(22, "          <-----Enter Your target .DBI Name Now ");
      rt.locate(22, 5);
      entry.upper_case = true;
      enter_text(8);
      if (entry.last_key == kEsc) return;
      name = entry.typed_text;
      // The name must be a plain file name: a typed folder or drive would
      // take the target somewhere else.
      if (valid_target_name(name)) break;
      rt.beep();
    }
    target_base_name = name;
    // The log's page count starts afresh for each target named here, not for each run, so several
    // copies into one target share a running log.
    log_lines_on_page = 0;
    log_page_number = 0;
    log_new_page = false;
    cd_choice = 1;
    if (!enter_drive_path(1)) return;
    target_info_name = drive_path + target_base_name + ".DBI";
    target_pedigree_name = drive_path + target_base_name + ".PED";
    target_group_name = drive_path + target_base_name + ".GRP";
    target_address_name = drive_path + target_base_name + ".ADR";

    // Either test is enough to refuse: the first compares the names, the second asks the runtime
    // about the files themselves. Copying a database into itself would append to the files being
    // read.
    if (same_database_file(target_info_name, info_file) || rt.same_file(target_info_name, info_file)) {
      clear_work_area();
      at(9, "Source-->" + info_file + "  Target-->" + target_info_name);
      rt.locate(10, 5);
      rt.beep();
      rt.print_text("Source and target cannot be the same DATABASE files (Press <Enter>) ");
      wait_any_key();
      continue;
    }
    rt.locate(1, 1);
    file_table[6] = target_info_name;
    current_file = 6;
    bool found = false;
    attempt(kStepTargetExists, [&] { found = rt.exists(target_info_name); });
    if (!found) {
      rt.beep();
      clear_work_area();
      at(9, "Target " + target_info_name + " file not found. Re-enter name again ...");
      full_screen = false;
      continue;
    }
    // The target's counts are read and written by this job alone.
    const DatabaseWriteLock lock(*this, drive_path, target_base_name);
    // The lock lasts until this function returns, so it covers copy_menu and all runs started from
    // there. Without it nothing of the target is read.
    if (!lock) return;
    // work_lines is a shared buffer that rewrite_target_info fills again later, so the target's
    // lines are kept in an array of their own. Both count from 1.
    read_lines_file(6, info_line_count);
    for (int i = 1; i <= info_line_count; ++i)
      target_info_lines[static_cast<std::size_t>(i)] = work_lines[static_cast<std::size_t>(i)];
    current_file = 2;
    // These counts decide where the copies go: with 40 groups in the target, the next single group
    // becomes record 41.
    target_person_count = line_number(target_info_lines[info_index(InfoLine::person_count)]);
    target_group_count = line_number(target_info_lines[info_index(InfoLine::group_count)]);
    target_address_count = line_number(target_info_lines[info_index(InfoLine::address_count)]);
    // start_run_log switches the screen to these colours. A target without colours of its own
    // takes those of the current database.
    if (target_info_lines[info_index(InfoLine::info_colours_set)] == "Y")
      target_colours = {line_number(target_info_lines[info_index(InfoLine::info_colour_fg)]),
                        line_number(target_info_lines[info_index(InfoLine::info_colour_bg)]),
                        line_number(target_info_lines[info_index(InfoLine::info_colour_border)])};
    else
      target_colours = {colour_fg, colour_bg, colour_border};
    copy_menu();
    return;
  }
}

void ConvertModule::copy_menu() {
  auto at = [&](int row, int col, const std::string& text) {
    rt.locate(row, col);
    rt.print_text(text);
  };
  // Each round is one run into the same target, and the counts shown at the top include the runs
  // before. A run leaves its log open; Esc here ends it through end_run_log.
  for (;;) {
    clear_work_area();
    at(9, 5, "CD Module, COPY Routine (continued):");
    at(10, 5, "Source: " + pedigree_file + num_str(person_count));
    at(11, 5, "        " + group_file + num_str(group_count));
    at(12, 5, "        " + address_file + num_str(address_count));
    at(10, 35, "Target: " + target_pedigree_name + num_str(target_person_count));
    at(11, 35, "        " + target_group_name + num_str(target_group_count));
    at(12, 35, "        " + target_address_name + num_str(target_address_count));
    at(14, 5, "This program can copy PED-->GRP-->ADR records, linked together,");
    at(15, 5, "into your target PED-->GRP-->ADR files OR it can copy single GRP");
    at(16, 5, "records (such as GRP type P and/or C records) into your target GRP");
    at(17, 5, "file.  You can do one or the other at this time.  Please specify:");
    at(19, 5, "1.......To copy PED-->GRP-->ADR records");
    at(20, 5, "2.......To copy GRP records (type P or C only)");
    at(21, 5, "Esc.....To return to the CD Main Menu");
    std::string key;
    for (;;) {
      at(22, 5, "  <-----Enter Your Selection");
      rt.locate(22, 5);
      key = wait_any_key();
      if (key == kEsc || key == "1" || key == "2") break;
      rt.beep();
    }
    if (key == kEsc) {
      end_run_log();
      return;
    }
    if (key == "1") {
      copy_kind = 1;
      if (!selection_menu()) return;
      if (selection_method == 2 && !enter_range()) return;
      if (selection_method == 3 && !enter_vector("PED", person_count)) return;
    } else {
      // Single group records are chosen one by one, so the method is fixed to the vector and the
      // selection menu is skipped.
      copy_kind = 2;
      selection_method = 3;
      if (!enter_vector("GRP", group_count)) return;
    }
    // Has to follow the dialogs, since the upper end for a vector is the vector_count they leave
    // behind. Leaving at the log prompt is still free of consequences: neither backup nor target
    // has been touched.
    set_loop_range();
    if (!start_run_log()) return;
    // The target as it was, before this run appends to it.
    backup_before_run(*this, drive_path, target_base_name, kReasonCopy);
    // Raised before the first record is written, not after the run. If an error breaks off
    // run_copy, the records already appended are then still entered in the target's counts later.
    info_rewrite_pending = true;
    run_copy();
    // A log shown on the screen stays there until read; the target's counts
    // are written first.
    const bool log_on_screen = log_device == "SCRN:";
    rewrite_target_info(!log_on_screen);
    if (log_on_screen) wait_after_screen_output(rt);
    draw_banner();
  }
}

// ------------------------------------------------------------ selection
int ConvertModule::record_number_of(int i) const {
  // Turns a loop position into a record number. With the vector 12, 7, 30, position 2 gives record
  // 7; for all records or a range, the position is itself the number. A position outside the
  // arrays gives 0, which run_copy refuses as a bad record number.
  switch (selection_method) {
    case 3:
      return (i >= 1 && i <= kVectorCapacity) ? record_vector[static_cast<std::size_t>(i)] : 0;
    case 4:
      return (i >= 1 && i <= kArrayCapacity) ? record_array[static_cast<std::size_t>(i)] : 0;
    default:
      return i;
  }
}

// Method 2 falls to the default, because enter_range has already set both ends. With an empty
// vector or array the range is 1 to 0 and the loop does not run.
void ConvertModule::set_loop_range() {
  switch (selection_method) {
    case 1:
      range_low = 1;
      range_high = person_count;
      break;
    case 3:
      range_low = 1;
      range_high = vector_count;
      break;
    case 4:
      range_low = 1;
      range_high = array_count;
      break;
    default:
      break;
  }
}

bool ConvertModule::selection_menu() {
  clear_work_area();
  rt.locate(9, 5);
  rt.print_text(cd_choice == 2 ? "CD Module, EXPORT Routine (continued):" : "CD Module, COPY Routine (continued):");
  auto at = [&](int row, const std::string& text) {
    rt.locate(row, 5);
    rt.print_text(text);
  };
  at(11, "1.......Select all of the records in the " + db_name + " database");
  at(12, "2.......Select a range of records (LO-record to HI-record)");
  at(13, "3.......Select records one by one (build a vector) ");
  // The Esc line and the prompt move down by one when the array is offered: the prompt stands in
  // row 17 with it and in row 16 without.
  int row = 14;
  if (array_loaded) at(row++, "4.......Select records from the current ARRAY");
  at(row, "Esc.....To return to the CD Main Menu");
  const int prompt_row = row + 2;
  for (;;) {
    at(prompt_row, "  <-----Enter Your Selection ");
    rt.locate(prompt_row, 5);
    const std::string key = wait_any_key();
    if (key == kEsc) return false;
    if (key == "4" && array_loaded) {
      selection_method = 4;
      return true;
    }
    if (key == "1" || key == "2" || key == "3") {
      rt.clear_screen();
      selection_method = key[0] - '0';
      return true;
    }
    rt.beep();
  }
}

// Takes the low end first and checks the high end against it, so a refused high number is asked
// again without losing the low one. Both are limited by person_count, so the range is one of PED
// records. Esc at either question returns false.
bool ConvertModule::enter_range() {
  rt.clear_screen();
  rt.print_line(cd_choice == 2 ? "CD MODULE, RANGE SELECTION ROUTINE for EXPORT:"
                               : "CD MODULE, RANGE SELECTION ROUTINE for COPY:");
  rt.print_line();
  rt.print_line("    You may select up to" + num_print(person_count) + "records at one time.");
  rt.print_line("    First examine your file to determine the numbers.");
  rt.print_line("    They must be in order, sequentially.");
  rt.print_line();
  auto read_number = [&](const char* prompt) -> std::optional<int> {
    rt.print_text(prompt);
    enter_text(6);
    rt.print_line();
    // Esc gives no value at all, which keeps it apart from 0, the result for text that is not a
    // number.
    if (entry.last_key == kEsc) return std::nullopt;
    return typed_number(entry.typed_text);
  };
  for (;;) {
    rt.print_line("    Press <Esc> to Exit, or . . .");
    auto low = read_number("    Enter the lowest number in your range           ");
    if (!low) return false;
    const std::string err = range_low_error(*low, person_count);
    if (err.empty()) {
      range_low = *low;
      break;
    }
    rt.beep();
    rt.print_line();
    rt.print_line(err);
  }
  for (;;) {
    auto high = read_number("    Enter the highest number in your range          ");
    if (!high) return false;
    const std::string err = range_high_error(range_low, *high, person_count);
    if (err.empty()) {
      range_high = *high;
      return true;
    }
    rt.beep();
    rt.print_line();
    rt.print_line(err);
  }
}

// Sets the wording and the hooks for the shared vector dialog; word names the file and maximum is
// its highest record number. The result is the dialog's own: false makes copy_menu return without
// a run. What the user builds reaches the rest of the module through on_change, since entries is
// local.
bool ConvertModule::enter_vector(const std::string& word, int maximum) {
  VectorDialogStyle style;
  style.title = cd_choice == 2 ? "    CD VECTOR EXPORT ROUTINE (GEDCOM):" : "    CD VECTOR COPY ROUTINE:";
  style.first_instruction = "    Press <Esc> to exit, or . . .";
  style.instruction_each_try = false;
  style.first_prompt = "    Enter the FIRST " + word + " record number in the vector     ";
  style.next_instruction = "    Press <Esc> to stop, or . . .";
  style.next_prompt = "    Enter the NEXT " + word + " record number in the vector      ";
  style.menu_lines = {"    1.......To ADD ANOTHER RECORD to the vector",
                      "    2.......To DELETE A RECORD from the vector",
                      "    3.......To SORT THE VECTOR in record number order", "    4.......To BEGIN using vector",
                      "    Esc.....To CLEAR the vector, NOT USE IT, and RETURN"};
  style.delete_instruction = "    Press <Esc> to stop or . . .";
  style.delete_prompt = "    Enter the record number TO BE DELETED               ";
  style.empty_on_delete = "    Vector empty, Press <Enter> ";
  style.empty_on_sort = "    Vector empty, press <Enter> ";
  style.room = kVectorCapacity;
  style.full_text =
      "    ***** VECTOR FULL, CANNOT HOLD MORE THAN" + num_print(kVectorCapacity) + "RECORDS, Press <Enter> ";
  style.full_waits = true;
  style.confirm_text = "    Are you sure? (Press <Enter> for Yes, N for No)     ";
  style.confirm_blank_line = true;
  style.esc_confirm_repeats = true;

  VectorDialogHooks hooks;
  hooks.read_number = [this]() -> std::optional<int> {
    enter_text(6);
    rt.print_line();
    if (entry.last_key == kEsc) return std::nullopt;
    return typed_number(entry.typed_text);
  };
  // A refused number beeps; one above the file's records says so.
  hooks.check = [this, maximum](int n) -> std::optional<int> {
    // Zero and negative numbers get just the beep. A typed 40000 arrives from typed_number as
    // 32768, so it is reported as too high.
    if (n >= 1 && n <= maximum) return n;
    rt.beep();
    rt.print_line();
    if (n >= 1) rt.print_line("    Number to high, cannot exceed" + num_print(maximum));
    return std::nullopt;
  };
  hooks.menu_key = [this] {
    const int row = rt.cursor_row();
    for (;;) {
      rt.locate(row, 5);
      rt.print_text("  <-----Enter Your Selection");
      rt.locate(row, 5);
      std::string key = wait_any_key();
      // The length test comes before key[0] is read, so an empty key or one of several characters
      // beeps instead of being taken for a digit.
      if (key == kEsc || (key.size() == 1 && key[0] >= '1' && key[0] <= '4')) return key;
      rt.beep();
    }
  };
  // The copy and the export read the vector from record_vector (1-based).
  hooks.on_change = [this](const std::vector<int16_t>& v) {
    // Copies the whole vector on each change, shifted by one: v[0] goes to record_vector[1].
    // style.room limits the entries to what record_vector can hold. Elements past vector_count may
    // be left over from a longer vector and must not be read.
    vector_count = static_cast<int>(v.size());
    for (int k = 1; k <= vector_count; ++k)
      record_vector[static_cast<std::size_t>(k)] = v[static_cast<std::size_t>(k - 1)];
  };
  std::vector<int16_t> entries;
  return run_vector_dialog(*this, style, hooks, entries);
}

// ------------------------------------------------------------ run log
void ConvertModule::log_line(const std::string& text) { rt.write_line(kLogFileNo, text); }

// Enter sends the log to the printer, S to the screen, and Esc returns false before anything is
// opened. The log may still be open from the run before, so it is closed first. log_device is read
// again later to decide on echo, form feed and waiting.
bool ConvertModule::start_run_log() {
  std::string key;
  for (;;) {
    rt.clear_screen();
    rt.print_text("    Align and turn on printer, press <Enter> to begin or <Esc> to Exit ");
    key = wait_any_key();
    rt.print_line();
    if (key == kEsc) return false;
    if (key == "\r" || key == "S") break;
    rt.beep();
  }
  rt.set_colour(target_colours[0], target_colours[1], target_colours[2]);
  rt.clear_screen();
  rt.print_line(record_texts.esc_abort);
  rt.print_line();
  log_device = key == "S" ? "SCRN:" : "LPT1:";
  rt.close_file(kLogFileNo);
  attempt(kStepLogOpen, [&] { rt.open_text_output(log_device, kLogFileNo); });
  log_opened = true;
  rt.print_line();
  log_source_name = cd_choice == 3 ? gedcom_file_path : info_file;
  write_log_heading();
  return true;
}

void ConvertModule::write_log_heading() {
  // A page already begun keeps its heading, so a second run into the same target goes on below the
  // first. For a new page the caller must set log_lines_on_page to 0 first.
  if (log_lines_on_page > 0) return;
  if (log_new_page) rt.write_text(kLogFileNo, "\x0c");
  ++log_page_number;
  const std::string target = log_file_label(target_info_name, false);
  const std::string source = log_file_label(log_source_name, true);
  log_line("");
  log_line("KINSTEMWEAVERS, CD MODULE, DATE:" + rt.today() + ", TIME:" + rt.time_now() +
           ", PAGE:" + num_print(log_page_number));
  log_line("");
  log_line("Copying From: " + source + ", to Target: " + target);
  log_line("");
  // An import stops before the table of file columns. The 5 and the 7 are the lines written so far
  // and must change with the heading, as the page break counts from them.
  if (cd_choice == 3) {
    log_lines_on_page = 5;
    return;
  }
  log_line("Source Files:    PED    GRP    ADR      Target Files:    PED    GRP    ADR");
  log_line("                 ---    ---    ---                       ---    ---    ---");
  log_lines_on_page = 7;
}

void ConvertModule::log_copied_record() {
  const std::vector<UsingValue> numbers = {source_person_number, source_group_number, source_address_number,
                                           new_person_number,    new_group_number,    new_address_number};
  log_line(print_using("Source Records_:#####  #####  #####      Target Records_:#####  #####  #####", numbers));
  ++log_lines_on_page;
  // After a heading of 7 lines, 57 records bring the count to 64 and the next page begins. The
  // count goes to 0 so that the heading is written, and log_new_page is up for that one call to
  // send the form feed.
  if (log_lines_on_page >= 64) {
    log_lines_on_page = 0;
    log_new_page = true;
    write_log_heading();
    log_new_page = false;
  }
  // With the printer as log, each record is echoed here to show progress; a log on the screen is
  // visible already.
  if (log_device == "LPT1:")
    rt.print_line(
        print_using("From_: (PED #####  GRP #####  ADR #####) To_: (PED #####  GRP #####  ADR #####)", numbers));
}

// log_opened is cleared first, so a second call does nothing, even if this one fails. The file may
// have been closed in between, as on_main_menu_resume closes everything, so the printer is opened
// again for the form feed that ends the last page.
void ConvertModule::end_run_log() {
  if (!log_opened) return;
  log_opened = false;
  if (log_device == "LPT1:") {
    if (!rt.is_open(kLogFileNo)) rt.open_text_output("LPT1:", kLogFileNo);
    rt.write_text(kLogFileNo, "\x0c");
  }
  rt.close_file(kLogFileNo);
}

// ------------------------------------------------------------ copy run
std::string ConvertModule::build_target_person(const std::string& source) {
  // Works out the new numbers from the target's present counts, so it must run before any of them
  // is raised for this person. A source file not in use is passed with a count of 0. The numbers
  // are kept in the members because the group and address builders and the log use them
  // afterwards.
  const CopyNumbers n =
      number_linked_copy(source, target_person_count, target_group_count, target_address_count,
                         group_file_in_use() ? group_count : 0, address_file_in_use() ? address_count : 0);
  new_person_number = n.person;
  new_group_number = n.group;
  new_address_number = n.address;
  return copied_person(source, n, copy_dates_of(info_lines, target_info_lines));
}

std::string ConvertModule::build_target_group(const std::string& source) {
  // Relies on the new_ numbers of the current record: build_target_person sets them for a linked
  // copy, run_copy itself for a single group.
  return copied_group(source, copy_kind, CopyNumbers{new_person_number, new_group_number, new_address_number},
                      copy_dates_of(info_lines, target_info_lines));
}

std::string ConvertModule::build_target_address(const std::string& source) {
  return copied_address(source, CopyNumbers{new_person_number, new_group_number, new_address_number});
}

// The close comes before each open so that the file number is free; it is also called for a target
// not opened yet. Source and target share one record length, as both hold the same kind of record.
void ConvertModule::reopen_pair(int current_no, const std::string& current_name, int target_no,
                                const std::string& target_name, int record_length) {
  rt.close_file(current_no);
  rt.open_random(current_name, current_no, record_length);
  rt.close_file(target_no);
  rt.open_random(target_name, target_no, record_length);
}

void ConvertModule::report_target_full() {
  rt.beep();
  rt.print_line();
  rt.print_line("***** TARGET FILE FULL, RECORD NUMBERS END AT 32767. Copy stopped, Press <Enter> ");
  wait_any_key();
}

void ConvertModule::run_copy() {
  // step names the running stage and is put back at the end. Both branches follow one order for
  // each record: check the number, check that the target has room, write, raise the counts, save
  // them, log. A record is thus not counted before it has been written.
  const int saved = step;
  step = kStepCopyRun;
  source_person_number = source_group_number = source_address_number = 0;
  new_person_number = new_group_number = new_address_number = 0;
  const int rec_p = static_cast<int>(kPedigreeRecordLength);
  const int rec_g = static_cast<int>(kGroupRecordLength);
  const int rec_a = static_cast<int>(kAddressRecordLength);
  // The target's counts go to its info file after every person or group,
  // silently, so a copy killed at any moment leaves no records past them but
  // the one being written.
  RunningCounts saved_counts(
      rt, target_info_name,
      std::vector<std::string>(target_info_lines.begin() + 1, target_info_lines.begin() + 1 + info_line_count));
  if (copy_kind == 1) {
    for (int i = range_low; i <= range_high; ++i) {
      reopen_pair(kPedigreeFileNo, pedigree_file, kTargetPedigreeNo, target_pedigree_name, rec_p);
      const int number = record_number_of(i);
      // A number outside the current file (a stale record list) would copy
      // an empty record into the middle of the target.
      if (number < 1 || number > person_count) raise_error(kErrBadRecordNumber);
      const std::string person = rt.get_record(kPedigreeFileNo, number);
      source_person_number = number;
      source_group_number = person_group_link(person);
      source_address_number = person_address_link(person);
      // The numbers for person, group and address are tested together before the first write. A
      // set that does not fit stops the run with nothing of it in the target, not with a person
      // whose group is missing.
      const CopyNumbers n =
          number_linked_copy(person, target_person_count, target_group_count, target_address_count,
                             group_file_in_use() ? group_count : 0, address_file_in_use() ? address_count : 0);
      if (!copy_fits(n)) {
        report_target_full();
        break;
      }
      const std::string target_person = build_target_person(person);
      rt.put_record(kTargetPedigreeNo, new_person_number, target_person);
      ++target_person_count;
      // A new number of 0 means that this person has no group to copy, so the group files are not
      // even opened. The address below follows the same rule.
      if (new_group_number > 0) {
        reopen_pair(kGroupFileNo, group_file, kTargetGroupNo, target_group_name, rec_g);
        const std::string group = rt.get_record(kGroupFileNo, source_group_number);
        rt.put_record(kTargetGroupNo, new_group_number, build_target_group(group));
        ++target_group_count;
      }
      if (new_address_number > 0) {
        reopen_pair(kAddressFileNo, address_file, kTargetAddressNo, target_address_name, rec_a);
        const std::string address = rt.get_record(kAddressFileNo, source_address_number);
        rt.put_record(kTargetAddressNo, new_address_number, build_target_address(address));
        ++target_address_count;
      }
      saved_counts.save(target_person_count, target_group_count, target_address_count);
      // Esc is read here but obeyed after the log line, so the last person copied still appears in
      // the log.
      const bool stop = entry.esc_pressed();
      log_copied_record();
      if (stop) break;
    }
  } else {
    // Goes through the vector directly and numbers the copies itself. Person and address numbers
    // are set to 0, so the log shows none and the builder gets no links to pass on.
    for (int i = 1; i <= vector_count; ++i) {
      reopen_pair(kGroupFileNo, group_file, kTargetGroupNo, target_group_name, rec_g);
      const int number = record_vector[static_cast<std::size_t>(i)];
      if (number < 1 || number > group_count) raise_error(kErrBadRecordNumber);
      if (target_group_count + 1 > kMaxRecordNumber) {
        report_target_full();
        break;
      }
      const std::string group = rt.get_record(kGroupFileNo, number);
      source_group_number = number;
      source_person_number = source_address_number = 0;
      new_person_number = new_address_number = 0;
      new_group_number = target_group_count + 1;
      rt.put_record(kTargetGroupNo, new_group_number, build_target_group(group));
      ++target_group_count;
      saved_counts.save(target_person_count, target_group_count, target_address_count);
      log_copied_record();
      if (entry.esc_pressed()) break;
    }
  }
  // Reached after a full run, an Esc or a full target alike. The target must be closed before the
  // user may change disks; the source files stay open.
  for (int f : {kTargetPedigreeNo, kTargetGroupNo, kTargetAddressNo}) rt.close_file(f);
  step = saved;
}

// Brings the counts, date and time in the target's lines up to date and writes them out through
// work_lines. It can be called long after the run, from the menu, the trap or the exit, so it
// names file 6 again and does not rely on what was set then. clear_after is passed on to the
// writing routine.
void ConvertModule::rewrite_target_info(bool clear_after) {
  target_info_lines[info_index(InfoLine::person_count)] = count_text(target_person_count);
  target_info_lines[info_index(InfoLine::group_count)] = count_text(target_group_count);
  target_info_lines[info_index(InfoLine::address_count)] = count_text(target_address_count);
  target_info_lines[info_index(InfoLine::info_update_date)] = rt.today();
  target_info_lines[info_index(InfoLine::info_update_time)] = rt.time_now();
  for (int i = 1; i <= info_line_count; ++i)
    work_lines[static_cast<std::size_t>(i)] = target_info_lines[static_cast<std::size_t>(i)];
  file_table[6] = target_info_name;
  current_file = 6;
  const int saved = step;
  step = kStepTargetRewrite;
  rewrite_lines_file(6, info_line_count, clear_after);
  step = saved;
  current_file = 2;
  // Lowered last: if the writing throws, the flag stays up and the rewrite is tried again at the
  // next import, new copy or exit.
  info_rewrite_pending = false;
}

// All state lives in m and ends with it, so counts still pending must be written before run
// returns; before_exit_prompt and own_trap see to that.
void run_convert(Runtime& rt) {
  ConvertModule m(rt);
  m.run();
}

}  // namespace gnx::convert
