#include "textprint/text_print_module.h"

#include <algorithm>
#include <cmath>

#include "framework/numbers.h"
#include "framework/screen_output.h"
#include "textprint/layout.h"
#include "textprint/text_print_texts.h"

namespace gnx::textprint {

namespace {

// A program information line as a whole number; text that is no number is 0.
int line_number(const std::string& text) {
  return static_cast<int>(whole_or(text, {.lo = -32768, .hi = 32767, .fallback = 0, .rounding = Rounding::kHalfAway}));
}

// Program information line 40 as Text Entry reads it: the nearest whole
// number, halves to the even one; outside 1 to 9, or no number, it is 1.
int add_value(const std::string& text) { return static_cast<int>(whole_or(text, {.lo = 1, .hi = 9, .fallback = 1})); }

// A typed record number as the nearest whole number. Numbers beyond the
// 16-bit range are held at its ends instead of overflowing, so that 99999 is
// refused as too high and -99999 as negative rather than ending the program.
int typed_number(const std::string& text) {
  const double v = val(text);
  if (std::isnan(v)) return 0;
  return cint(std::clamp(v, -32768.0, 32767.0));
}

}  // namespace

TextPrintModule::TextPrintModule(Runtime& runtime)
    : Module(runtime, kTextPrintTexts), selection(*this), printer(*this) {}

void run_text_print(Runtime& rt) {
  TextPrintModule m(rt);
  m.run();
}

// ------------------------------------------------------------ start-up
void TextPrintModule::prepare() {
  txt_inactive_option = line_number(pl(proginfo::txt_inactive_option));
  add_at_a_time = add_value(pl(proginfo::add_at_a_time));
  printer.start_up();
  selection.start_up_selection();
  open_text();
}

void TextPrintModule::open_text() {
  if (reset_print_options) {
    printer.set_start_values();
    // The start values name the start printer: load its codes if the other
    // printer's were in use.
    const int start_printer = printer.state.start_alternate ? 2 : 1;
    if (printer.state.current_printer != start_printer) printer.load_printer_codes(start_printer);
    reset_print_options = false;
    selection.not_found_escape = true;
  }
  selection.open_and_count();
}

// ------------------------------------------------------------ main menu
void TextPrintModule::tp_main_menu() {
  const std::string& name = selection.text_file_name;
  draw_banner();
  rt.locate(9, 5);
  rt.print_text("Text Print Module Main Menu: (Current File: " + name +
                ", Count =" + num_print(selection.record_count) + ")");
  rt.locate(11, 5);
  rt.print_text("1.......To DISPLAY the " + name + " file");
  rt.locate(12, 5);
  rt.print_text("2.......To LIST " + name + " file records");
  rt.locate(13, 5);
  rt.print_text("3.......To PRINT a report from the " + name + " file");
  rt.locate(14, 5);
  rt.print_text("C.......To Change Text Files   ");
  rt.locate(15, 5);
  rt.print_line("Esc.....Exit Back to GNX Modules Menu");
  rt.print_line();
  rt.print_line();
  for (;;) {
    rt.locate(18, 5);
    const std::string k = menu_prompt();
    if (k == "\x1b") {
      exit_prompt();
      return;
    }
    if (k == "V") {
      selection.count_records();
      timed_pause();
      return;
    }
    if (k == "C") {
      if (selection.choose_text_file()) open_text();
      return;
    }
    if (k == "1") {
      report_kind = 'D';
      output_kind = 'S';
      printer.state.to_screen = true;
      txt_report();
      return;
    }
    if (k == "2" || k == "3") {
      report_kind = k == "2" ? 'R' : 'D';
      output_kind = 'H';
      const bool on = k == "2";
      printer.state.compressed = on;
      printer.state.lines88 = on;
      printer.state.eject85 = on;
      printer.state.to_screen = false;
      print_setup(k == "3");
      if (k == "2")
        text_records_menu();
      else
        txt_report();
      return;
    }
    rt.beep();
  }
}

void TextPrintModule::print_setup(bool for_report) {
  rt.clear_screen();
  // Numbered print files go to the database drive and the text path in use
  // now, not as the path stood at start-up: a remembered path that start-up
  // dropped because its folder is gone would make every run to a file fail.
  printer.print_file_dir = db_drive + selection.text_path();
  // The selection screen sets `printed` for Text Print as soon as a switch is
  // turned over (even when it is turned back).
  printer.select_printer_codes();
  printer.state.to_screen = false;
  if (for_report) printer.state.compressed = false;
  printer.send_printer_codes();
}

// ------------------------------------------------------------ leaving
void TextPrintModule::before_exit_prompt() {
  if (printer.state.printed) {
    printer.state.compressed = false;
    printer.state.second_mode = false;
    printer.state.third_mode = false;
    printer.state.printed = false;
    if (printer.is_open()) printer.send_printer_codes();
  }
  rt.close_all();
  rt.clear_screen();
}

void TextPrintModule::exit_stay() {
  rt.clear_screen();
  reset_print_options = true;
  open_text();
}

void TextPrintModule::before_leaving() {
  selection.remember_choice();
  program_lines[proginfo::add_at_a_time] = num_str(add_at_a_time);
  write_program_info();
}

std::optional<Resume> TextPrintModule::own_trap(int error, int s) { return selection.trap_case(error, s); }

// ------------------------------------------------------------ print loops
bool TextPrintModule::poll_pause_or_esc() {
  const Key k = rt.inkey();
  if (k == "P" || k == "p") {
    const int row = rt.cursor_row(), col = rt.cursor_col();
    rt.locate(25, 1);
    rt.print_text("Press <Enter> to Resume ");
    // A line input ended by Enter, as the console's, but without its new
    // line: on row 25 that scrolls rows 1 to 24, which in the DISPLAY form
    // would leave an empty line in the running text that looks like a
    // paragraph break. What is typed is echoed and discarded.
    for (;;) {
      const Key typed = rt.wait_key(-1);
      if (typed == "\r") break;
      if (typed.size() == 1 && static_cast<unsigned char>(typed[0]) >= 32 && rt.cursor_col() < 79) rt.print_text(typed);
    }
    blank_row(rt, 25);
    rt.locate(row, col);
    return false;
  }
  return k == "\x1b";
}

bool TextPrintModule::more_reads(int reads, int& read_limit) {
  while (reads > read_limit) {
    rt.print_line();
    rt.print_text("There have been more reads than records, continue? (Y/N) ");
    const Key k = wait_any_key();
    rt.print_line();
    if (k == "N") return false;
    if (k != "Y") {
      rt.beep();
      continue;
    }
    for (;;) {
      rt.print_text("How many more times do you want to read from TXT file?   ");
      const std::string typed = enter_text(2);
      rt.print_line();
      if (typed == "N") return false;
      if (typed.empty()) {  // Enter or Esc with nothing typed
        rt.beep();
        continue;
      }
      read_limit += cint(val(typed));
      break;
    }
  }
  return true;
}

// ------------------------------------------------------------ TXT report
void TextPrintModule::txt_report() {
  const bool display = output_kind == 'S';
  rt.clear_screen();
  int current_link = 1;
  int read_limit = selection.record_count;
  int reads = 0;
  lines_on_page = 0;
  rt.print_line();
  rt.print_line("Printing TXT report . . " + record_texts.esc_abort);
  rt.print_line();
  rt.print_text("Press P to Pause . . ");
  if (display) {
    const int row = rt.cursor_row();
    rt.locate(row, 61);
    rt.print_line("          Times");
    rt.locate(rt.cursor_row(), 61);
    rt.print_line("Rec# Para Read Line");
  } else {
    rt.print_line();
  }

  bool closing_pause = true;
  bool first = true;
  int last_paragraph = 0;
  for (;;) {
    ++reads;
    const TextRecord r = text::read_text_record(rt, current_link);
    if (r.is_empty()) break;
    const text::WorkingLines w = text::working_lines(r);
    if (w.eject) lines_on_page = printer.state.eject_line + 1;
    if (reads > read_limit && !more_reads(reads, read_limit)) {
      closing_pause = false;
      break;
    }
    current_link = next_text_record(current_link, r.following_record);
    if (first) last_paragraph = r.paragraph_number;
    const bool new_paragraph = r.paragraph_number != last_paragraph;
    last_paragraph = r.paragraph_number;
    const int lines = record_lines(first, new_paragraph, w);
    if (display) {
      if (first || new_paragraph) rt.print_line();
      for (int n = 1; n <= kTextLineCount; ++n)
        if (w.present[static_cast<size_t>(n - 1)])
          rt.print_line(
              display_line(w.line[static_cast<size_t>(n - 1)], r.record_number, r.paragraph_number, reads, n));
    } else {
      const int eject_line = printer.state.eject_line;
      if (lines + lines_on_page > eject_line) {
        lines_on_page = 0;
        printer.page_eject();
      }
      if (first || new_paragraph) printer.print_line();
      for (int n = 1; n <= kTextLineCount; ++n)
        if (w.present[static_cast<size_t>(n - 1)])
          printer.print_line(print_form_line(w.line[static_cast<size_t>(n - 1)]));
      lines_on_page += lines;
      if (lines_on_page > eject_line) {
        lines_on_page = 0;
        printer.page_eject();
      }
    }
    first = false;
    if (poll_pause_or_esc()) break;
  }

  if (display && closing_pause) {
    rt.print_line();
    rt.read_line_prompt("Press <Enter>");
  }
  if (!display) {
    // A report sent to the screen with switch 8 stays there until read (the
    // page eject clears the screen).
    wait_if_output_on_screen(rt, printer);
    printer.page_eject();
  }
  rt.print_line();
}

// ------------------------------------------------------------ records listing
void TextPrintModule::text_records_menu() {
  const std::string& name = selection.text_file_name;
  for (;;) {
    page_number = 0;
    lines_on_page = 0;
    rt.clear_screen();
    draw_menu_frame(true);
    rt.locate(9, 5);
    rt.print_text("Text Records Print Menu:  ( For " + name + ", Count =" + num_print(selection.record_count) + ")");
    rt.locate(11, 5);
    rt.print_text("1.......To print SELECTED RECORDS from the " + name + " file");
    rt.locate(12, 5);
    rt.print_text("2.......To print ALL THE RECORDS from the " + name + " file");
    std::string k;
    for (;;) {
      rt.locate(13, 5);
      rt.print_line("Esc.....Return to the TP Main Menu");
      rt.print_line();
      k = menu_prompt();
      if (k == "\x1b") return;
      if (k == "1" || k == "2") break;
      rt.beep();
    }
    ask_inactive_records();
    if (k == "2") {
      // Output that goes to a file or the screen starts at once.
      const bool to_printer = !printer.state.to_file && printer.state.output_device != "SCRN:";
      bool begin = true;
      if (to_printer) {
        rt.print_line();
        for (;;) {
          rt.print_text("Press <Esc> to exit or Press <Enter> to begin         ");
          const Key key = wait_any_key();
          if (key == "\x1b") {
            begin = false;
            break;
          }
          if (key == "\r") break;
          rt.beep();
          rt.print_line();
        }
      }
      if (!begin) continue;
      low_record = 1;
      high_record = selection.record_count;
      print_text_records();
      continue;
    }
    range_dialog();
  }
}

void TextPrintModule::ask_inactive_records() {
  auto second_question = [&] {
    for (;;) {
      rt.print_line();
      rt.print_text("Print ONLY inactive records? (<Enter> for No, Y for Yes) ");
      const Key k = wait_any_key();
      if (k == "\r") return;
      if (k == "Y") {
        inactive_selection = 'D';
        return;
      }
      rt.beep();
    }
  };
  inactive_selection = 'Y';
  if (txt_inactive_option == 1) return;
  if (txt_inactive_option == 3) {
    second_question();
    return;
  }
  for (;;) {
    rt.clear_screen();
    rt.print_line();
    rt.print_text("Print inactive records?      (<Enter> for Yes, N for No) ");
    const Key k = wait_any_key();
    rt.print_line();
    if (k == "N") {
      inactive_selection = 'N';
      return;
    }
    if (k == "\r") {
      inactive_selection = 'Y';
      if (txt_inactive_option != 2) second_question();
      return;
    }
    rt.beep();
  }
}

void TextPrintModule::range_dialog() {
  const int count = selection.record_count;
  rt.clear_screen();
  rt.print_line("RECORD SELECTION PRINT ROUTINE:");
  rt.print_line();
  rt.print_line("   You may print up to" + num_print(count) + "records at one time.");
  rt.print_line("   First examine your file to determine the numbers.");
  rt.print_line("   They must be in order, sequentially.");
  rt.print_line();
  for (;;) {
    rt.print_line("   Press <Esc> to exit, or . . .");
    rt.print_text("   Enter the lowest number to print                ");
    const std::string typed = enter_text(6);
    rt.print_line();
    if (entry.last_key == "\x1b") return;
    low_record = typed_number(typed);
    if (auto error = low_record_error(low_record, count)) {
      rt.beep();
      rt.print_line();
      rt.print_line(*error);
      continue;
    }
    break;
  }
  for (;;) {
    rt.print_text("   Enter the highest number to print               ");
    const std::string typed = enter_text(6);
    rt.print_line();
    if (entry.last_key == "\x1b") return;
    high_record = typed_number(typed);
    if (auto error = high_record_error(low_record, high_record, count)) {
      rt.beep();
      rt.print_line();
      rt.print_line(*error);
      continue;
    }
    break;
  }
  print_text_records();
}

void TextPrintModule::listing_page_header() {
  ++page_number;
  for (const std::string& line : listing_header(selection.text_file_name, rt.today(), page_number))
    printer.print_line(line);
  lines_on_page = kListingHeaderLines;
}

void TextPrintModule::print_text_records() {
  rt.clear_screen();
  rt.print_line("Printing TXT records . . .");
  rt.print_line();
  rt.print_line(record_texts.esc_abort);
  rt.print_line();
  listing_page_header();
  for (int n = low_record; n <= high_record; ++n) {
    if (lines_on_page >= printer.state.eject_line) {
      printer.page_eject();
      listing_page_header();
    }
    const TextRecord r = text::read_text_record(rt, n);
    if (listed(r, inactive_selection)) {
      for (const std::string& line : record_block(r)) printer.print_line(line);
      lines_on_page += kListingBlockLines;
    }
    if (poll_pause_or_esc()) break;
  }
  // A listing sent to the screen with switch 8 stays there until read (the
  // page eject clears the screen).
  wait_if_output_on_screen(rt, printer);
  printer.page_eject();
}

}  // namespace gnx::textprint
