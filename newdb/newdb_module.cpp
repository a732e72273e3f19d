/*
 * Runs the System Setup dialogue, which makes a database current either by choosing one found on
 * disk or by creating one. Both ways end in make_current, which records the choice in the program
 * information file and in this run's own fields. Creating asks all its questions first, then
 * writes the info file, then the empty data files, and offers DS last. The ask_ methods return no
 * value on Esc, and their callers then give up the dialogue. Writes run through attempt under a
 * step number that own_trap recognises when one fails.
 */
#include "newdb/newdb_module.h"

#include <algorithm>

#include "dbfiles/info_file.h"
#include "framework/dates.h"
#include "framework/numbers.h"
#include "framework/runtime/error.h"
#include "newdb/database_list.h"

namespace gnx::newdb {

namespace {
// The leading blanks leave room for the 22 characters of the entry, which is typed on the same row
// from column 5.
constexpr const char* kPathArrow = "                       <---- (Enter X if default drive.)";
}

void NewdbModule::main_menu() {
  draw_banner();
  rt.locate(9, 5);
  rt.print_text("System Setup Module Main Menu:  (Current Database: " + db_name + ")");
  rt.locate(11, 5);
  rt.print_text("1.......To CREATE a NEW database and make it the current one");
  rt.locate(12, 5);
  rt.print_text("2.......To CHOOSE an existing database and make it the current one");
  rt.locate(13, 5);
  rt.print_line("Esc.....Exit Back to GNX Modules Menu");
  rt.print_line();
  const std::string k = menu_choice("12");
  if (k == "\x1b") {
    exit_prompt();
    return;
  }
  if (k == "2")
    choose_database();
  else
    create_database();
}

// The file is written before this run's fields change. The prefix is plain joining: drive "B:" and
// path "\SMITH\" give "B:\SMITH\", so a path must bring its own closing backslash.
void NewdbModule::make_current(const std::string& name, const std::string& drive, const std::string& path) {
  program_lines[proginfo::db_name] = name;
  program_lines[proginfo::db_drive] = drive;
  program_lines[proginfo::db_path] = path;
  attempt(kStepWriteProginfo, [&] { write_program_info(); });
  db_name = name;
  db_drive = drive;
  db_path = path;
  db_prefix = drive + path;
}

void NewdbModule::choose_database() {
  clear_work_area();
  rt.print_text("SS Module, looking for databases ...");
  const std::vector<FoundDatabase> found = find_databases(rt);
  if (found.empty()) {
    rt.beep();
    row_message(11, "***** No database .DBI file found in the working folder or the drive folders.");
    row_message(13, "Press <Enter> ");
    wait_any_key();
    return;
  }
  // Rounds up, so a partly filled last page counts: 15 databases at 7 to a page give (15 + 6) / 7
  // = 3 pages. The list is not empty here, so there is at least one page.
  const std::size_t pages = (found.size() + kListPerPage - 1) / kListPerPage;
  std::size_t page = 0;
  for (;;) {
    clear_work_area();
    const std::size_t first = page * kListPerPage;
    // The last page may be short: with 15 found, page index 2 starts at 14 and shows min(7, 1) = 1
    // row.
    const std::size_t count = std::min(kListPerPage, found.size() - first);
    std::string title = "SS Module, CHOOSE the Current Database:";
    if (pages > 1)
      title += "  Page" + num_print(static_cast<double>(page + 1)) + "of" + num_print(static_cast<double>(pages));
    rt.print_text(title);
    // Filled together with the rows, so a key is accepted only while its row is on the screen.
    // This is also what keeps the page number in range: N is missing on the last page and P on the
    // first. Seven rows use the digits 1 to 7 and screen rows 11 to 17, just above the N row at
    // 18; a larger kListPerPage would run into it.
    std::string keys;
    for (std::size_t i = 0; i < count; ++i) {
      const char key = static_cast<char>('1' + i);
      keys += key;
      row_message(11 + static_cast<int>(i), std::string(1, key) + "......." + database_list_line(found[first + i]));
    }
    if (page + 1 < pages) {
      keys += 'N';
      row_message(18, "N.......Next page");
    }
    if (page > 0) {
      keys += 'P';
      row_message(19, "P.......Previous page");
    }
    rt.locate(20, 5);
    rt.print_line("Esc.....Return to the SS Main Menu");
    rt.print_line();
    const std::string k = menu_choice(keys);
    if (k == "\x1b") return;
    if (k == "N") {
      ++page;
      continue;
    }
    if (k == "P") {
      --page;
      continue;
    }
    // The digit counts from the top of the page shown: key 3 on the second page is found[7 + 2].
    // The reference stays good because found is not changed after the search.
    const FoundDatabase& db = found[first + static_cast<std::size_t>(k[0] - '1')];
    make_current(db.name, db.drive, db.path);
    clear_work_area();
    rt.print_text("SS Module, Current Database " + db.name + " Chosen:");
    row_message(11, db.info_file() + " is now the current database.");
    row_message(13, "Press <Enter> ");
    wait_any_key();
    return;
  }
}

// Blanks columns 5 to 78 of rows 9 to 22, then rows 24 and 25; row 23 is not touched. The cursor
// is left at row 9, column 5, and callers rely on that to print their title without placing it
// first.
void NewdbModule::clear_work_area() {
  for (int r = 9; r <= 22; ++r) {
    rt.locate(r, 5);
    rt.print_text(std::string(74, ' '));
  }
  for (int r = 24; r <= 25; ++r) {
    blank_row(rt, r);
  }
  rt.locate(9, 5);
}

// The row is blanked first so that a shorter text leaves no tail of a longer one, and an empty
// text simply clears it. The cursor ends right after the text, which is where ask_key and ask_name
// take their entry.
void NewdbModule::row_message(int row, const std::string& text) {
  rt.locate(row, 5);
  rt.print_text(std::string(74, ' '));
  rt.locate(row, 5);
  rt.print_text(text);
}

// Repeats the question until the answer is usable. An empty entry returns default_key without
// checking it against keys, so the caller must pass a default that it can handle itself.
std::optional<std::string> NewdbModule::ask_key(int row, const std::string& question, std::string_view keys,
                                                const std::string& default_key) {
  for (;;) {
    row_message(row, question);
    entry.max_chars = 1;
    entry.enter_text();
    if (entry.last_key == "\x1b") return std::nullopt;
    const std::string& k = entry.typed_text;
    if (k.empty()) return default_key;
    if (k.size() == 1 && keys.find(k[0]) != std::string_view::npos) return k;
    rt.beep();
  }
}

// A refusal message stays on row 22 while the next name is typed and is cleared once a name is
// accepted. An empty entry gets the beep alone, as there is no name to put in the message.
std::optional<std::string> NewdbModule::ask_name() {
  for (;;) {
    row_message(13, "Enter up to 8 characters of the NEW database name: ");
    entry.max_chars = 8;
    entry.enter_text();
    if (entry.last_key == "\x1b") return std::nullopt;
    const std::string name = entry.typed_text;
    if (valid_database_name(name)) {
      row_message(22, "");
      return name;
    }
    rt.beep();
    if (!name.empty())
      row_message(22, "***** " + name + " is not a DOS file name (1-8 characters, no . blank * ? \\ : ;)");
  }
}

// Loops until the typed text passes the format check and, when it names a drive, the folder is
// found. Without a drive the folder test is skipped and the checked path is returned as it is.
std::optional<DrivePath> NewdbModule::ask_drive_path() {
  for (;;) {
    for (int r = 24; r <= 25; ++r) {
      blank_row(rt, r);
    }
    rt.locate(24, 5);
    rt.print_text("Enter the COMPLETE Drive:\\PATH\\ for the NEW DATABASE.");
    rt.locate(25, 5);
    rt.print_text(kPathArrow);
    rt.locate(25, 5);
    entry.max_chars = 22;
    entry.enter_text();
    if (entry.last_key == "\x1b") return std::nullopt;
    DrivePath dp = check_drive_path(entry.typed_text);
    if (dp.ok && !dp.drive.empty()) {
      // The folder must be there: a database is never made in a folder that
      // the user did not name correctly.
      bool there = false;
      // An error raised by the lookup, as opposed to a plain "no", is treated as a folder that is
      // not there, so the user is asked again and the dialogue goes on.
      try {
        there = rt.folder_exists(dp.drive + dp.path);
      } catch (const BasicError&) {
        there = false;
      }
      if (!there) {
        dp.ok = false;
        dp.message = "***** Drive or folder " + dp.drive + dp.path + " not found ";
      }
    }
    if (dp.ok) return dp;
    rt.beep();
    if (!dp.message.empty()) row_message(22, dp.message);
  }
}

// No file is written before the last question is answered with Enter, so Esc at an earlier one
// leaves the disk as it was. Rows already answered are overwritten with the value taken, which
// leaves a summary of the settings above the final question.
void NewdbModule::create_database() {
  NewDatabase db;
  for (;;) {
    clear_work_area();
    rt.print_text("SS Module, Create a NEW Database:");
    row_message(10, "The new database gets a 60-line .DBI info file with zero records; DS");
    row_message(11, "then builds its .PED, .GRP and .ADR files.  <Esc> returns to the menu.");
    auto name = ask_name();
    if (!name) return;
    db.name = *name;
    auto dp = ask_drive_path();
    if (!dp) return;
    db.drive = dp->drive;
    db.path = dp->path;
    for (int r = 24; r <= 25; ++r) {
      blank_row(rt, r);
    }
    row_message(13, "New database name: " + db.name + "   Drive and path: " +
                        (db.drive.empty() ? std::string("(default drive)") : db.drive + db.path));
    // The name and the path together decide the file, so a clash starts both questions again with
    // a cleared screen.
    if (rt.exists(db.info_file())) {
      rt.beep();
      row_message(15, "***** " + db.info_file() + " already exists: choose another name or path.");
      row_message(16, "Press <Enter> ");
      wait_any_key();
      continue;
    }
    break;
  }
  // The program information defaults are offered; Enter takes them.
  const int o = static_cast<int>(val(pl(proginfo::file_option)));
  // A stored value outside 1 to 4 falls back to "1": a line holding 3 offers "3", while one
  // holding 7 offers "1".
  const std::string option = (o >= 1 && o <= 4) ? std::to_string(o) : "1";
  auto fo =
      ask_key(15, "File Option (1 PED+GRP+ADR, 2 PED+GRP, 3 PED+ADR, 4 PED only): " + option + " ", "1234", option);
  if (!fo) return;
  // ask_key can only have returned one of the digits 1 to 4 here, so the subtraction turns "3"
  // into 3.
  db.file_option = (*fo)[0] - '0';
  row_message(15, "File Option = " + *fo);
  const std::string fmt_default = is_date_format(pl(proginfo::date_format)) ? pl(proginfo::date_format) : "1";
  row_message(16, std::string(kDateFormatsSummary));
  auto fmt = ask_key(17, "Date format of the new database (1 to 4): " + fmt_default + " ", "1234", fmt_default);
  if (!fmt) return;
  db.date_format = *fmt;
  row_message(16, "Date Format = " + *fmt + " (" + date_format_name(*fmt) + ")");
  row_message(17, "");
  auto fill = ask_key(18, "Unknown date parts: D dots, B blanks, L letters (D, B or L): L ", "DBL", "L");
  if (!fill) return;
  db.date_fill = *fill;
  row_message(17, "Date Fill Style = " + *fill);
  row_message(18, "");
  auto lds = ask_key(18, "Use the LDS fields of the group records (Y or N): N ", "YN", "N");
  if (!lds) return;
  db.lds = *lds == "Y";
  row_message(18, std::string("LDS Option = ") + (db.lds ? "LDS" : "NO"));
  // With no keys allowed, only Enter and Esc end this question. The "\r" default has no meaning of
  // its own; it just makes Enter return a value, which Esc does not.
  auto go = ask_key(20, "Press <Esc> to Return to the SS Main Menu, <Enter> to Create ", "", "\r");
  if (!go) return;

  // The info file first, then the program information file that names it.
  const auto lines = new_info_lines(db, rt.today(), rt.time_now());
  // The table entry must name the new file before the rewrite below, which is told only the entry
  // number.
  file_table[kNewInfoEntry] = db.info_file();
  for (int i = 1; i <= info_line_count; ++i) work_lines[static_cast<size_t>(i)] = lines[static_cast<size_t>(i - 1)];
  // Stays false when the check inside finds the file, because that return leaves only the lambda.
  // The code after it uses the flag to choose between the data files and the "already exists"
  // message.
  bool written = false;
  attempt(kStepWriteInfo, [&] {
    // Checked again just before writing: an info file is never replaced.
    if (rt.exists(db.info_file())) return;
    rewrite_lines_file(kNewInfoEntry, info_line_count);
    written = true;
  });
  if (written) {
    // Empty data files for the file option, so that every program can open
    // the new database at once (Database Setup treats an empty pedigree file
    // like a missing one). A file that is there is left as it is.
    const std::string base = db.drive + db.path + db.name;
    std::vector<std::string> data_files = {base + ".PED"};
    if (has_group_file(db.file_option)) data_files.push_back(base + ".GRP");
    if (has_address_file(db.file_option)) data_files.push_back(base + ".ADR");
    for (const auto& f : data_files)
      attempt(kStepWriteInfo, [&] {
        if (rt.exists(f)) return;
        // Opening for output and closing at once leaves a file of no length. Each file has its own
        // attempt call and its own existence check.
        rt.open_text_output(f, kNewDataFileNo);
        rt.close_file(kNewDataFileNo);
      });
  }
  if (!written) {
    rt.beep();
    rt.clear_screen();
    rt.print_line();
    rt.print_line("***** " + db.info_file() + " already exists; nothing was written.");
    rt.print_text("Press <Enter> ");
    wait_any_key();
    return;
  }
  make_current(db.name, db.drive, db.path);
  offer_ds(db);
}

// The database is already current when this is called, so Esc here only declines DS and undoes
// nothing. A typed character is refused with a beep; only an empty entry goes on to start it.
void NewdbModule::offer_ds(const NewDatabase& db) {
  draw_banner();
  rt.locate(9, 5);
  rt.print_text("SS Module, New Database " + db.name + " Created:");
  rt.locate(11, 5);
  rt.print_text(db.info_file() + " has been written with zero records and is now the");
  rt.locate(12, 5);
  rt.print_text("current database.  Run DS to build its PED, GRP and ADR files.");
  for (;;) {
    rt.locate(14, 5);
    rt.print_text("Press <Enter> to start DS now, or <Esc> to Return to the SS Main Menu ");
    entry.max_chars = 1;
    entry.enter_text();
    if (entry.last_key == "\x1b") return;
    if (entry.typed_text.empty()) break;
    rt.beep();
  }
  rt.clear_screen();
  dispatch_module("DS");
  // Back here only when DS could not be started.
  draw_banner();
  rt.locate(11, 5);
  rt.print_text("***** DS (GNXDATAS) could not be started.");
  rt.locate(13, 5);
  rt.print_text("Press <Enter> ");
  wait_any_key();
}

// Errors of other steps are handed back with no value. kStepWriteInfo covers the empty data files
// as well as the info file, and resuming at the main menu abandons the rest of the dialogue.
std::optional<Resume> NewdbModule::own_trap(int error, int s) {
  if (s != kStepWriteInfo && s != kStepWriteProginfo) return std::nullopt;
  // A failed write: the message, then the main menu. The old files stay.
  rt.beep();
  rt.clear_screen();
  rt.print_line();
  rt.print_line("***** " + file_table[static_cast<size_t>(current_file)] + " could not be written (error" +
                num_print(error) + "), Press <Enter> ");
  wait_any_key();
  return Resume{Resume::kMainMenu};
}

void run_newdb(Runtime& rt) {
  NewdbModule m(rt);
  m.run();
}

}  // namespace gnx::newdb
