// Special Functions' choices 3 and 4: a backup of the current database made
// now, and the database restored from one of its backups.
#include <algorithm>

#include "framework/numbers.h"
#include "framework/write_lock.h"
#include "special/sf_module.h"

namespace gnx::special {

namespace {

constexpr int kPgUp = 73;
constexpr int kPgDn = 81;
// The rows start at screen row 4, so 17 of them end at row 20, clear of the page line at row 22.
constexpr int kRowsPerPage = 17;
// Both the longest name the user can type and the width of the Reason column. The list's row fills
// exactly 79 columns with it, so a larger value needs room taken from another column.
constexpr int kReasonWidth = 28;

// Pads on the left but never cuts: right(7, 3) gives "  7", while 12345 in width 3 keeps its five
// digits and shifts the rest of the row.
std::string right(long n, std::size_t width) {
  std::string s = std::to_string(n);
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// Unlike right(), this also cuts: text longer than the width loses its end, which keeps the
// columns after it in line.
std::string padded(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}

// "Persons: 25   Group records: 12   Addresses: 10   Text records: 30"
std::string counts_line(const BackupInfo& b) {
  return "Persons: " + std::to_string(b.persons) + "   Group records: " + std::to_string(b.groups) +
         "   Addresses: " + std::to_string(b.addresses) + "   Text records: " + std::to_string(b.texts);
}

}  // namespace

// Asks for a name until one is given, then makes the backup under the write lock and shows the
// counts recorded in it. Esc leaves before any file is closed or the lock is taken.
void SpecialModule::backup_screen() {
  job_screen("SF Module, BACK UP the Database:",
             {"Copies the files of your current database: " + db_name + " (its .DBI, .PED, .GRP,",
              ".ADR and .TXT files) into BACKUP\\" + db_name + "\\ in the working folder. The",
              "backups you make here are kept until you remove them; of the backups",
              "made before the runs that change the database the last ten are kept."});
  std::string name;
  for (;;) {
    rt.locate(16, 5);
    rt.print_text("Name of this backup (up to 28 characters):");
    // Wipes what a refused try left in the entry line.
    rt.locate(17, 3);
    rt.print_text(std::string(75, ' '));
    rt.locate(17, 5);
    // The entry routine is shared with the other screens, so capitals are switched back on
    // straight after the entry, before the Esc test can return.
    entry.upper_case = false;
    entry.max_chars = kReasonWidth;
    entry.enter_text();
    entry.upper_case = true;
    if (entry.last_key == "\x1b") return;
    // Outer spaces are dropped first, so a name of spaces only counts as empty and is refused with
    // a beep.
    name = entry.typed_text;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    if (!name.empty()) break;
    rt.beep();
  }
  rt.close_all();
  // Held until the function returns, so no other writer that takes this lock changes the files
  // while they are copied.
  const DatabaseWriteLock lock(*this);
  if (!lock) return;
  const fs::path folder = backup_database(*this, db_prefix, db_name, name, "", false);
  BackupInfo made;
  // The counts shown are read back from the new backup's folder, not taken from the program's own
  // figures.
  read_backup_info(folder, made);
  rt.locate(19, 5);
  rt.print_text("Backup made: BACKUP\\" + db_name + "\\" + folder.filename().string());
  rt.locate(20, 5);
  rt.print_text(counts_line(made));
  wait_enter(22);
}

// Returns an index into `backups`, or nothing on Esc. The vector runs from oldest to newest but is
// listed the other way round, so number n stands for index count - n: of 20 backups, number 1 is
// index 19 and number 20 is index 0. The caller must pass at least one backup; with none, no
// number could be accepted.
std::optional<std::size_t> SpecialModule::pick_backup(const std::vector<BackupInfo>& backups) {
  const int count = static_cast<int>(backups.size());
  // Rounds up: 17 backups give 33 / 17 = 1 page, 18 give 34 / 17 = 2.
  const int pages = (count + kRowsPerPage - 1) / kRowsPerPage;
  int page = 0;
  // Holds the error message over to the next pass, because each pass clears the screen before it
  // draws.
  std::string note;
  // PgUp and PgDn end the entry; any other extended key is refused.
  entry.extended_key_handler = [](const Key& k) { return scan_code(k) == kPgUp || scan_code(k) == kPgDn; };
  // Takes the handler off on every way out, exceptions included, so that later entries do not end
  // on PgUp or PgDn. It sets none rather than bringing back an earlier one.
  struct Restore {
    EntryRoutine& e;
    ~Restore() { e.extended_key_handler = nullptr; }
  } restore{entry};
  for (;;) {
    rt.clear_screen();
    rt.locate(1, 1);
    rt.print_text("Backups of " + db_prefix + db_name + ", the newest first:" + num_print(count));
    rt.locate(2, 1);
    // 79 columns: number, date, time to the second, the whole reason (a
    // user's name for a backup is up to 28 characters) and the counts.
    rt.print_text("No. Date       Time     " + padded("Reason", kReasonWidth) + "Persons Groups Addr.  Texts");
    for (int i = page * kRowsPerPage; i < count && i < (page + 1) * kRowsPerPage; ++i) {
      // Listed from the newest.
      const BackupInfo& b = backups[static_cast<std::size_t>(count - 1 - i)];
      // The row counts from the top of the page: on the second page i starts at 17, and 4 + 17 -
      // 17 is row 4 again.
      rt.locate(4 + i - page * kRowsPerPage, 1);
      rt.print_text(right(i + 1, 3) + " " + padded(b.date, 10) + " " + padded(b.time.substr(0, 8), 8) + " " +
                    padded(b.reason, kReasonWidth) + right(b.persons, 7) + right(b.groups, 7) + right(b.addresses, 6) +
                    right(b.texts, 7));
    }
    rt.locate(22, 1);
    rt.print_text("Page" + num_print(page + 1) + "of" + num_print(pages) + "   <PgUp>/<PgDn> to turn the page");
    if (!note.empty()) {
      rt.locate(23, 1);
      rt.print_text(note.substr(0, 79));
      note.clear();
    }
    rt.locate(24, 1);
    rt.print_text("Type the number of the backup to restore (or <Esc>)  ");
    enter_text(3);
    const Key k = entry.last_key;
    if (k == "\x1b") return std::nullopt;
    if (scan_code(k) == kPgDn || scan_code(k) == kPgUp) {
      // A turn past the first or last page beeps and leaves the page as it is.
      const int to = page + (scan_code(k) == kPgDn ? 1 : -1);
      if (to >= 0 && to < pages)
        page = to;
      else
        rt.beep();
      continue;
    }
    std::string typed = entry.typed_text;
    while (!typed.empty() && typed.back() == ' ') typed.pop_back();
    while (!typed.empty() && typed.front() == ' ') typed.erase(0, 1);
    // std::stoi throws on text without a number, so anything but plain digits becomes 0, which the
    // range test below refuses. Numbers from other pages are accepted too.
    const bool digits =
        !typed.empty() && std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; });
    const int n = digits ? std::stoi(typed) : 0;
    if (n >= 1 && n <= count) return static_cast<std::size_t>(count - n);
    rt.beep();
    note = "***** Type one of the numbers listed";
  }
}

