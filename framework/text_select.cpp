/*
 * Settles which text file the program works on, then opens it and counts its records. The choice
 * starts from the stored program lines or from a dialog for name, drive and path, and ends as one
 * composed file name that the opening uses. When opening fails, the module's trap is asked what to
 * do; the cases here may run the dialog again, which changes the composed name before the retry.
 * The module's step number tells the trap where the error arose, so it has to be set before each
 * risky call.
 */
#include "framework/text_select.h"

#include <algorithm>

namespace gnx::text {

namespace {

// The backslash is not in this list because it separates the folders of a path.
constexpr std::string_view kRefusedInPath = ".\"/[]:|<>+=;,";

bool is_path_error(int error) { return error == kErrPathAccess || error == kErrPathNotFound; }

}  // namespace

TextSelection::TextSelection(Module& module) : m_(module), rt_(module.rt) {}

// These accessors return references into the module's program lines, so assigning through them
// changes the stored settings directly.
std::string& TextSelection::text_name() { return m_.program_lines[proginfo::text_name]; }
std::string& TextSelection::text_drive() { return m_.program_lines[proginfo::text_drive]; }
std::string& TextSelection::ask_text_name() { return m_.program_lines[proginfo::ask_text_name]; }
std::string& TextSelection::text_path() { return m_.program_lines[proginfo::text_path]; }
std::string& TextSelection::ask_text_path() { return m_.program_lines[proginfo::ask_text_path]; }

bool TextSelection::acceptable_text_name(std::string_view name) {
  if (name.empty() || name.size() > 8 || name == "????????") return false;
  // The name is joined with ".TXT", so it must be a plain file name without
  // its own extension, separator or drive.
  return name.find('.') == std::string_view::npos && valid_dos_component(name);
}

bool TextSelection::acceptable_text_path(std::string_view path) {
  if (path == "\\") return true;
  // At least one character must stand between the two backslashes: "\DOCS\" passes with the inner
  // part "DOCS", while "\\" is refused.
  if (path.size() < 3 || path.front() != '\\' || path.back() != '\\') return false;
  const std::string_view inner = path.substr(1, path.size() - 2);
  for (char c : inner) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Compared as unsigned, since a plain char may be negative above 127. Blanks, control
    // characters and codes from 128 up are refused.
    if (u < 33 || u > 127 || kRefusedInPath.find(c) != std::string_view::npos) return false;
  }
  // Every folder between the backslashes must be a name the drive can hold
  // (no empty names from doubled backslashes, no wildcards).
  std::size_t start = 0;
  // The <= lets a backslash at the end of the inner part yield one last empty name, which is
  // refused. For "A\" the start moves to 2, equal to the size, and the name there is empty.
  while (start <= inner.size()) {
    std::size_t end = inner.find('\\', start);
    if (end == std::string_view::npos) end = inner.size();
    if (!valid_dos_component(inner.substr(start, end - start))) return false;
    start = end + 1;
  }
  return true;
}

// Drive and name come from the current choice, the path from the program lines: "C:", "\DOCS\" and
// "LETTER" give "C:\DOCS\LETTER.TXT".
void TextSelection::compose_text_file_name() { text_file_name = chosen_drive + text_path() + chosen_name + ".TXT"; }

// Copies the chosen name and drive into the program lines. The path needs no copy, because
// enter_text_path() stores it there itself.
void TextSelection::remember_choice() {
  text_name() = chosen_name;
  text_drive() = chosen_drive;
}

// ------------------------------------------------------------ start-up
void TextSelection::start_up_selection() {
  // Goes round again only after clearing a path that failed. With the path empty that branch
  // cannot be taken twice, so a second error leads to the dialog.
  for (;;) {
    const std::string trial = text_drive() + text_path() + text_name() + ".TXT";
    try {
      test_text_file(rt_, trial);
    } catch (const BasicError& e) {
      if (is_path_error(e.number) && !text_path().empty()) {
        rt_.clear_screen();
        rt_.print_line("PATH ERROR, CHECK SUB-DIRECTORY NAME, PATH IGNORED");
        m_.timed_pause();
        text_path().clear();
        continue;
      }
      // Errors of the start-up test do not reach the trap: the dialog opens at once, with the
      // stored name shown as the former one.
      former_text_name = text_name();
      chosen_drive = text_drive();
      if (!choose_text_file()) m_.leave_to_menu();
      return;
    }
    // The stored file exists at this point. "N" opens the dialog all the same; with another value
    // the stored file is taken without a question.
    if (ask_text_name() == "N") {
      former_text_name = text_name();
      chosen_drive = text_drive();
      shown_drive = text_drive();
      if (!choose_text_file()) m_.leave_to_menu();
      return;
    }
    chosen_name = text_name();
    chosen_drive = text_drive();
    shown_drive = text_drive();
    // Both flags are cleared so that Esc in a later name dialog merely returns false instead of
    // leaving to the menu.
    not_found_escape = false;
    leave_on_escape = false;
    former_text_name = chosen_name;
    compose_text_file_name();
    return;
  }
}

