// Choosing the text file a text program works on: the start-up selection, the
// name / drive / path dialog, composing the full name, opening and counting
// with the trap's text-file cases, and the remembered choice written back to
// the program information file (lines 78 text_name, 79 text_drive, 80
// ask_text_name, 83 text_path, 85 ask_text_path).
//
// Used by Text Entry and Text Print the same way:
//   TextSelection sel(*this);                     // member of the module
//   start-up:  sel.start_up_selection(); <own resets>; sel.open_and_count();
//   "C" key:   if (sel.choose_text_file()) sel.open_and_count();
//   "V" key:   sel.count_records();
//   own_trap:  if (auto r = sel.trap_case(error, step)) return r;
//   leaving:   sel.remember_choice(); write_program_info();
#pragma once
#include <optional>
#include <string>

#include "framework/module.h"
#include "framework/text_files.h"

namespace gnx::text {

class TextSelection {
 public:
  explicit TextSelection(Module& module);

  // ---- state of one program run (start values as a program starts)
  std::string text_file_name = "????????";    // drive + path + name + ".TXT"
  std::string former_text_name = "????????";  // shown as the former name
  std::string chosen_name;                    // the name typed in the dialog
  std::string chosen_drive = "?:";            // the drive in use
  std::string shown_drive = "?:";             // the drive text in the drive menu
  bool not_found_escape = true;               // the next name entry is a start-of-program one
  bool leave_on_escape = false;               // Esc at the name prompt leaves the program
  int record_count = 0;                       // of the open file, from the last count

  // ---- the program information lines (references into program_lines)
  std::string& text_name();      // line 78
  std::string& text_drive();     // line 79
  std::string& ask_text_name();  // line 80
  std::string& text_path();      // line 83
  std::string& ask_text_path();  // line 85

  // Start-up file selection: tries the remembered file (dropping a path whose
  // folder no longer exists, with the path-error message), runs the dialog when
  // the file is missing or the program information file asks for it. Leaves
  // text_file_name set; the caller then opens with open_and_count().
  void start_up_selection();

  // The dialog: name, drive, path. Returns false when Esc at the name prompt
  // means "back to the main menu with the file in use unchanged"; when the
  // leave-on-escape flag is on, Esc there starts the modules menu instead
  // (never returns). True: text_file_name is the new choice (not yet opened).
  bool choose_text_file();
  // Its steps (public for tests and for the programs' own use).
  bool enter_text_name();  // false on Esc back to the menu
  void choose_text_drive();
  void enter_text_path();
  // text_file_name := chosen_drive + text_path + chosen_name + ".TXT".
  void compose_text_file_name();

  // The existence test and opening of text_file_name with the trap's text-file
  // cases (not found / C to create, drive door, path error), then the count.
  // Other errors go to the module's trap and its resume point as usual.
  void open_and_count();
  // count_text_records on the open file; record_count keeps the old value when
  // Esc stopped the count. Returns whether the count ran to its end.
  bool count_records();

  // The trap's text-file cases, for the module's own_trap: the failed existence
  // test (step kStepTextExists), error 71 and the path error (75, 76) at
  // opening (step kStepTextOpen). Nothing for any other error or step.
  std::optional<Resume> trap_case(int error, int step);

  // Before the program information file is rewritten on leaving:
  // text_name := chosen name, text_drive := chosen_drive.
  void remember_choice();

  // A typed name that can stand in a file name: 1 to 8 characters, none that a
  // DOS name refuses, not "????????". Keeps a typed name inside the folder.
  static bool acceptable_text_name(std::string_view name);
  // The path entry's rule: "\" alone, or at least 3 characters starting and
  // ending with "\" with only allowed characters between.
  static bool acceptable_text_path(std::string_view path);

 private:
  Module& m_;
  Runtime& rt_;
  bool create_next_ = false;  // "C" at the not-found prompt: open without the test
};

}  // namespace gnx::text