// Lets the user pick a backup, verifies it, asks for R, and then locks, backs up the present files
// and restores. A backup that fails its check, or Esc at the question, leads back to the list; Esc
// in the list leaves the screen. A finished restore does not return but throws the signal that
// starts the program again.
void SpecialModule::restore_screen() {
  rt.close_all();
  // Read once for the whole screen: the picked index and the reference `b` depend on this vector
  // staying unchanged.
  const std::vector<BackupInfo> backups = list_backups(rt.devices(), db_prefix, db_name);
  if (backups.empty()) {
    job_screen("SF Module, RESTORE the Database:", {});
    show_error("There is no backup of " + db_name + " in BACKUP\\" + db_name + "\\");
    return;
  }
  for (;;) {
    const std::optional<std::size_t> picked = pick_backup(backups);
    if (!picked) return;
    const BackupInfo& b = backups[*picked];
    job_screen("SF Module, RESTORE the Database:",
               {"The backup of " + b.date + " " + b.time + ": " + b.reason, counts_line(b), "",
                "Puts the files of this backup in the place of the present files of",
                db_name + " (all of them or, when anything fails, none). The present", "files are backed up first."});
    // Checked before the user is asked, while nothing has been locked or written.
    const std::string bad = verify_backup(b);
    if (!bad.empty()) {
      show_error("The backup fails its check (" + bad + "): not restored");
      continue;
    }
    std::string key;
    for (;;) {
      rt.locate(18, 5);
      rt.print_text("Type R to restore or press <Esc> to return ");
      key = wait_any_key();
      if (key == "\x1b" || key == "R" || key == "r") break;
      rt.beep();
    }
    if (key == "\x1b") continue;
    // Taken only after the user's yes, so a program that waits at the question does not keep
    // others out. It covers the backup, the restore and the pruning.
    const DatabaseWriteLock lock(*this);
    if (!lock) return;
    rt.locate(19, 5);
    // Kept until the restore is done: pruning must not take the backup
    // chosen.
    const fs::path before =
        backup_database(*this, db_prefix, db_name, kReasonRestore.text, kReasonRestore.word, true, false);
    show_status("RESTORING ", db_prefix + db_name);
    // The callback ignores the kind it is given and always asks for the fault planned for backups.
    const int e = restore_backup(
        rt.devices(), db_prefix, db_name, b, [&](FaultKind) { return rt.planned_fault(FaultKind::kBackup); }, before);
    clear_status();
    // Makes up for the pruning put off above. It stands before the test of `e`, so it also runs
    // when the restore failed.
    prune_backups(rt.devices(), db_prefix, db_name, kAutomaticBackupsKept, before);
    // Handled here with a message of its own, so that raise_error below gets only the other
    // errors.
    if (e == kErrBadBackup) {
      show_error("The backup fails its check: nothing was restored");
      return;
    }
    if (e != 0) raise_error(e);  // the trap's message; the database is as it was
    rt.locate(19, 5);
    rt.print_text(db_name + " is restored as it was on " + b.date + " at " + b.time + ".");
    // Waits first, because the restart would take the message away unread.
    wait_enter(22);
    // The program starts again on the restored files.
    throw ResumeSignal{Resume{Resume::kProgramStart}};
  }
}

}  // namespace gnx::special