// ------------------------------------------------------------ the dialog
bool TextSelection::choose_text_file() {
  if (!enter_text_name()) return false;
  choose_text_drive();
  if (ask_text_path() == "Y") enter_text_path();
  compose_text_file_name();
  return true;
}

bool TextSelection::enter_text_name() {
  bool show_former = true;
  if (leave_on_escape) leave_on_escape = false;
  // Set when Esc was pressed at the "not found" question. It is used up here: this one dialog
  // omits the former name at first, and Esc in it leaves to the menu.
  if (not_found_escape) {
    not_found_escape = false;
    leave_on_escape = true;
    rt_.clear_screen();
    show_former = false;
  }
  for (;;) {
    if (show_former) {
      rt_.clear_screen();
      rt_.print_text("Former TEXTFILE Name in use was:                       ");
      m_.reverse_colours();
      rt_.print_text(former_text_name);
      m_.normal_colours();
      rt_.print_line();
    }
    show_former = true;
    bool ask_name = true;
    while (ask_name) {
      rt_.print_text("Enter up to 8 Characters for your TEXTFILE Name        ");
      const std::string typed = m_.enter_text(8);
      rt_.print_line();
      // Esc is recognized by the last key, before the text is judged, so an unfinished name is not
      // beeped at.
      if (m_.entry.last_key == "\x1b") {
        if (leave_on_escape) m_.leave_to_menu();
        return false;
      }
      if (!acceptable_text_name(typed)) {
        rt_.beep();
        break;  // back to the former-name screen
      }
      for (;;) {
        rt_.print_text("Entered OK? (<Enter>=Yes/N=No)                         ");
        const Key k = m_.wait_any_key();
        rt_.print_line();
        if (k == "N") break;  // the name again, on the same screen
        if (k == "\r") {
          chosen_name = typed;
          return true;
        }
        rt_.beep();
      }
    }
  }
}

void TextSelection::choose_text_drive() {
  static const char* const kMenu[] = {
      "X.......Default Drive", "A.......Drive A:", "B.......Drive B:", "C.......Drive C:",
      "D.......Drive D:",      "E.......Drive E:", "F.......Drive F:", "Enter...to Return"};
  for (;;) {
    // shown_drive is only for display and for the Enter test below; chosen_drive goes into the
    // file name, where empty means the default drive.
    if (chosen_drive.empty()) shown_drive = "The Default Drive (Blank)";
    rt_.print_line();
    rt_.print_line();
    const int top = rt_.cursor_row();
    const std::string head = "Drive ID for " + chosen_name + " is ";
    // The 25 blanks are as long as "The Default Drive (Blank)", so a redraw with "A:" leaves
    // nothing of the longer text behind.
    rt_.print_text(head + std::string(25, ' '));
    rt_.locate(top, static_cast<int>(head.size()) + 1);
    rt_.set_colour(m_.colour_bg + 16, m_.colour_fg, m_.colour_border);  // blinking, reversed
    rt_.print_text(shown_drive);
    m_.normal_colours();
    rt_.print_line();
    rt_.print_line();
    for (const char* line : kMenu) rt_.print_line(line);
    rt_.print_line();
    const int row = rt_.cursor_row();
    bool redraw = false;
    while (!redraw) {
      rt_.locate(row, 1);
      rt_.print_text("  <---Enter Your Selection ");
      rt_.locate(row, 1);
      const Key k = m_.wait_any_key();
      // While the shown drive is "?:" Enter is refused with a beep, until X or a letter from A to
      // F has replaced it.
      if (k == "\r" && shown_drive != "?:") {
        former_text_name = chosen_name;
        return;
      }
      if (k == "X") {
        chosen_drive.clear();
        redraw = true;
      } else if (k.size() == 1 && k[0] >= 'A' && k[0] <= 'F') {
        shown_drive = k + ":";
        chosen_drive = shown_drive;
        redraw = true;
      } else {
        rt_.beep();
      }
    }
    // Two rows up, because the loop prints two line ends before it reads the row: from row 10 it
    // goes to 8 and draws at 10 again. Rows start at 1, hence the lower bound.
    rt_.locate(std::max(1, top - 2), 1);
  }
}

