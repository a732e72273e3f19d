/*
 * Runs the export, import and listing jobs for GEDCOM files as straight sequences of screens,
 * where Esc at a prompt returns to the caller with no result to tell a cancelled job from a
 * finished one. Each job asks for the drive and path, then for the disk, and only then builds the
 * file name and tests whether the file exists. That order matters, because the name depends on the
 * path entered and the test must see the disk that was just inserted. The actual writing, reading
 * or listing is the last step, so leaving earlier changes no data. The host keeps the path and the
 * sender's form; the module supplies the screen, the keys and the database name.
 */
#include "convert/gedcom_dialogs.h"

namespace gnx::convert {

namespace {

constexpr const char* kEscEnterPrompt = "  <-----Press <Esc> to Return to the CD Main Menu, <Enter> to Continue ";

void blank_rows_24_25(Runtime& rt) {
  blank_row(rt, 24);
  blank_row(rt, 25);
}

void at(Runtime& rt, int row, const std::string& text) {
  rt.locate(row, 5);
  rt.print_text(text);
}

// The Esc/Enter prompt on `row`, one key; true to continue.
bool esc_or_continue(Module& m, int row) {
  // Printing leaves the cursor behind the text, so it is set back to column 5 to wait on the
  // prompt's leading blanks.
  at(m.rt, row, kEscEnterPrompt);
  m.rt.locate(row, 5);
  return m.wait_any_key() != "\x1b";
}

// Rows 24 and 25 blank, the disk prompt on row 24, one key; true to go on.
bool disk_prompt(Module& m, const std::string& text) {
  // Row 25 is blanked as well, since it may still show an earlier message. Any key but Esc counts
  // as going on, not just Enter.
  blank_rows_24_25(m.rt);
  at(m.rt, 24, text);
  return m.wait_any_key() != "\x1b";
}

// Call this only after enter_drive_path has succeeded. The parts are joined without a separator:
// "B:" and "SMITH" give "B:SMITH.GDC", and an empty path gives "SMITH.GDC". The host is told the
// name even if the file turns out not to exist.
std::string file_path(GedcomHost& host) {
  const std::string path = host.drive_path() + host.module().db_name + ".GDC";
  host.set_gedcom_file_path(path);
  return path;
}

// Leaves the cursor at the top left, so a caller must locate again before it prints.
bool file_there(Runtime& rt, const std::string& path) {
  rt.locate(1, 1);
  return rt.exists(path);
}

}  // namespace

void export_dialogue(GedcomHost& host) {
  DatabaseModule& m = host.module();
  Runtime& rt = m.rt;
  const std::string& db = m.db_name;
  host.clear_work_area();
  at(rt, 9, "CD Module, GEDCOM EXPORT Routine:");
  at(rt, 11, "The EXPORT Routine copies records from your " + db + ".PED file,");
  at(rt, 12, "from your " + db + ".GRP file, and from your " + db + ".ADR file into");
  at(rt, 13, "a file called " + db + ".GDC using a format which is known as ");
  at(rt, 14, "GEDCOM.  GEDCOM stands for GEnealogy Data COMmunications (standards).");
  at(rt, 15, "Once " + db + ".GDC is created via this routine you can send it to ");
  at(rt, 16, "a user of another genealogy software program which can IMPORT GEDCOM");
  at(rt, 17, "files.  Your target genealogy software user may use any computer and");
  at(rt, 18, "any software package, as long as it is `GEDCOM CAPABLE'.");
  at(rt, 19, "(Note: Make sure you have plenty of disk space for " + db + ".GDC.)");
  if (!esc_or_continue(m, 21)) return;
  if (!host.enter_drive_path(2)) return;
  if (!disk_prompt(m, "Insert GEDCOM target disk NOW, if any. Press <Enter> ")) return;
  const std::string path = file_path(host);
  if (file_there(rt, path)) {
    // Never overwritten without the Enter of this question.
    rt.beep();
    // Listing the file comes back to this question, so the user can look at it before deciding.
    // Other keys beep and ask again.
    for (;;) {
      rt.locate(25, 5);
      rt.print_text("A GEDCOM file already exists. <Enter>=Overwrite, <Esc>=Exit, <P>=Print ");
      const Key k = m.wait_any_key();
      if (k == "\x1b") return;
      if (k == "\r") break;
      if (k == "P") {
        list_gedcom_file(m, path);
        continue;
      }
      rt.beep();
    }
  }
  host.clear_work_area();
  SenderForm& form = host.sender();
  // Only the second call can end the export; the result of the first is ignored. The form is the
  // host's own object, held by reference, so its entries outlast this function.
  sender_form(m, form, true);
  if (!sender_form(m, form, false)) return;
  // An Esc here still leaves an existing file as it was, even after Enter was given to overwrite
  // it, because writing starts only below.
  const std::optional<ExportSelection> selection = host.select_persons();
  if (!selection) return;
  write_gedcom_file(m, path, form, *selection);
}

void import_dialogue(GedcomHost& host) {
  DatabaseModule& m = host.module();
  Runtime& rt = m.rt;
  const std::string& db = m.db_name;
  host.clear_work_area();
  at(rt, 9, "CD Module, GEDCOM IMPORT Routine:");
  at(rt, 10, "The IMPORT routine reads records from a " + db + ".GDC file ");
  at(rt, 11, "and appends them at the back of your current database: " + db + ".");
  at(rt, 12, "The target .DBI,.PED,.GRP and ADR files must remain as they are, ONLINE.");
  at(rt, 13, "When prompted to insert the disk containing " + db + ".GDC, if you");
  at(rt, 14, "need to insert a disk, replace the program disk, not the disk");
  at(rt, 15, "containing the " + db + " database files.");
  if (!esc_or_continue(m, 17)) return;
  if (!host.enter_drive_path(3)) return;
  if (!disk_prompt(m, "Insert GEDCOM disk NOW, if any, Press <Enter> ")) return;
  const std::string path = file_path(host);
  if (!file_there(rt, path)) {
    host.report_file_not_found(path);
    return;
  }
  host.clear_work_area();
  at(rt, 9, "CD Module, GEDCOM IMPORT Routine (continued):");
  at(rt, 10, "This routine will copy most of the data fields which exist in the");
  at(rt, 11, db + ".GDC file but WILL NOT BE ABLE to copy data elements which");
  // These eight texts fill rows 12 to 19, above the prompt on row 21. The loop's bound is a plain
  // 8 and must change along with the list.
  const char* rows[] = {"are unique to Kinstemweavers unless the source of the data is ",
                        "also a Kinstemweavers user.  In either event, it will not copy",
                        "pointers nor will it copy GRP type C or P records, text data",
                        "files, etc.  You will need to setup the pointers and additional",
                        "text or note file records, if any, yourself.  Remember, that",
                        "the data is APPENDED to your database.  Existing records are",
                        "NOT updated.  Do not import the same GEDCOM file twice or you",
                        "will end up with redundant records in your database."};
  for (int i = 0; i < 8; ++i) at(rt, 12 + i, rows[i]);
  if (!esc_or_continue(m, 21)) return;
  // The callback passes on running counts while records are read. The closing report is made only
  // when the import returns true, and takes its totals from the module, whose counts are read
  // after the import.
  if (import_gedcom_file(m, path, [&](const ImportCounts& c) { host.import_progress(c, false); }))
    host.import_progress(ImportCounts{m.person_count, m.group_count, m.address_count}, true);
}

// Unlike the other two jobs, this one starts without an explanatory screen and does not clear the
// work area itself.
void print_dialogue(GedcomHost& host) {
  DatabaseModule& m = host.module();
  if (!host.enter_drive_path(4)) return;
  if (!disk_prompt(m, "Insert GEDCOM disk NOW, if any, Press <Enter>  (or <Esc> to Return) ")) return;
  const std::string path = file_path(host);
  if (!file_there(m.rt, path)) {
    host.report_file_not_found(path);
    return;
  }
  list_gedcom_file(m, path);
}

}  // namespace gnx::convert
