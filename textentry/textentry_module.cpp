/*
 * Runs the Text Entry menus for adding, updating, printing and emptying the records of a text
 * file. Updating, printing and emptying begin with select_record, which puts the chosen record
 * into loaded and into the editor's fields. During an update, edit_record passes keys to the
 * editor and draws its state until it is done; a save then lays the edited fields over loaded and
 * writes the result. Appending must keep the record count in step with the file, since new numbers
 * come from it. Record reads and writes go through attempt with a step number, and after a trapped
 * error on_main_menu_resume puts keys and files in order.
 */
#include "textentry/textentry_module.h"

#include <algorithm>
#include <cmath>

#include "framework/numbers.h"
#include "framework/runtime/keys.h"
#include "framework/text_files.h"
#include "textentry/textentry_texts.h"

namespace gnx::textentry {

// Indexed by field number, hence the empty first entry. Each label has 11 characters, which the
// widths used on the form and in the printout rely on.
const std::array<const char*, kEditorFields + 1> kFieldLabels = {
    "",
    "TXT RECORD.",
    "LINE#1.(60)",
    "LINE#2.(60)",
    "LINE#3.(60)",
    "LINE#4.(60)",
    "LINE#5.(60)",
    "LINE#6.(60)",
    "LINE#7.(60)",
    "LINE#8.(60)",
    "PARAGRAPH..",
    "PREV REC...",
    "FOLL REC...",
    "PED REF....",
};

namespace {

constexpr std::string_view kEditTitle = " UPDATE ROUTINE: (Press <F10> to Save or <Esc> to Exit)";
constexpr std::string_view kEditHelp = "(Press <Enter> for down, <Shift-Tab> for up)";
// Field f stands on row 3 + f - 1, so the thirteen fields take rows 3 to 15.
constexpr int kFirstFormRow = 3;
// Follows from draw_field_row: 4 characters of number and colon, 12 of label and one more colon
// put the text at column 18. A change there must be made here too, or the cursor misses the text.
constexpr int kTextColumn = 18;

// Also cuts a text longer than n, so callers with texts of open length must test first.
std::string pad_to(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}

// The nearest whole number of a typed text, or nothing when it is no number
// that a record number could be (beyond the 16-bit range).
std::optional<int> typed_record_number(std::string_view text) {
  constexpr long long kNone = 32768;  // beyond the 16-bit range
  const long long n = whole_or(text, {.lo = -32768, .hi = 32767, .fallback = kNone});
  // The fallback lies just outside the accepted range, so no typed number can be mistaken for it.
  if (n == kNone) return std::nullopt;
  return static_cast<int>(n);
}

}  // namespace

// ------------------------------------------------------------ pure helpers
FieldArray fields_of(const TextRecord& r) {
  FieldArray f;
  f[1] = std::to_string(r.record_number);
  // Text line k is field k + 1, because field 1 is the record number.
  for (int k = 1; k <= kTextLineCount; ++k) f[static_cast<size_t>(k + 1)] = r.line(k);
  f[10] = std::to_string(r.paragraph_number);
  f[11] = std::to_string(r.previous_record);
  f[12] = std::to_string(r.following_record);
  f[13] = std::to_string(r.pedigree_ref);
  return f;
}

// The value is held within 16 bits before the cast, which would otherwise wrap a large number
// round to a wrong one. Text that is no number becomes 0.
int16_t field_number(std::string_view text) {
  return static_cast<int16_t>(whole_or(text, {.lo = -32768, .hi = 32767, .fallback = 0, .clamp = true}));
}

// Starts from the base record so that whatever the form does not show survives the update. The
// record number comes from n and not from field 1.
TextRecord record_from_fields(const TextRecord& base, const FieldArray& fields, int n, std::string_view flags) {
  TextRecord r = base;
  // These two defaults matter only for a base that was never filled; a loaded record keeps its own
  // values.
  if (r.record_id == '\0') r.record_id = 'T';
  if (r.filler.empty()) r.filler = std::string(kTextFiller);
  r.edit_flags = std::string(flags);
  r.record_number = static_cast<int16_t>(n);
  for (int k = 1; k <= kTextLineCount; ++k) r.set_line(k, fields[static_cast<size_t>(k + 1)]);
  r.paragraph_number = field_number(fields[10]);
  r.previous_record = field_number(fields[11]);
  r.following_record = field_number(fields[12]);
  r.pedigree_ref = field_number(fields[13]);
  return r;
}

int add_value_of(std::string_view line40) {
  // Anything but a number from 1 to 9 gives 1, so a blank or damaged settings line still leaves a
  // usable value.
  return static_cast<int>(whole_or(line40, {.lo = 1, .hi = 9, .fallback = 1}));
}

std::string soft_key_text(std::string_view line) {
  std::string s(line);
  // The byte DB in a stored key text stands for a blank to be typed.
  std::replace(s.begin(), s.end(), '\xdb', ' ');
  return s;
}

// ------------------------------------------------------------ start-up
TextEntryModule::TextEntryModule(Runtime& runtime) : Module(runtime, kTextEntryTexts) {}

void TextEntryModule::after_program_info() {
  // Working constants of this program run.
  add_at_a_time = 1;
  current_record = 0;
  last_selected = 0;
  // A new editor also drops the clipboard and the previous record's texts.
  editor = RecordEditor();
  edit_date_stamp = text::edit_date_stamp(rt.today());
  // Replaces the 1 set above with the saved setting; before_leaving writes it back to the same
  // line.
  add_at_a_time = add_value_of(pl(proginfo::add_at_a_time));
  for (int n = 1; n <= 9; ++n) key_texts[static_cast<size_t>(n - 1)] = soft_key_text(pl(proginfo::key_texts + n - 1));
  // F10 is the editor's save key, so it gets no text of its own.
  key_texts[9].clear();
  editor.blank_template =
      pl(proginfo::blank_lines_option) == "Y" ? std::string(kTextLineWidth, ' ') : std::string(kRulerLine);
}

void TextEntryModule::prepare() {
  // The printer code file of the chosen printer (11 lines).
  read_lines_file(printer_code_file, 11);
  // Kept under their line numbers; print_record picks codes 1, 3, 4 and 5 by these indexes.
  for (int i = 1; i <= 11; ++i) printer_codes[static_cast<size_t>(i)] = work_lines[static_cast<size_t>(i)];
  selection.start_up_selection();
  // Must follow the start-up selection, which settles the file to open.
  selection.open_and_count();
}

void TextEntryModule::soft_keys(bool on) {
  // The soft texts take effect only in the editor, so that a function key
  // pressed at a menu cannot type a menu choice.
  for (int n = 1; n <= 10; ++n) rt.define_key(n, on ? key_texts[static_cast<size_t>(n - 1)] : std::string());
}

// ------------------------------------------------------------ main menu
void TextEntryModule::te_main_menu() {
  draw_banner();
  rt.locate(9, 5);
  rt.print_text("Text Entry Module Main Menu: (Current File: " + text_file_name() +
                ", Count =" + num_print(record_count()) + ")");
  static const char* const kItems[] = {
      "A.......Add a New Record",           "U.......Update an Existing Record ",
      "P.......Print an Existing Record  ", "E.......Empty an Existing Record's Contents  ",
      "V.......Verify Record Count     ",   "C.......Change Text Files       ",
  };
  for (int i = 0; i < 6; ++i) {
    rt.locate(11 + i, 5);
    rt.print_text(kItems[i]);
  }
  rt.locate(17, 5);
  rt.print_text("Esc.....Exit Back to GNX Modules Menu");
  // One valid choice is carried out and the method returns; any other key beeps and is asked for
  // again on the same row.
  for (;;) {
    rt.locate(20, 5);
    std::string k = menu_prompt();
    if (k == "\x1b") {
      exit_prompt();
      return;
    }
    if (k == "U") {
      update_routine();
      return;
    }
    if (k == "P") {
      print_action();
      return;
    }
    if (k == "A") {
      record_add_menu();
      return;
    }
    if (k == "E") {
      empty_action();
      return;
    }
    if (k == "V") {
      // Pauses only when the count succeeded, so that its result can be read.
      if (selection.count_records()) timed_pause();
      return;
    }
    if (k == "C") {
      // When no file is chosen, the current one is left as it is and not reopened.
      if (selection.choose_text_file()) selection.open_and_count();
      return;
    }
    rt.beep();
  }
}

void TextEntryModule::exit_stay() {
  rt.clear_screen();
  reopen_and_count();
}

void TextEntryModule::before_leaving() {
  selection.remember_choice();
  // The setting must be in its program line before write_program_info, or the next run starts with
  // the old value.
  program_lines[proginfo::add_at_a_time] = num_str(add_at_a_time);
  write_program_info();
}

void TextEntryModule::reopen_and_count() { selection.open_and_count(); }

// ------------------------------------------------------------ adding
void TextEntryModule::record_add_menu() {
  // The outer loop redraws the menu, as adding changes the count and C the value shown in it. The
  // inner loop only asks again after a wrong key.
  for (;;) {
    rt.clear_screen();
    draw_menu_frame(true);
    rt.locate(9, 5);
    rt.print_text("Record Add Menu:");
    rt.locate(11, 5);
    rt.print_text(text_file_name() + " Count =" + num_print(record_count()));
    rt.locate(13, 5);
    rt.print_text("A.......Add" + num_print(add_at_a_time) + "`TXT' Record" + (add_at_a_time > 1 ? "s" : ""));
    rt.locate(14, 5);
    rt.print_text("C.......Change the `add-at-a-time-value' (max=9)");
    rt.locate(15, 5);
    rt.print_text("U.......Go Directly to Update Routine");
    rt.locate(16, 5);
    rt.print_text("Esc.....Exit Back to TE Main Menu");
    for (;;) {
      rt.locate(20, 5);
      std::string k = menu_prompt();
      if (k == "\x1b") return;
      if (k == "C") {
        change_add_value();
        break;
      }
      if (k == "U") {
        update_routine();
        return;
      }
      if (k == "A") {
        // Each pass takes its number from the count the pass before has raised: with 20 records
        // and a value of 3, records 21, 22 and 23 are added.
        for (int i = 0; i < add_at_a_time; ++i) append_empty_record();
        break;
      }
      rt.beep();
    }
  }
}

void TextEntryModule::change_add_value() {
  rt.print_line();
  rt.print_line();
  rt.print_line("      The `add-at-a-time-value' changes the number of empty records");
  rt.print_line("      which will be added at a time when you press A (above) for add.");
  // The row is remembered so that each new try writes over the last one instead of moving down the
  // screen.
  const int row = rt.cursor_row();
  for (;;) {
    rt.locate(row, 5);
    rt.print_text("  <-----Enter Your Selection (1 TO 9)  ");
    // Back to the start of the prompt: the digit is typed over its first characters.
    rt.locate(row, 5);
    std::string k = enter_text(1);
    if (entry.last_key == "\x1b") return;
    // Just one digit from 1 to 9 will do; 0 and an empty entry beep and are asked for again.
    if (k.size() == 1 && k[0] >= '1' && k[0] <= '9') {
      add_at_a_time = k[0] - '0';
      return;
    }
    rt.beep();
  }
}

void TextEntryModule::append_empty_record() {
  // Record numbers start at 1 without gaps, so the next free one is the count plus one.
  const int n = record_count() + 1;
  attempt(kStepAppend, [&] { text::write_text_record(rt, n, TextRecord::appended(static_cast<int16_t>(n))); });
  // The count is raised after the write, and this is done here because the file is not counted
  // again between appends.
  selection.record_count = n;
  current_record = n;
}

// ------------------------------------------------------------ emptying
void TextEntryModule::empty_record(int n) {
  // The empty record is written over the old one under the same number. The file keeps its length
  // and later records keep their numbers, so links to them still hold.
  attempt(kStepEmpty, [&] { text::write_text_record(rt, n, TextRecord::emptied(static_cast<int16_t>(n))); });
}

void TextEntryModule::empty_action() {
  rt.print_line();
  rt.print_line();
  if (!select_record("EMPTY")) return;
  // Shows the record's contents before asking, because emptying overwrites them.
  show_record_screen();
  for (;;) {
    rt.locate(24, 1);
    rt.beep();
    rt.print_text("Press <Enter> to Confirm Emptying This Record, <Esc> to Abort           ");
    Key k = wait_any_key();
    // The digit 0 is taken as Esc here, as it is in the question of select_record.
    if (k == "\x1b" || k == "0") return;
    if (k == "\r") break;
    rt.beep();
  }
  empty_record(current_record);
  rt.clear_screen();
  rt.print_text("TXT RECORD" + num_print(current_record) + "EMPTIED . . . .");
  timed_pause();
}

// ------------------------------------------------------------ selection
bool TextEntryModule::select_record(std::string_view mode_word, bool again) {
  // On later rounds the update routine has cleared the screen, so the file name and count are
  // printed anew.
  if (again) {
    rt.locate(11, 5);
    rt.print_line(text_file_name() + " Count =" + num_print(record_count()));
    rt.print_line();
  }
  int asked_row = rt.cursor_row();
  for (;;) {
    asked_row = rt.cursor_row();
    rt.locate(asked_row, 1);
    rt.print_text("    Enter TXT Record Number, OR <Enter> For Next, OR <Esc> to Exit   ");
    // Six characters are enough for the longest 16-bit number, -32768.
    std::string typed = enter_text(6);
    rt.print_line();
    if (entry.last_key == "\x1b") return false;
    int n = 0;
    bool valid_number = true;
    if (!typed.empty()) {
      auto v = typed_record_number(typed);
      valid_number = v.has_value();
      n = v.value_or(0);
    } else {
      // Enter alone means the record after the last one looked at. Past the end, last_selected is
      // left alone, so another Enter gives the same message and does not count further.
      n = last_selected + 1;
      if (n > record_count()) {
        // The message replaces the prompt and the typing on its row.
        const int r = rt.cursor_row() - 1;
        blank_row(rt, r);
        rt.locate(r, 5);
        rt.print_line("Record" + num_print(n) + "Exceeds TXT Size");
        rt.beep();
        continue;
      }
      rt.print_text("    Next Record in TXT File is:   ");
      rt.locate(rt.cursor_row(), 69);
      rt.print_line(num_str(n));
      rt.print_text("    Do You Wish to " + std::string(mode_word) + " This Record? (<Enter>=Yes/N=No/<Esc>=Exit)");
      rt.locate(rt.cursor_row(), 70);
      std::string answer = enter_text(1);
      if (answer == "N") {
        // N passes over the record: with 5 on offer, the next Enter offers 6. The prompt returns
        // to the row it was on.
        last_selected = n;
        rt.clear_screen();
        rt.locate(asked_row, 1);
        continue;
      }
      if (entry.last_key == "\x1b" || answer == "0") return false;
      rt.print_line();
    }
    // A number too large for a record number is simply not found.
    if (valid_number) last_selected = n;
    TextRecord rec;
    // The number is tested before any read: with 20 records, 0, -3 and 21 never reach the file.
    bool found = valid_number && n >= 1 && n <= record_count();
    if (found) {
      attempt(kStepSelectRead, [&] { rec = text::read_text_record(rt, n); });
      // An emptied record counts as not found. As last_selected has already moved on to it, Enter
      // then offers the one after it.
      found = !rec.is_empty();
    }
    if (!found) {
      rt.beep();
      const int r = rt.cursor_row() - 1;
      blank_row(rt, r);
      rt.locate(r, 5);
      // The printed form of a number brings its own blanks, while the typed text needs them added.
      const std::string shown = valid_number ? num_print(n) : " " + typed + " ";
      rt.print_line(std::string(26, ' ') + "Record" + shown + "Not Found");
      continue;
    }
    // These three belong together: the number to write to, the full record as the base for saving,
    // and its texts for the form and the printout.
    current_record = n;
    loaded = rec;
    editor.set_fields(fields_of(rec));
    return true;
  }
}

// ------------------------------------------------------------ record screen
void TextEntryModule::show_record_screen() {
  // Reads the record itself and not the editor's fields, so the flags, which the form does not
  // have, can be shown too.
  const TextRecord& r = loaded;
  rt.clear_screen();
  rt.locate(1, 1);
  reverse_colours();
  rt.print_text("Record count: " + text_file_name() + " =" + num_print(record_count()));
  normal_colours();
  rt.locate(2, 1);
  rt.print_text("*** TXTDATA Screen ***  ");
  reverse_colours();
  rt.print_text("12345678901234567890");
  normal_colours();
  rt.locate(3, 1);
  rt.print_text("Txt File Record Number." + num_str(r.record_number));
  rt.locate(4, 1);
  rt.print_text("ID and Edit Flags...... " + std::string(1, r.record_id) + r.edit_flags);
  for (int k = 1; k <= kTextLineCount; ++k) {
    // The eight text lines take rows 5 to 12, and the four numbers follow from row 13.
    rt.locate(4 + k, 1);
    rt.print_text("Line " + std::to_string(k) + " " + r.line(k));
  }
  const std::pair<const char*, int> numbers[] = {
      {"Paragraph Number.......", r.paragraph_number},
      {"Previous  TXT Ref. No..", r.previous_record},
      {"Following TXT Rec. No..", r.following_record},
      {"Pedigree File Ref. No..", r.pedigree_ref},
  };
  for (int i = 0; i < 4; ++i) {
    rt.locate(13 + i, 1);
    rt.print_text(std::string(numbers[i].first) + num_str(numbers[i].second));
  }
}

// ------------------------------------------------------------ print
void TextEntryModule::print_action() {
  rt.print_line();
  rt.print_line();
  if (!select_record("PRINT ")) return;
  print_record();
}

void TextEntryModule::print_record() {
  std::string device;
  for (;;) {
    rt.clear_screen();
    rt.print_text(text_file_name() + " PRINT ROUTINE (S=Screen, P=Printer, <Esc>=Exit) ");
    std::string k = enter_text(1);
    if (entry.last_key == "\x1b") return;
    if (k == "S") device = "SCRN:";
    if (k == "P") device = "LPT1:";
    // An unknown key leaves the device empty, so it beeps and asks again. Nothing has been opened
    // yet, so Esc above can simply return.
    if (!device.empty()) break;
    rt.beep();
  }
  const bool printer = device != "SCRN:";
  // The step is set directly because the whole printing runs under it, not just one call; it goes
  // back to the main menu's step at the end.
  step = kStepPrint;
  rt.open_text_output(device, kOutputChannel);
  rt.clear_screen();
  if (printer) {
    rt.print_text("Align and Turn on Printer, Press <Enter> ");
    Key k = wait_any_key();
    rt.clear_screen();
    if (k == "\x1b") {
      // The output is already open when the printer prompt appears, so leaving here has to close
      // it.
      rt.close_file(kOutputChannel);
      return;
    }
    // Control codes are sent only to a printer that takes them; a text printer would have them in
    // its text.
    if (!rt.is_text_printer(kOutputChannel)) {
      rt.write_text(kOutputChannel, printer_codes[4]);  // lines88_on
      rt.write_text(kOutputChannel, printer_codes[3]);  // compressed_off
    }
  }
  rt.write_line(kOutputChannel, "");
  std::string head = " " + text_file_name();
  // Puts the date at column 65. A name that reaches 64 characters is not cut but gets one blank
  // before the date.
  head = head.size() < 64 ? pad_to(head, 64) : head + " ";
  rt.write_line(kOutputChannel, head + rt.today());
  rt.write_line(kOutputChannel, "");
  const FieldArray f = editor.fields();
  int written = 0;
  int page = 1;
  for (int k = 1; k <= kEditorFields; ++k) {
    if (entry.esc_pressed()) break;
    // The number takes 3 places and the colon one; with the 11 characters of the label that is
    // just 15.
    std::string text = pad_to(print_using("###_:", k) + kFieldLabels[static_cast<size_t>(k)], 15);
    rt.write_line(kOutputChannel, text + "-->" + f[static_cast<size_t>(k)]);
    ++written;
    if (!printer && written % 20 == 0 && k < kEditorFields) {
      rt.locate(25, 1);
      rt.print_text("    Press <Enter> ");
      Key key = wait_any_key();
      rt.clear_screen();
      if (key == "\x1b") break;
      ++page;
      rt.write_line(kOutputChannel, "");
      rt.write_line(kOutputChannel, pad_to("    " + text_file_name(), 64) + "Screen" + num_str(page));
      rt.write_line(kOutputChannel, "");
    }
  }
  if (printer) {
    if (rt.is_text_printer(kOutputChannel)) {
      rt.write_text(kOutputChannel, "\f");  // a text printer takes no codes
    } else {
      rt.write_text(kOutputChannel, printer_codes[1]);  // page_eject
      rt.write_text(kOutputChannel, printer_codes[5]);  // lines66_on
    }
  } else if (written > 0) {
    // Keeps the printout on the screen until a key is pressed. If Esc stopped it before the first
    // line, there is nothing to wait for.
    rt.locate(25, 1);
    rt.print_text("    Press <Enter> ");
    wait_any_key();
    rt.clear_screen();
  }
  rt.close_file(kOutputChannel);
  step = kStepMainMenu;
}

// ------------------------------------------------------------ update routine
void TextEntryModule::update_routine() {
  // Makes the first Enter offer record 1, whatever was chosen before.
  last_selected = 0;
  bool again = false;
  rt.print_line();
  rt.print_line();
  for (;;) {
    if (!select_record("UPDATE", again)) return;
    again = true;
    // Must be set before editing, because the editor tests both record links against it and adding
    // may have changed it.
    editor.record_count = record_count();
    // select_record has only put the texts in; this start makes the undo copies and sets the
    // cursor to field 2.
    editor.start_record(editor.field_values);
    soft_keys(true);
    rt.key_labels(true);
    const bool save = edit_record();
    // Runs before the save, so the function keys and capital letters are back to normal for
    // everything that follows, the next record number included.
    leave_editor_screen();
    if (save) {
      save_record(current_record);
      rt.clear_screen();
      rt.print_text(num_print(current_record) + "Re-Written . . .");
      timed_pause();
      // Makes the saved texts the previous record that Alt-F10 recalls. A record left without
      // saving does not replace them.
      for (int f = kFirstEditField; f <= kEditorFields; ++f)
        editor.previous_values[static_cast<size_t>(f)] = editor.field_values[static_cast<size_t>(f)];
    }
    rt.clear_screen();
  }
}

// Sets fixed values and switches nothing over, so it can be called when the editor was not on the
// screen, as happens after a trapped error.
void TextEntryModule::leave_editor_screen() {
  entry.upper_case = true;
  entry.extended_key_handler = nullptr;
  rt.key_labels(false);
  soft_keys(false);
}

void TextEntryModule::save_record(int n) {
  const TextRecord r = record_from_fields(loaded, editor.fields(), n, "A" + edit_date_stamp);
  attempt(kStepSave, [&] { text::write_text_record(rt, n, r); });
  // Keeps the copy in memory equal to what was written.
  loaded = r;
}

// ------------------------------------------------------------ the editor's screen
void TextEntryModule::draw_field_row(int f, std::string_view value) {
  const int row = kFirstFormRow + f - 1;
  rt.locate(row, 1);
  std::string label = pad_to(kFieldLabels[static_cast<size_t>(f)], 12);
  // The value is filled to 60 characters, so a shorter text wipes out the rest of a longer one;
  // the row ends at column 77.
  rt.print_text(print_using("###:", f) + label + ":" + fit_line(value));
}

void TextEntryModule::draw_form() {
  rt.clear_screen();
  rt.locate(1, 1);
  rt.print_text(kEditTitle);
  // Draws the stored fields; edit_record then puts the line being edited over its row.
  for (int f = 1; f <= kEditorFields; ++f) draw_field_row(f, editor.field_values[static_cast<size_t>(f)]);
  // A second way to press the keys a desktop terminal may keep for itself.
  rt.locate(23, 1);
  rt.print_text(kAltKeyHelp);
  rt.locate(24, 4);
  rt.print_text(kEditHelp);
}

void TextEntryModule::draw_edit_status() {
  rt.locate(24, 1);
  if (!editor.message.empty()) {
    rt.print_text(std::string(79, ' '));
    rt.locate(24, 1);
    rt.print_text(editor.message);
    // While a message stands, the position and the insert sign are not shown.
    return;
  }
  // The help text from column 4, then over its start the position as the
  // run-time prints numbers and one more blank (" 1  ", " 12  ").
  rt.locate(24, 4);
  rt.print_text(kEditHelp);
  // The blanks run to column 74, just before the insert sign: the help takes columns 4 to 47 and
  // 27 blanks follow. This wipes out an earlier message or question.
  rt.print_text(std::string(75 - 4 - kEditHelp.size(), ' '));
  rt.locate(24, 1);
  rt.print_text(num_print(editor.cursor_pos) + " ");
  rt.locate(24, 75);
  if (editor.insert_mode) {
    // Blinking reverse colours: the blink bit (16) on the foreground; a
    // screen that cannot blink shows plain reverse colours.
    rt.set_colour(colour_bg + 16, colour_fg, colour_border);
    rt.print_text("<INS>");
    normal_colours();
  } else {
    // Five blanks, the width of <INS>, remove the sign when insert mode goes off.
    rt.print_text("     ");
  }
}

void TextEntryModule::ask_question(std::string_view text) {
  // A question can be shorter than the help or message before it, so the row is cleared first.
  blank_row(rt, 24);
  rt.locate(24, 1);
  rt.print_text(text);
}

bool TextEntryModule::edit_record() {
  entry.upper_case = false;  // typed letters keep their case
  // Accepts each extended key, as it is the editor that decides what the cursor and function keys
  // do.
  entry.extended_key_handler = [](const Key&) { return true; };
  // The editor makes no sound itself but counts its beeps. This follows the count, and the
  // difference is sounded after each key: 3 here and 5 there means two beeps.
  long shown_beeps = editor.beeps;
  for (;;) {
    if (editor.redraw_form) {
      editor.redraw_form = false;
      draw_form();
    }
    const std::vector<std::string>& shown = editor.field_values;
    // All rows are drawn each time, because one key can change more than its own line: Enter
    // stores one field and opens the next, and clearing changes them all.
    for (int f = kFirstEditField; f <= kEditorFields; ++f) {
      // The row being edited shows the working line, since its stored field is still the old text.
      // In a question there is no such line and the stored fields are shown.
      if (editor.mode == EditorMode::kField && f == editor.field)
        draw_field_row(f, editor.line);
      else
        draw_field_row(f, shown[static_cast<size_t>(f)]);
    }
    // Tested after the drawing, so the rows show the final texts when the editor is left.
    if (editor.mode == EditorMode::kDone) break;
    Key k;
    if (editor.mode == EditorMode::kField) {
      draw_edit_status();
      // Position 1 is column 18 and position 60 is column 77.
      rt.locate(kFirstFormRow + editor.field - 1, kTextColumn + editor.cursor_pos - 1);
      // The entry routine is told the position because it handles Backspace at position 1 itself
      // and then returns an empty key.
      k = entry.get_key(editor.cursor_pos);
    } else {
      ask_question(editor.mode == EditorMode::kEscQuestion ? RecordEditor::kEscQuestionText
                                                           : RecordEditor::kSaveQuestionText);
      k = entry.get_key(1);
    }
    if (k.empty()) {
      // Backspace at the first position: the entry routine has beeped.
      shown_beeps = editor.beeps;
      continue;
    }
    editor.key(k);
    for (; shown_beeps < editor.beeps; ++shown_beeps) rt.beep();
  }
  entry.upper_case = true;
  entry.extended_key_handler = nullptr;
  // Tells only that saving was chosen; the caller does the writing.
  return editor.saved;
}

// ------------------------------------------------------------ the trap
std::optional<Resume> TextEntryModule::own_trap(int error, int s) {
  // The selection gets the first chance at an error, and an empty result says that this module has
  // no case for it.
  if (auto r = selection.trap_case(error, s)) return r;
  return std::nullopt;
}

void TextEntryModule::on_main_menu_resume() {
  // After a trapped error: the editor's keys off, the output device closed,
  // the text file reopened and counted.
  leave_editor_screen();
  // The error may have come from work that opened no output, so the channel is tested first.
  if (rt.is_open(kOutputChannel)) rt.close_file(kOutputChannel);
  reopen_and_count();
}

// The module lives for one run only, so its selection, editor and settings start afresh each time.
void run_text_entry(Runtime& rt) {
  TextEntryModule m(rt);
  m.run();
}

}  // namespace gnx::textentry
