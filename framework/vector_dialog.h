// The vector dialogue: the user types record numbers one by one into a list
// (the "vector"), then adds, deletes, sorts, clears or takes it from a small
// menu. Convert Database (copy and export) and Address Print use it; each
// brings its own texts and number checks.
//
// The run, as the screen shows it:
//   1. The screen is cleared, the title and an empty line printed, the vector
//      emptied. The first number is asked for; Esc here leaves the dialogue.
//   2. Further numbers are asked for until Esc; each one taken is added and
//      the vector shown. A full vector ends this step with its message.
//   3. The vector is shown, the menu printed and a choice taken:
//        1 back to step 2; 2 delete numbers until Esc; 3 sort;
//        4 ask to confirm, then take the vector; Esc ask to confirm, then
//        clear the vector and start again at step 1.
//      Delete and sort on an empty vector wait for a key after their
//      message and start again at step 1.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gnx {

class Module;

// ---- the two list edits (pure)
// Removes the first entry equal to `n`; true when one was found. A number
// outside the 16-bit range never matches.
bool vector_remove_first(std::vector<int16_t>& entries, int n);
// Sorts into ascending record-number order.
void vector_sort(std::vector<int16_t>& entries);

// ---- one program's texts and ways
struct VectorDialogStyle {
  std::string title;              // the first line
  std::string first_instruction;  // the line before the first prompt
  // Whether the instruction is printed again before each try at the first
  // number (after a refused number), or once.
  bool instruction_each_try = false;
  std::string first_prompt;
  std::string next_instruction;  // the line before each further prompt
  std::string next_prompt;
  // The five menu lines (1 to 4 and Esc), printed after an empty line and
  // followed by one.
  std::vector<std::string> menu_lines;
  std::string delete_instruction;
  std::string delete_prompt;
  std::string empty_on_delete;  // the wait prompts of delete and sort on an
  std::string empty_on_sort;    // empty vector
  std::size_t room = 50;        // numbers the vector holds
  std::string full_text;
  // true: the full text is a prompt that waits for a key; false: a line.
  bool full_waits = false;
  // The confirmation of 4 and of Esc: `confirm_text`, one key, the line
  // ended; <Enter> is yes, "N" no, anything else beeps and asks again. With
  // `confirm_blank_line` an empty line comes before each asking.
  std::string confirm_text;
  bool confirm_blank_line = false;
  // false: Esc asks once, and any key but "N" clears the vector.
  bool esc_confirm_repeats = true;
};

// ---- what the program supplies
struct VectorDialogHooks {
  // Reads a number typed at the cursor (after the prompt) and ends the line;
  // nothing on Esc. Also used for the numbers to delete.
  std::function<std::optional<int>()> read_number;
  // Whether a typed number may be added: the number to add, or nothing after
  // the program's own beep and message.
  std::function<std::optional<int>(int)> check;
  // The menu choice: "1" to "4" or "\x1b" (Esc). When empty, the framework's
  // selection prompt (Module::menu_choice("1234")).
  std::function<std::string()> menu_key;
  // Called after every change of the vector (optional).
  std::function<void(const std::vector<int16_t>&)> on_change;
};

// Runs the dialogue on `module`'s screen. true: the user took the vector,
// which `entries` holds; false: left with Esc at the first number (`entries`
// empty).
bool run_vector_dialog(Module& module, const VectorDialogStyle& style, const VectorDialogHooks& hooks,
                       std::vector<int16_t>& entries);

}  // namespace gnx