void TextSelection::enter_text_path() {
  for (;;) {
    rt_.clear_screen();
    rt_.print_line("Note: If you want to change the Path, the Sub-directory must already exist. ");
    rt_.print_line();
    rt_.print_line("Enter a Path Name, Starting and Ending with `\\' (or Press <Enter> for None) ");
    rt_.print_line();
    rt_.locate(rt_.cursor_row(), 31);
    const std::string typed = m_.enter_text(20);
    if (typed.empty()) {
      text_path().clear();
      return;
    }
    if (!acceptable_text_path(typed)) {
      rt_.beep();
      continue;
    }
    // A path is accepted only with a stored drive. The drive picked here is stored at once,
    // because this test reads the stored one, and then the path is asked for afresh. Picking the
    // default drive leaves it empty, so the next path typed ends up here again.
    if (text_drive().empty()) {
      rt_.beep();
      rt_.print_line();
      rt_.print_line();
      rt_.print_line("To Have a Path,");
      rt_.print_text("TEXT DRIVE ID MUST BE EXPLICITLY SPECIFIED, Press <Enter> ");
      m_.wait_any_key();
      rt_.print_line();
      rt_.print_line();
      choose_text_drive();
      text_drive() = chosen_drive;
      continue;
    }
    text_path() = typed;
    return;
  }
}

// ------------------------------------------------------------ opening
void TextSelection::open_and_count() {
  create_next_ = false;
  for (;;) {
    const int saved = m_.step;
    try {
      // After the user asked to create the file, the test is skipped for one pass; it would only
      // fail again, whereas the opening creates the missing file.
      if (!create_next_) {
        m_.step = kStepTextExists;
        test_text_file(rt_, text_file_name);
      }
      create_next_ = false;
      m_.step = kStepTextOpen;
      open_text_file(rt_, text_file_name);
      m_.step = saved;
      break;
    } catch (const BasicError& e) {
      // The failing step is copied before the old one is put back, since the trap needs it to
      // choose its case.
      const int failed = m_.step;
      m_.step = saved;
      const Resume r = m_.trap(e.number, failed);
      // Both kinds repeat the loop with text_file_name as it is now, perhaps changed by a dialog.
      // They differ through create_next_, which trap_case() sets before it answers kContinue.
      if (r.kind == Resume::kRetry || r.kind == Resume::kContinue) continue;
      if (r.kind == Resume::kLeave) m_.leave_to_menu();
      if (r.kind == Resume::kEnd) m_.end_module();
      // Answers not handled here, such as kMainMenu, are passed up to the caller.
      throw ResumeSignal{r};
    }
  }
  // Outside the try block, so an error during the count does not start the opening again.
  count_records();
}

bool TextSelection::count_records() {
  const int saved = m_.step;
  m_.step = kStepTextCount;
  const CountResult c = count_text_records(rt_, m_.entry, text_file_name, record_count);
  m_.step = saved;
  // After Esc the count returned is the one passed in, so record_count stays as it was.
  record_count = c.count;
  return c.completed;
}

// ------------------------------------------------------------ the trap
std::optional<Resume> TextSelection::trap_case(int error, int step) {
  // Esc in a dialog run from the trap goes back to the main menu only while a
  // file is still open to show there; otherwise there is nothing to go back to.
  auto after_dialog = [&](bool chosen) -> Resume {
    if (chosen) return {Resume::kRetry};
    return {text_file_open(rt_) ? Resume::kMainMenu : Resume::kLeave};
  };
  // Whatever error the existence test raised is treated as "not found". Keys other than Enter, Esc
  // and C draw the question again.
  if (step == kStepTextExists) {
    rt_.beep();
    for (;;) {
      rt_.clear_screen();
      rt_.print_line(text_file_name + " not found, Press C to Create");
      rt_.print_text("OR Switch Text Disks <Enter> ");
      const Key k = m_.wait_any_key();
      if (k == "\r") return Resume{Resume::kRetry};
      if (k == "\x1b") {
        // Must be set before the dialog starts, because enter_text_name() reads and clears it on
        // entry.
        not_found_escape = true;
        return after_dialog(choose_text_file());
      }
      if (k == "C") {
        create_next_ = true;
        return Resume{Resume::kContinue};
      }
    }
  }
  if (step == kStepTextOpen && error == kErrDiskNotReady) {
    rt_.beep();
    rt_.print_line();
    rt_.print_text("***** Close the disk drive door. Press <Enter> ");
    m_.wait_any_key();
    return Resume{Resume::kRetry};
  }
  if (step == kStepTextOpen && is_path_error(error)) {
    rt_.beep();
    rt_.clear_screen();
    rt_.print_line("PATH ERROR, CHECK SUB-DIRECTORY NAME");
    m_.timed_pause();
    // The stored path is dropped before the dialog, so the name composed there has no path unless
    // the user enters a new one.
    text_path().clear();
    former_text_name = text_name();
    chosen_drive = text_drive();
    return after_dialog(choose_text_file());
  }
  return std::nullopt;
}

}  // namespace gnx::text
