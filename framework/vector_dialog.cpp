/*
 * Builds a list of numbers through prompts and a key menu, editing the caller's vector in place.
 * The outer loop of run() starts a fresh list with take_first(); the inner loop adds numbers,
 * shows the list and acts on one menu key until the list is accepted or must start over. What the
 * screen says and which numbers are allowed come from the style and the hooks, held by reference,
 * so both must stay alive for the whole run. Edits are reported through changed(), after the
 * vector already holds its new state.
 */
#include "framework/vector_dialog.h"

#include <algorithm>

#include "framework/module.h"
#include "framework/numbers.h"

namespace gnx {

bool vector_remove_first(std::vector<int16_t>& entries, int n) {
  auto it = std::find_if(entries.begin(), entries.end(), [n](int16_t e) { return e == n; });
  if (it == entries.end()) return false;
  entries.erase(it);
  return true;
}

void vector_sort(std::vector<int16_t>& entries) { std::sort(entries.begin(), entries.end()); }

namespace {

class VectorDialog {
 public:
  VectorDialog(Module& m, const VectorDialogStyle& s, const VectorDialogHooks& h, std::vector<int16_t>& v)
      : m_(m), rt_(m.rt), s_(s), h_(h), v_(v) {}

  bool run() {
    for (;;) {
      if (!take_first()) return false;
      // A restart leaves the inner loop, so the next round of the outer one empties the vector;
      // adding is true at first so that step 2 follows the first number with no menu in between.
      bool adding = true;
      for (bool restart = false; !restart;) {
        if (adding) take_next();
        adding = false;
        show();
        rt_.print_line();
        for (const std::string& line : s_.menu_lines) rt_.print_line(line);
        rt_.print_line();
        // Any key text other than 1 to 4 lands in the last branch and counts as Esc, so a menu_key
        // hook has to filter out unwanted keys itself.
        const std::string key = h_.menu_key ? h_.menu_key() : m_.menu_choice("1234");
        rt_.print_line();
        if (key == "1") {
          adding = true;
        } else if (key == "2") {
          if (empty_wait(s_.empty_on_delete)) {
            restart = true;
          } else {
            delete_numbers();
          }
        } else if (key == "3") {
          if (empty_wait(s_.empty_on_sort)) {
            restart = true;
          } else {
            vector_sort(v_);
            changed();
          }
        } else if (key == "4") {
          if (confirm()) return true;
        } else {  // Esc
          // "N" to the question leaves restart false: the menu comes back with the vector as it
          // was.
          restart = s_.esc_confirm_repeats ? confirm() : confirm_once();
        }
      }
    }
  }

 private:
  void changed() {
    if (h_.on_change) h_.on_change(v_);
  }

  void show() {
    rt_.print_line();
    std::string line;
    for (int16_t n : v_) line += num_print(n);
    rt_.print_line(line);
  }

  // Step 1; false on Esc.
  bool take_first() {
    v_.clear();
    changed();
    rt_.clear_screen();
    rt_.print_line(s_.title);
    rt_.print_line();
    if (!s_.instruction_each_try) rt_.print_line(s_.first_instruction);
    for (;;) {
      if (s_.instruction_each_try) rt_.print_line(s_.first_instruction);
      rt_.print_text(s_.first_prompt);
      const std::optional<int> n = h_.read_number();
      if (!n) return false;
      if (const std::optional<int> ok = h_.check(*n)) {
        // Only 16 bits are kept, so check must hand back a value from -32768 to 32767; 70000 would
        // be stored as 4464.
        v_.push_back(static_cast<int16_t>(*ok));
        changed();
        return true;
      }
    }
  }

  // Step 2.
  void take_next() {
    for (;;) {
      rt_.print_line();
      rt_.print_line(s_.next_instruction);
      rt_.print_text(s_.next_prompt);
      const std::optional<int> n = h_.read_number();
      if (!n) return;
      const std::optional<int> ok = h_.check(*n);
      if (!ok) continue;
      // Tested only after a number has passed the check: with room for 50, the 51st accepted
      // number is dropped and ends the step.
      if (v_.size() >= s_.room) {
        rt_.beep();
        rt_.print_line();
        if (s_.full_waits) {
          rt_.print_text(s_.full_text);
          m_.wait_any_key();
          rt_.print_line();
        } else {
          rt_.print_line(s_.full_text);
        }
        return;
      }
      v_.push_back(static_cast<int16_t>(*ok));
      changed();
      show();
    }
  }

  void delete_numbers() {
    for (;;) {
      rt_.print_line();
      rt_.print_line(s_.delete_instruction);
      rt_.print_text(s_.delete_prompt);
      const std::optional<int> n = h_.read_number();
      if (!n) return;
      // The number is not put through check, and one that is not in the vector removes nothing;
      // on_change and the display still run.
      vector_remove_first(v_, *n);
      changed();
      show();
    }
  }

  // On an empty vector: the message, a key; true then.
  bool empty_wait(const std::string& text) {
    if (!v_.empty()) return false;
    rt_.print_line();
    rt_.print_text(text);
    m_.wait_any_key();
    rt_.print_line();
    return true;
  }

  bool confirm() {
    for (;;) {
      if (s_.confirm_blank_line) rt_.print_line();
      rt_.print_text(s_.confirm_text);
      const std::string key = m_.wait_any_key();
      rt_.print_line();
      if (key == "N") return false;
      if (key == "\r") return true;
      rt_.beep();
    }
  }

  bool confirm_once() {
    if (s_.confirm_blank_line) rt_.print_line();
    rt_.print_text(s_.confirm_text);
    const std::string key = m_.wait_any_key();
    rt_.print_line();
    return key != "N";
  }

  Module& m_;
  Runtime& rt_;
  const VectorDialogStyle& s_;
  const VectorDialogHooks& h_;
  std::vector<int16_t>& v_;
};

}  // namespace

bool run_vector_dialog(Module& module, const VectorDialogStyle& style, const VectorDialogHooks& hooks,
                       std::vector<int16_t>& entries) {
  return VectorDialog(module, style, hooks, entries).run();
}

}  // namespace gnx
