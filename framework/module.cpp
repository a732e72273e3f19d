/*
 * Carries a program from start-up through its main menu to the start of the next program. run
 * calls start_up and then main_menu again and again; a BasicError goes to trap, and the Resume
 * that comes back is acted on at once or thrown on as a ResumeSignal. `step` and `current_file`
 * have to be set before a call that can fail, because the trap chooses its message and its way out
 * by them. Line files are read into and rewritten from the shared work_lines, so start_up copies
 * each one out before the next read.
 */
#include "framework/module.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "framework/numbers.h"
#include "framework/stamp.h"

namespace gnx {

// ------------------------------------------------------------ tables
const char* const kBannerRow5 = "   Family History in Your Hands ";

const std::vector<DispatchEntry>& dispatch_table() {
  // Built on the first call and shared by reference afterwards. The offset is written out in each
  // entry because it does not follow from the place in the list: offset 2 has no program here.
  static const std::vector<DispatchEntry> table{
      // the disk line of each program: one of lines module_disk to module_disk_last
      {"DE", proginfo::module_disk + 0, "GNXDATAE"},  {"TE", proginfo::module_disk + 1, "GNXTEXTE"},
      {"SF", proginfo::module_disk + 3, "GNXSPCFT"},  {"PP", proginfo::module_disk + 4, "GNXPEDPR"},
      {"GP", proginfo::module_disk + 5, "GNXGRPPR"},  {"AP", proginfo::module_disk + 6, "GNXADRPR"},
      {"TP", proginfo::module_disk + 7, "GNXTXTPR"},  {"DP", proginfo::module_disk + 8, "GNXDESPR"},
      {"SS", proginfo::module_disk + 9, "GNXSETUP"},  {"DS", proginfo::module_disk + 10, "GNXDATAS"},
      {"CD", proginfo::module_disk + 11, "GNXDATAC"}, {"CF", proginfo::module_disk + 12, "GNXDATEF"},
  };
  return table;
}

namespace {

// A line's number as a whole number, never failing: text that is no number
// reads as 0, and values far outside any setting are cut to the int range.
int line_int(const std::string& text) {
  return static_cast<int>(
      whole_or(text, {.lo = INT_MIN, .hi = INT_MAX, .fallback = 0, .clamp = true, .rounding = Rounding::kHalfAway}));
}

}  // namespace

// ------------------------------------------------------------ module
Module::Module(Runtime& runtime, const ModuleTexts& texts) : rt(runtime), entry(runtime), texts_(texts) {
  record_texts = texts.record_texts;
}

// The outer loop is the program start and the inner one the main menu. Leaving the inner loop by
// an exception and falling out of an outer handler runs start_up again; `resumed` makes the next
// inner pass call on_main_menu_resume first.
void Module::run() {
  for (;;) {
    // Tells the outer handlers whether start_up has finished. It is false again on each restart,
    // so an error in a second start-up cannot lead to a menu that is not ready.
    bool started = false;
    try {
      start_up();
      started = true;
      bool resumed = false;
      for (;;) {
        try {
          if (resumed) {
            resumed = false;
            // Called inside the inner try, so an error in it is trapped like one from the menu.
            on_main_menu_resume();
          }
          // An error may have left `step` at the call that failed, so it is set anew for each
          // menu.
          step = kStepMainMenu;
          // What the last pass printed is one job: its output is whole on
          // disk, and a printer command has printed it (or failed: 25).
          {
            auto jobs = rt.take_print_destinations();
            // If this throws, print_note is not set from these jobs and the trap's message tells
            // the user instead.
            rt.end_print_jobs();
            if (!jobs.empty()) {
              const auto& last = jobs.back();
              print_note = (last.command ? "Sent to " : "Printed to ") + last.name;
            }
          }
          main_menu();
        } catch (const BasicError& e) {
          Resume r = trap(e.number, step);
          // At this level there is no single call to repeat or skip, so kRetry and kContinue also
          // mean the menu.
          if (r.kind == Resume::kMainMenu || r.kind == Resume::kRetry || r.kind == Resume::kContinue) {
            resumed = true;
            continue;
          }
          if (r.kind == Resume::kOwn) {
            resume_own(r);
            continue;
          }
          // kProgramStart comes out of act_on as a ResumeSignal. The handlers beside this one do
          // not see it; the outer one does, and start_up runs again.
          act_on(r);
        } catch (const ResumeSignal& s) {
          if (s.resume.kind == Resume::kMainMenu) {
            resumed = true;
            continue;
          }
          if (s.resume.kind == Resume::kOwn) {
            resume_own(s.resume);
            continue;
          }
          throw;
        }
      }
    } catch (const BasicError& e) {
      Resume r = trap(e.number, step);
      if (!started && (r.kind == Resume::kMainMenu || r.kind == Resume::kRetry || r.kind == Resume::kContinue))
        r.kind = Resume::kLeave;  // no main menu to go back to yet
      // Nothing is done for kProgramStart: the end of the handler leads round the outer loop to
      // start_up.
      if (r.kind != Resume::kProgramStart) act_on(r);
    } catch (const ResumeSignal& s) {
      Resume r = s.resume;
      if (!started && (r.kind == Resume::kMainMenu || r.kind == Resume::kOwn)) r.kind = Resume::kLeave;
      if (r.kind == Resume::kOwn) {
        resume_own(r);
        continue;
      }
      if (r.kind != Resume::kProgramStart) act_on(r);
    }
  }
}

// Leaving and ending are done here; every other kind is thrown for a caller further out. The cases
// have no break, so they rely on leave_to_menu and end_module not returning.
void Module::act_on(const Resume& r) {
  switch (r.kind) {
    case Resume::kLeave:
      leave_to_menu();
    case Resume::kEnd:
      end_module();
    default:
      throw ResumeSignal{r};
  }
}

void Module::resume_own(const Resume&) {}

// Runs `body` with `step` set to `s` and traps its BasicErrors under that number. kRetry runs the
// whole body again, so it must bear repeating; kContinue gives it up and returns as if it had
// succeeded. A ResumeSignal from inside is not caught and goes on to the caller.
void Module::attempt(int s, const std::function<void()>& body) {
  for (;;) {
    int saved = step;
    step = s;
    try {
      body();
      step = saved;
      return;
    } catch (const BasicError& e) {
      Resume r = trap(e.number, s);
      step = saved;
      if (r.kind == Resume::kRetry) continue;
      if (r.kind == Resume::kContinue) return;
      if (r.kind == Resume::kLeave) leave_to_menu();
      if (r.kind == Resume::kEnd) end_module();
      throw ResumeSignal{r};
    }
  }
}

// ------------------------------------------------------------ start-up
void Module::start_up() {
  // 1. Console: function-key labels off, screen cleared.
  step = kStepStartup;
  rt.key_labels(false);
  rt.clear_screen();
  // 3. Working constants and the fixed file-table entries.
  file_table.fill("");
  // The indexes are fixed: current_file and printer_code_file refer to these slots by number, and
  // the trap takes file names for its messages from here.
  file_table[1] = "PROGINFO.GNX";
  file_table[3] = "SCRN:";
  file_table[4] = "LPT1:";
  file_table[7] = "PTRCODE1.GNX";
  file_table[9] = "PTRCODE2.GNX";
  // Prompts can be needed before PROGINFO.GNX has been read, so entry gets working values now;
  // step 9 replaces the cursor character and the blink delay.
  entry.cursor_char = 95;
  entry.blink_delay = 5000;
  entry.upper_case = true;
  entry.show_position = false;
  entry.allow_redo_key = false;
  // 4. The program information file must be on the program disk.
  current_file = 1;
  // The step number matters as much as the test: only with it does framework_trap show the disk #1
  // prompt for a file not found.
  attempt(kStepProginfoExists, [&] { rt.file_exists(file_table[1]); });
  // 5.
  read_lines_file(1, proginfo_line_count);
  for (int i = 1; i <= proginfo_line_count; ++i)
    program_lines[static_cast<size_t>(i)] = work_lines[static_cast<size_t>(i)];
  after_program_info();
  // 6. Derived file names.
  current_file = 2;
  db_name = pl(proginfo::db_name);
  db_drive = pl(proginfo::db_drive);
  db_path = pl(proginfo::db_path);
  // The parts are joined as they stand, so the lines must bring their own colon and backslashes:
  // "B:", "\DATA\" and the name "SMITH" give "B:\DATA\SMITH.DBI".
  db_prefix = db_drive + db_path;
  info_file = db_prefix + db_name + ".DBI";
  pedigree_file = db_prefix + db_name + ".PED";
  group_file = db_prefix + db_name + ".GRP";
  address_file = db_prefix + db_name + ".ADR";
  record_list_file = db_prefix + db_name + ".ARR";
  // Built without db_prefix, unlike the names above.
  gedcom_file = db_name + ".GDC";
  file_table[2] = info_file;
  // 7. Pause length and colours.
  pause_seconds = line_int(pl(proginfo::pause_seconds));
  colour_fg = line_int(pl(proginfo::colour_fg));
  colour_bg = line_int(pl(proginfo::colour_bg));
  colour_border = line_int(pl(proginfo::colour_border));
  normal_colours();
  rt.clear_screen();
  // 8. Printer code file.
  if (line_int(pl(proginfo::printer_number)) == 1) {
    // 7 and 9 are the file_table slots of the two printer code files. Any line value other than 1,
    // even text that is no number, selects the second.
    printer_code_file = 7;
    printer_flag = "0";
  } else {
    printer_code_file = 9;
    printer_flag = "1";
  }
  // 9. Cursor, blink and file option.
  entry.cursor_char = std::clamp(line_int(pl(proginfo::cursor_char)), 0, 255);
  entry.blink_delay = line_int(pl(proginfo::blink_delay));
  if (uses_file_option()) {
    file_option = line_int(pl(proginfo::file_option));
    // 0, 5 and text that is no number all end up as 4.
    if (file_option < 1 || file_option > 4) file_option = 4;
  }
  // These two hold until apply_info_settings, which may put the database's own values in their
  // place.
  date_format = pl(proginfo::date_format);
  lds_option = pl(proginfo::lds_option);
  // 10. The modules menu must have run today.
  if (!check_menu_stamp()) {
    rt.clear_screen();
    rt.beep();
    rt.print_line("Modules Menu (MM) Module must be run first.");
    // The length was read in step 7; with a setting of 0 the message is cleared at once.
    timed_pause();
    rt.set_colour(7, 0, 0);
    rt.clear_screen();
    rt.end_program();
  }
  before_database();
  // 11. The database info file and its overrides.
  if (uses_database()) {
    current_file = 2;
    attempt(kStepInfoExists, [&] { rt.file_exists(info_file); });
    // This read stands outside attempt, so an error in it goes up to run, where a return to the
    // main menu is turned into leaving because start-up has not finished.
    read_lines_file(2, info_line_count);
    for (int i = 1; i <= info_line_count; ++i) info_lines[static_cast<size_t>(i)] = work_lines[static_cast<size_t>(i)];
    apply_info_settings();
    check_info_counts();
  }
  // 12. The module's own preparations.
  prepare();
}

// Needs info_lines filled. A setting of the database counts only when its flag is exactly "Y". For
// the LDS option and the date format the fallback is read from the program lines again, so a
// second call does not keep an earlier database's value; colours and file_option stay as they are
// without the flag.
void Module::apply_info_settings() {
  lds_option = il(InfoLine::info_lds_option_set) == "Y" ? il(InfoLine::info_lds_option) : pl(proginfo::lds_option);
  date_format = il(InfoLine::info_date_format_set) == "Y" ? il(InfoLine::info_date_format) : pl(proginfo::date_format);
  person_count = line_int(il(InfoLine::person_count));
  group_count = line_int(il(InfoLine::group_count));
  address_count = line_int(il(InfoLine::address_count));
  if (il(InfoLine::info_colours_set) == "Y") {
    colour_fg = line_int(il(InfoLine::info_colour_fg));
    colour_bg = line_int(il(InfoLine::info_colour_bg));
    colour_border = line_int(il(InfoLine::info_colour_border));
    normal_colours();
    rt.clear_screen();
  }
  if (uses_file_option() && il(InfoLine::info_file_option_set) == "Y") {
    file_option = line_int(il(InfoLine::info_file_option));
    if (file_option < 1 || file_option > 4) file_option = 4;
  }
}

// Writes 79 blanks and not 80, which keeps the last column free. The cursor is left behind the
// blanks, so a caller that needs its place must save it first.
void blank_row(Runtime& rt, int row) {
  rt.locate(row, 1);
  rt.print_text(std::string(79, ' '));
}

// ------------------------------------------------------------ line files
void Module::read_lines_file(int file_index, int count) {
  const std::string name = file_table[static_cast<size_t>(file_index)];
  blank_row(rt, 25);
  ++read_counter;
  // The first read goes by without a status line or a pause; from the second on the file name is
  // shown and held for a second.
  if (read_counter > 1) show_status("READING ", name);
  constexpr int kLineChannel = 14;
  // An earlier read that failed halfway has left the channel open, so it is closed before it is
  // used again.
  rt.close_file(kLineChannel);
  // Slot 0 is unused, hence count + 1. The vector is never cut here, so after a shorter file the
  // slots beyond `count` still hold older lines.
  if (static_cast<int>(work_lines.size()) <= count) work_lines.resize(static_cast<size_t>(count) + 1);
  current_file = file_index;
  int saved = step;
  // A file with too few lines raises its error under this step, and the trap then names the file.
  // That works only without an attempt around the call, because attempt traps under its own
  // number. After an error `step` is not put back here.
  step = kStepLineFileRead;
  rt.open_text_input(name, kLineChannel);
  for (int i = 1; i <= count; ++i) work_lines[static_cast<size_t>(i)] = rt.read_line(kLineChannel);
  rt.close_file(kLineChannel);
  step = saved;
  if (read_counter > 1) timed_pause(1);
}

void Module::rewrite_lines_file(int file_index, int count, bool clear_after) {
  const std::string name = file_table[static_cast<size_t>(file_index)];
  // The position is taken before show_status moves the cursor to row 25.
  const int row = rt.cursor_row(), col = rt.cursor_col();
  show_status("REWRITING ", name);
  // The caller must have filled slots 1 to `count` of work_lines; a shorter vector would be read
  // past its end.
  std::vector<std::string> lines(work_lines.begin() + 1, work_lines.begin() + 1 + count);
  current_file = file_index;
  rt.rewrite_text_file(name, lines);
  if (clear_after) {
    rt.clear_screen();
    return;
  }
  blank_row(rt, 25);
  rt.locate(row, col);
}

void Module::write_program_info() {
  for (;;) {
    rt.locate(25, 1);
    // Without the marker file of disk #1 the prompt comes back; there is no other way out of this
    // loop.
    if (rt.exists("DISK1.GNX")) break;
    rt.clear_screen();
    rt.print_text("About to Re-Write PROGINFO.GNX, Reinsert DISK #1 and Press <Enter>  ");
    wait_any_key();
    rt.clear_screen();
  }
  current_file = 1;
  // Replaces whatever the last read left in work_lines. This is done before attempt, and the
  // rewrite does not change the lines, so a retry writes the same text.
  for (int i = 1; i <= proginfo_line_count; ++i)
    work_lines[static_cast<size_t>(i)] = program_lines[static_cast<size_t>(i)];
  attempt(kStepProginfoRewrite, [&] { rewrite_lines_file(1, proginfo_line_count); });
}

bool Module::check_menu_stamp() {
  // A line that is no number gives no value and fails the check, instead of counting as 0.
  const std::optional<double> stored = try_val(pl(proginfo::menu_stamp));
  return stored && static_cast<double>(menu_stamp(rt.today())) == *stored;
}

void Module::timed_pause() { timed_pause(pause_seconds); }

void Module::timed_pause(int seconds) {
  if (seconds <= 0) return;
  // Only the seconds field is compared, so longer pauses could never end.
  seconds = std::min(seconds, 59);
  // The loop below prints nothing, so text already written must be brought to the screen before
  // the wait.
  rt.present();
  // Takes characters 7 and 8 of the time: "14:05:20" gives 20.
  auto secs = [&] { return std::atoi(rt.time_now().substr(6, 2).c_str()); };
  const int start = secs();
  // The seconds field alone is never far enough from some start seconds
  // (45 from second 20), and the time of day may be set back meanwhile: the
  // pause also ends once that many seconds have passed.
  const long long until = rt.clock().monotonic_ms() + seconds * 1000LL;
  while (std::abs(secs() - start) < seconds && rt.clock().monotonic_ms() < until) rt.clock().sleep_ms(100);
}

// ------------------------------------------------------------ screen
void Module::normal_colours() { rt.set_colour(colour_fg, colour_bg, colour_border); }
void Module::reverse_colours() { rt.set_colour(colour_bg, colour_fg, colour_border); }
void Module::leaving_colours() { rt.set_colour(7, 0, 0); }

void Module::draw_banner() {
  const ModuleTexts& t = texts();
  // The 24, 32 and 22 characters fill columns 2 to 79 and match the rows between: edge, 22 of text
  // and edge, then 32 of middle text, then edge, 20 and edge. A text of another length in texts()
  // would push the right edge out of line.
  auto blocks = [&](uint8_t middle) {
    std::string s(24, '\xdb');
    s += std::string(32, static_cast<char>(middle));
    s += std::string(22, '\xdb');
    return s;
  };
  normal_colours();
  rt.clear_screen();
  rt.locate(2, 2);
  rt.print_text(blocks(223));
  const std::string left[4] = {std::string(22, ' '), "  KINSTEMWEAVERS 3.2.7", "  A Genealogy System  ",
                               std::string(22, ' ')};
  const std::string middle[4] = {t.middle3, t.middle4, kBannerRow5, "     Today's Date: " + rt.today() + "   "};
  for (int r = 0; r < 4; ++r) {
    rt.locate(3 + r, 2);
    normal_colours();
    rt.print_text("\xdb");
    reverse_colours();
    rt.print_text(left[r]);
    normal_colours();
    rt.print_text("\xdb");
    rt.print_text(middle[r]);
    rt.print_text("\xdb");
    reverse_colours();
    rt.print_text(t.right[r]);
    normal_colours();
    rt.print_line("\xdb");
  }
  rt.locate(7, 2);
  rt.print_text(blocks(220));
  draw_menu_frame(texts().short_menu_frame);
}

void Module::draw_menu_frame(bool short_frame) {
  // The frame starts on row 8, right under the banner, and ends on row 21 or 23, so row 25 stays
  // free for the status line.
  const int bottom = short_frame ? 21 : 23;
  auto put = [&](int r, int c, uint8_t ch) {
    rt.locate(r, c);
    rt.print_text(std::string(1, static_cast<char>(ch)));
  };
  put(8, 2, 201);
  for (int c = 3; c <= 78; ++c) put(8, c, 205);
  put(8, 79, 187);
  for (int r = 9; r < bottom; ++r) put(r, 79, 186);
  put(bottom, 79, 188);
  for (int c = 78; c >= 3; --c) put(bottom, c, 205);
  put(bottom, 2, 200);
  for (int r = bottom - 1; r >= 9; --r) put(r, 2, 186);
}

std::string Module::menu_prompt() {
  const int row = rt.cursor_row();
  if (!print_note.empty()) {
    // Where the last print job went, on row 25 under the menu it ended at.
    const int col = rt.cursor_col();
    show_status(print_note, "");
    // Cleared once shown, so the note appears at one prompt only.
    print_note.clear();
    rt.locate(row, col);
  }
  rt.locate(row, 5);
  rt.print_text("  <-----Enter Your Selection ");
  // Back to column 5, so that the typed character lands on the blanks in front of the arrow.
  rt.locate(row, 5);
  entry.max_chars = 1;
  entry.enter_text();
  if (entry.last_key == "\x1b") return "\x1b";
  return entry.typed_text;
}

// Returns Esc or one character out of `keys`. The comparison is exact, so `keys` must be given in
// the case that entry delivers; start_up turns upper_case on.
std::string Module::menu_choice(std::string_view keys) {
  const int row = rt.cursor_row();
  for (;;) {
    rt.locate(row, 5);
    std::string k = menu_prompt();
    if (k == "\x1b") return k;
    if (k.size() == 1 && keys.find(k[0]) != std::string_view::npos) return k;
    rt.beep();
  }
}

// Leaves the cursor on row 25 and the normal colours set, whatever they were before. Callers that
// go on elsewhere put the cursor back themselves.
void Module::show_status(std::string_view text, std::string_view file_name) {
  blank_row(rt, 25);
  rt.locate(25, 1);
  reverse_colours();
  // A long drive and path must not run past column 79: that would scroll the
  // whole screen up under the banner.
  std::string line = std::string(text) + std::string(file_name) + " ";
  if (line.size() > 79) line.resize(79);
  rt.print_text(line);
  normal_colours();
}

void Module::clear_status() {
  int r = rt.cursor_row(), c = rt.cursor_col();
  blank_row(rt, 25);
  rt.locate(r, c);
}

// Sets entry.max_chars to 1 and does not restore it, so every later entry has to set its own
// length.
std::string Module::wait_any_key() {
  entry.max_chars = 1;
  entry.enter_text();
  return entry.last_key;
}

void Module::message_line() {
  // From row 25 the new line scrolls rows 1 to 24 and the message lands on
  // row 24: the status text left on row 25 ("READING ...") would stand
  // under it as if it were part of it.
  if (rt.cursor_row() == 25) clear_status();
  rt.print_line();
}

void Module::message_wait(std::string_view text) {
  message_line();
  rt.print_text(text);
  wait_any_key();
}

std::string Module::enter_text(int max_chars) {
  entry.max_chars = max_chars;
  entry.enter_text();
  return entry.typed_text;
}

// Asks until the number lies between 1 and `maximum`; Esc gives no value. With a maximum of 250,
// both 0 and 251 beep and bring their message and the prompt again. With a maximum of 0 only Esc
// leads out.
std::optional<int> Module::enter_record_number(std::string_view prompt, int maximum, int retry_row) {
  const int first_row = rt.cursor_row();
  for (;;) {
    rt.print_text(prompt);
    enter_text(6);
    rt.print_line();
    // Esc is tested before the text is turned into a number, so what was typed before it does not
    // count.
    if (entry.last_key == "\x1b") return std::nullopt;
    int n = cint(val(entry.typed_text));
    if (n < 1) {
      rt.beep();
      rt.print_line();
      rt.print_line(record_texts.zero_negative);
    } else if (n > maximum) {
      rt.beep();
      rt.print_line();
      rt.print_line(record_texts.too_high + num_str(maximum));
    } else {
      return n;
    }
    if (retry_row > 0) {
      (void)first_row;
      rt.locate(std::min(rt.cursor_row(), 24), 1);
    }
  }
}

std::optional<int> Module::enter_record_number(std::string_view instruction, std::string_view prompt, int maximum) {
  for (;;) {
    // Inside the loop, so the instruction is printed again after each refused number.
    rt.print_line(instruction);
    rt.print_text(prompt);
    enter_text(6);
    rt.print_line();
    if (entry.last_key == "\x1b") return std::nullopt;
    int n = cint(val(entry.typed_text));
    if (n >= 1 && n <= maximum) return n;
    rt.beep();
    rt.print_line();
    rt.print_line(n < 1 ? record_texts.zero_negative : record_texts.too_high + num_str(maximum));
  }
}

// ------------------------------------------------------------ switching
void Module::exit_stay() { rt.clear_screen(); }

void Module::exit_prompt() {
  before_exit_prompt();
  rt.locate(25, 5);
  rt.print_text(texts().exit_prompt);
  entry.max_chars = 2;
  entry.enter_text();
  if (entry.last_key == "\x1b") {
    exit_stay();
    return;
  }
  // Copied now, so that another entry made in before_leaving or at a disk prompt cannot replace
  // the code.
  const std::string code = entry.typed_text;
  before_leaving();
  rt.clear_screen();
  // Comes back for a code that is not in the table and for a program that could not be started;
  // the loop below then starts the modules menu.
  dispatch_module(code);
  for (;;) {
    try {
      rt.run_module("GNXMMENU");
    } catch (const BasicError& e) {
      step = kStepDispatch;
      // Calls the framework's trap directly, past own_trap. Its answer is dropped because every
      // outcome here means trying the menu again.
      Resume r = framework_trap(e.number, kStepNone);
      (void)r;
    }
  }
}

// Returns what to put before the program name. 1 needs no disk change, 3 and 4 ask for their disk
// and return an empty prefix, and any other value means disk #2. With a disk2_prefix of "B:" the
// marker is "B:DISK2.GNX" and data entry starts as "B:GNXDATAE".
std::string Module::prepare_disk(int proginfo_line) {
  std::string prefix;
  const int n = line_int(pl(proginfo_line));
  if (n == 1) return prefix;
  auto ask = [&](const char* prompt, const std::string& marker) {
    for (;;) {
      rt.locate(25, 1);
      rt.read_line_prompt(prompt);
      rt.clear_screen();
      step = kStepMarkerTest;
      if (rt.exists(marker)) return;
      rt.beep();  // a missing marker is a trapped error: a beep, no message, the prompt again
    }
  };
  if (n == 3) {
    ask("    Insert Disk #3, Press <Enter>                          ", "DISK3.GNX");
  } else if (n == 4) {
    ask("    Insert Disk #4, Press <Enter>                          ", "DISK4.GNX");
  } else {
    prefix = pl(proginfo::disk2_prefix);
    // Without "Y" the prefix is used unasked and its marker is not tested.
    if (pl(proginfo::prompt_disk2) == "Y")
      ask("    Insert Disk #2, Press <Enter>                          ", prefix + "DISK2.GNX");
  }
  return prefix;
}

void Module::dispatch_module(const std::string& code) {
  for (const auto& d : dispatch_table()) {
    // The code must match exactly; an empty entry matches nothing and the function returns without
    // a beep.
    if (code != d.code) continue;
    step = kStepDispatch;
    try {
      std::string prefix = prepare_disk(d.proginfo_line);
      rt.run_module(prefix + d.program);
    } catch (const BasicError&) {
      // The program could not be started: the trap's beep, no message; the
      // caller starts the modules menu instead.
      rt.beep();
    }
    return;
  }
}

void Module::leave_to_menu() {
  // The modules menu leaving to itself would start again into the same
  // failure (an unreadable PROGINFO.GNX, say) with no way out: it ends.
  if (texts().leave_ends_program) end_module();
  leaving_colours();
  rt.clear_screen();
  // An error in starting the menu shows its message and the start is tried again; the Resume is
  // ignored because this is already the way out.
  for (;;) {
    try {
      rt.run_module("GNXMMENU");
    } catch (const BasicError& e) {
      framework_trap(e.number, kStepNone);
    }
  }
}

void Module::end_module() {
  leaving_colours();
  rt.clear_screen();
  rt.end_program();
}

// ------------------------------------------------------------ trap
std::optional<Resume> Module::own_trap(int, int) { return std::nullopt; }

Resume Module::trap(int error, int s) {
  // own_trap is asked before the framework beeps or prints, so an error it handles gets neither.
  if (auto own = own_trap(error, s)) return *own;
  return framework_trap(error, s);
}

Resume Module::framework_trap(int error, int s) {
  // A `..._handled` flag that is false turns its branch off; the error then falls through to the
  // general message at the end and leaves the program.
  const TrapTexts& t = texts().trap;
  rt.beep();
  // 3. No program information file at start-up: the disk #1 prompt.
  if (error == kErrFileNotFound && s == kStepProginfoExists) {
    for (;;) {
      rt.clear_screen();
      rt.print_line(t.disk1_missing);
      rt.print_text("ELSE Press <Esc> to Exit ");
      Key k = wait_any_key();
      // Nothing has been read yet, so the whole start-up runs again with the new disk.
      if (k == "\r") return {Resume::kProgramStart};
      if (k == "\x1b") return {Resume::kEnd};
      rt.beep();
    }
  }
  // 4. No database info file at start-up.
  if (error == kErrFileNotFound && s == kStepInfoExists && t.info_missing_handled) {
    for (;;) {
      rt.clear_screen();
      rt.print_line(info_file + " not found, insert correct disk and press <Enter>");
      rt.print_text("ELSE press <Esc> to Exit ");
      Key k = wait_any_key();
      // kRetry goes back to attempt, which only tests for the file again; kProgramStart also reads
      // PROGINFO.GNX again, so a changed database name takes effect.
      if (k == "\r") return {t.info_missing_restarts ? Resume::kProgramStart : Resume::kRetry};
      if (k == "\x1b") return {Resume::kLeave};
      rt.beep();
    }
  }
  // 5. A line file shorter than it must be.
  if (error == kErrInputPastEnd && s == kStepLineFileRead) {
    message_wait(file_table[static_cast<size_t>(current_file)] +
                 " Not Readable, See Appendix for Assistance, Press <Enter> ");
    return {Resume::kLeave};
  }
  // 7. Disk full.
  if (error == kErrDiskFull) {
    message_wait(t.disk_full);
    // During start-up there is no menu yet, and run turns this answer into leaving.
    return {Resume::kMainMenu};
  }
  // 8. Bad record number.
  if (error == kErrBadRecordNumber && t.bad_record_handled) {
    std::string first = t.bad_record_first;
    static constexpr std::string_view kStepMark = "{step}";
    // The text is a copy, so texts() keeps its mark for the next error; a text without the mark is
    // printed unchanged.
    if (size_t at = first.find(kStepMark); at != std::string::npos) first.replace(at, kStepMark.size(), num_print(s));
    message_line();
    rt.print_line(first);
    rt.print_text(t.bad_record_second);
    wait_any_key();
    return {Resume::kMainMenu};
  }
  // 9. A database file missing when the files are opened.
  if (s == kStepDatabaseOpen && error == kErrFileNotFound && t.database_missing_handled) {
    // Depends on current_file having been set to the file being opened.
    message_wait(t.database_missing_before + file_table[static_cast<size_t>(current_file)] + t.database_missing_after);
    return {Resume::kLeave};
  }
  // 11. Printer.
  if ((error == kErrDeviceFault || error == kErrOutOfPaper) && t.printer_handled) {
    message_wait(t.printer);
    return {Resume::kMainMenu};
  }
  // 12. Drive not ready.
  if (error == kErrDiskNotReady) {
    message_wait(t.drive_door);
    return {t.drive_door_restarts ? Resume::kProgramStart : Resume::kMainMenu};
  }
  // 14. Anything else.
  message_wait("BASIC Error" + num_print(error) + "has occurred in line" + num_print(s) + ", Press <Enter> ");
  return {Resume::kLeave};
}

}  // namespace gnx
