#include "framework/runtime/runtime.h"

#include <signal.h>

#include "framework/runtime/open_file.h"

namespace gnx {

Runtime::Runtime(Console& console, Clock& clock, fs::path workdir, DeviceMap devices)
    : console_(console), clock_(clock), workdir_(std::move(workdir)), devices_(std::move(devices)) {}

Runtime::~Runtime() {
  try {
    close_all();
  } catch (...) {
  }
}

void ignore_broken_pipes() { signal(SIGPIPE, SIG_IGN); }

// ---------------------------------------------------------------- screen
void Runtime::locate(int row, int col) {
  if (row < 1 || row > ScreenModel::kRows || col < 1 || col > ScreenModel::kCols)
    raise_error(kErrIllegalFunctionCall);  // as the run-time gives for a place off the screen
  screen().set_cursor(row, col);
}

void Runtime::set_colour(int fg, int bg, int border) { screen().set_colours(fg, bg, border); }

// The screen output and the file operations are the steps of a program's
// work: at each, the console may show what changed (console_.working()).
void Runtime::clear_screen() {
  screen().clear();
  if (key_labels_) key_labels(true);
  console_.working();
}

void Runtime::print_text(std::string_view text) {
  screen().put_text(text);
  console_.working();
}

void Runtime::print_line(std::string_view text) {
  screen().put_text(text);
  screen().new_line();
  console_.working();
}

uint8_t Runtime::screen_char(int row, int col) const { return console_.screen().at(row, col).ch; }
int Runtime::cursor_row() const { return console_.screen().row(); }
int Runtime::cursor_col() const { return console_.screen().col(); }

void Runtime::beep() {
  ++beeps_;
  console_.beep();
}

}  // namespace gnx
