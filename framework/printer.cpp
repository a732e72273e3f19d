/*
 * Turns eight on/off switches into a print destination and a set of control codes for one of two
 * printers. Start-up loads the codes and start values; the selection screen flips switches in the
 * shared state, and leaving it opens the output channel on the destination they name. Sending the
 * codes is a separate step that needs the channel open, since it does nothing on a closed one.
 * Codes, mode names and current_printer change together, and switch 6 has to agree with them,
 * because the screen shows the loaded mode names beside that switch's destination.
 */
#include "framework/printer.h"

#include <string>

#include "framework/runtime/error.h"

namespace gnx::printer {

namespace {

std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

}  // namespace

const PrinterTexts kDefaultPrinterTexts{
    .title = "Select the printer codes to apply, if other than as shown below:",
    .option1 = "    1.......Compressed on/off switch",
    .option4 = "    4.......On/off switch to change lines per page (66/88)",
    .option5 = "    5.......On/off switch to print to a file called PRINTADR.n",
    .option7 = "    7.......On/off switch to change page eject line (63/85)",
    .file_status = "PRINTADR.n file",
    .file_stem = "PRINTADR.",
    .start = {false, false, false, false, false, false, false, false, false},
    .start_eject_line = 85,
    .beep_after_66_warning = false,
    .check_printer_on_open = false,
    .clear_after_open = false,
};

// Printer keeps this reference in its texts member, so a module's own texts have to outlive the
// printer built on them.
const PrinterTexts& printer_texts(const Module& module) {
  const PrinterTexts* own = module.texts().printer;
  return own ? *own : kDefaultPrinterTexts;
}

// ------------------------------------------------------------ switches
bool PrinterState::on(int n) const {
  switch (n) {
    case 1:
      return compressed.value_or(false);
    case 2:
      return second_mode;
    case 3:
      return third_mode;
    case 4:
      return lines88;
    case 5:
      return to_file;
    case 6:
      return alternate_printer;
    case 7:
      return eject85;
    case 8:
      return to_screen;
    default:
      return false;
  }
}

// Changes the flag and nothing else. Turning switch 6 does not load the other printer's codes;
// select_printer_codes and set_start_values do that themselves. Numbers outside 1 to 8 are
// ignored, just as on() reads them as off.
void PrinterState::set(int n, bool value) {
  switch (n) {
    case 1:
      compressed = value;
      break;
    case 2:
      second_mode = value;
      break;
    case 3:
      third_mode = value;
      break;
    case 4:
      lines88 = value;
      break;
    case 5:
      to_file = value;
      break;
    case 6:
      alternate_printer = value;
      break;
    case 7:
      eject85 = value;
      break;
    case 8:
      to_screen = value;
      break;
    default:
      break;
  }
}

// Switch 1 without a value reads as off, so its first toggle turns it on, after which
// send_printer_codes has a code to send for it.
void PrinterState::toggle(int n) { set(n, !on(n)); }

// ------------------------------------------------------------ printer
Printer::Printer(Module& module, const PrinterTexts& t, int ch) : texts(t), channel(ch), m_(module) {}

void Printer::start_up() {
  const std::string number = trimmed(m_.pl(proginfo::printer_number));
  if (number == "1") {
    state.current_printer = 1;
    state.start_alternate = false;
  } else {
    // Anything but "1", an empty line included, starts on printer 2. The compressed default below
    // still needs an exact "2", so for other text it stays without a value.
    state.current_printer = 2;
    state.start_alternate = true;
  }
  load_printer_codes(state.current_printer);
  if (number == "1")
    state.compressed_default = m_.pl(proginfo::printer1_compressed) == "CON";
  else if (number == "2")
    state.compressed_default = m_.pl(proginfo::printer2_compressed) == "CON";
  else
    state.compressed_default.reset();
  // Copies compressed_default and start_alternate into the switches, so both have to be settled
  // first. The codes are not read again, since current_printer already matches the start printer.
  set_start_values();
}

void Printer::load_printer_codes(int printer) {
  const int index = printer == 1 ? 7 : 9;
  m_.printer_code_file = index;
  m_.read_lines_file(index, 11);
  // Copied out of the module's work_lines into 12 entries, so that code line n sits at index n and
  // entry 0 stays empty.
  state.printer_codes.assign(12, std::string());
  for (int i = 1; i <= 11; ++i) state.printer_codes[static_cast<size_t>(i)] = m_.work_lines[static_cast<size_t>(i)];
  const int names = printer == 1 ? proginfo::printer1_mode_names : proginfo::printer2_mode_names;
  state.second_mode_name = m_.pl(names);
  state.third_mode_name = m_.pl(names + 1);
  state.current_printer = printer;
  loaded_[static_cast<size_t>(printer == 1 ? 1 : 2)] =
      Loaded{state.printer_codes, state.second_mode_name, state.third_mode_name};
}

void Printer::use_printer(int printer) {
  const auto& kept = loaded_[static_cast<size_t>(printer == 1 ? 1 : 2)];
  if (!kept) {
    load_printer_codes(printer);
    return;
  }
  state.printer_codes = kept->codes;
  state.second_mode_name = kept->second;
  state.third_mode_name = kept->third;
  state.current_printer = printer;
}

void Printer::set_start_values() {
  state.compressed = state.compressed_default;
  for (int n : {2, 3, 4, 5, 7, 8}) state.set(n, texts.start[static_cast<size_t>(n)]);
  state.alternate_printer = state.start_alternate;
  state.eject_line = texts.start_eject_line;
  const int start_printer = state.start_alternate ? 2 : 1;
  // Example: start printer 1 with switch 6 turned on at the screen has current_printer 2; 1
  // differs from 2, so the kept codes of printer 1 come back without reading the file.
  if (state.current_printer != start_printer) use_printer(start_printer);
}

// kKeep is the zero value of the enum, so a program that leaves its resets empty changes no
// switch. eject_line is not touched here; send_printer_codes derives it from switch 7.
void Printer::apply_resets(const SwitchResets& resets) {
  for (int n = 1; n <= 8; ++n) {
    switch (resets[static_cast<size_t>(n)]) {
      case SwitchReset::kKeep:
        break;
      case SwitchReset::kOff:
        state.set(n, false);
        break;
      case SwitchReset::kOn:
        state.set(n, true);
        break;
      case SwitchReset::kStart:
        if (n == 1)
          state.compressed = state.compressed_default;
        else
          state.set(n, n == 6 ? state.start_alternate : texts.start[static_cast<size_t>(n)]);
        break;
    }
  }
}

void Printer::reset_before_run() {
  if (texts.start_values_before_run) set_start_values();
  apply_resets(texts.before_run);
}

void Printer::reset_on_leaving() {
  if (!state.printed) return;
  apply_resets(texts.on_leaving);
  // Clearing printed ahead of the send has an effect there: send_printer_codes swallows a failing
  // compressed code while printed is set, and passes the error on once it is cleared.
  if (texts.clear_printed_on_leaving) state.printed = false;
  // A printer command would print the codes as a job of their own.
  if (m_.rt.is_command_printer(channel)) return;
  send_printer_codes();
}

bool Printer::compressed_third_conflict() const {
  if (!(state.on(1) && state.on(3))) return false;
  return m_.pl(state.alternate_printer ? proginfo::printer2_no_compressed_mode3
                                       : proginfo::printer1_no_compressed_mode3) == "N";
}

// ------------------------------------------------------------ the screen
void Printer::show_screen() {
  Runtime& rt = m_.rt;
  rt.clear_screen();
  rt.print_line(texts.title);
  rt.print_line();
  if (compressed_third_conflict()) {
    rt.beep();
    rt.print_line(" * * * Compressed cannot mix with " + state.third_mode_name + "  * * * ");
    rt.print_line();
    rt.beep();
  }
  if (lines_eject_conflict()) {
    if (!texts.beep_after_66_warning) rt.beep();
    rt.print_line(" * * * 66 lines cannot mix with page-eject after 85 * * * ");
    rt.print_line();
    if (texts.beep_after_66_warning) rt.beep();
  }
  auto status = [&](const std::string& label, const std::string& value) {
    rt.print_text(label);
    rt.locate(rt.cursor_row(), 30);
    rt.print_line(value);
  };
  auto on_off = [&](int n) { return std::string(state.on(n) ? "ON" : "OFF"); };
  status("    Compressed Mode", on_off(1));
  status("    " + state.second_mode_name + " Mode", on_off(2));
  status("    " + state.third_mode_name + " Mode", on_off(3));
  status("    Lines per page", state.lines88 ? "88 ON" : "66 ON");
  if (!state.to_screen)
    status("    Printing to", state.to_file             ? std::string(texts.file_status)
                              : state.alternate_printer ? "PRINTER LPT2:"
                                                        : "PRINTER LPT1:");
  status("    Page eject after", state.eject85 ? "85 lines" : "63 lines");
  if (state.to_screen) status("    Printing to", "Display Screen (SCRN:)");
}

void Printer::select_printer_codes() {
  Runtime& rt = m_.rt;
  state.switch_turned = false;
  show_screen();
  for (;;) {
    // The menu block.
    rt.print_line();
    rt.print_line(texts.option1);
    rt.print_line("    2......." + state.second_mode_name + " on/off switch");
    rt.print_line("    3......." + state.third_mode_name + " on/off switch");
    rt.print_line(texts.option4);
    rt.print_line(texts.option5);
    rt.print_line("    6.......On/off switch to print to an alternate printer (LPT1:/LPT2:)");
    rt.print_line(texts.option7);
    rt.print_line("    8.......On/off switch to print to the display screen (SCRN:)");
    rt.print_line("    Enter...Return");
    rt.print_line();
    int choice = -1;
    const int row = rt.cursor_row();
    for (;;) {
      rt.locate(row, 1);
      std::string k = m_.menu_prompt();
      // An empty answer means Enter when the last key was a return; after another key it falls
      // through to the beep.
      if (k.empty() && m_.entry.last_key == "\r") {
        choice = 0;
        break;
      }
      if (k.size() == 1 && k[0] >= '1' && k[0] <= '8') {
        choice = k[0] - '0';
        break;
      }
      rt.beep();
    }
    // Enter leaves the loop once no conflict remains. With switch 4 off and switch 7 on (66 lines,
    // eject after 85) the prompt appears and the menu block is printed again, so the user can turn
    // one of them over.
    if (choice == 0) {
      const char* prompt = nullptr;
      if (compressed_third_conflict())
        prompt = " * * * 1 and 3 cannot both be selected  * * * Press <Enter>";
      else if (lines_eject_conflict())
        prompt = " * * * 66 lines cannot mix with page-eject after 85 * * * Press <Enter>";
      if (prompt) {
        rt.beep();
        rt.print_line();
        rt.read_line_prompt(prompt);
        continue;  // the menu block again, below
      }
      break;
    }
    state.toggle(choice);
    state.switch_turned = true;
    if (texts.printed_on_switch) state.printed = true;
    // The new codes and mode names have to be in place before show_screen prints the names. The
    // toggle has already happened, so switch 6 now on means printer 2.
    if (choice == 6) load_printer_codes(state.alternate_printer ? 2 : 1);
    show_screen();
  }
  open_output();
}

// ------------------------------------------------------------ output
void Printer::open_output() {
  open_channel();
  if (texts.clear_after_open) m_.rt.clear_screen();
}

// Picks one destination in the order screen, print file, LPT2:, LPT1:. With switches 5, 6 and 8 on
// together, output goes to the screen; with 8 off it goes to a file.
void Printer::open_channel() {
  Runtime& rt = m_.rt;
  if (state.to_screen) state.output_device = "SCRN:";
  if (state.to_file && !state.to_screen) {
    state.output_device = print_file_dir + texts.file_stem + "1";
    next_print_file(texts.file_stem);
    return;
  }
  if (state.alternate_printer && !state.to_screen) state.output_device = "LPT2:";
  if (state.to_screen || state.alternate_printer) {
    rt.close_file(channel);
    rt.open_text_output(state.output_device, channel);
    return;
  }
  state.output_device = "LPT1:";
  for (;;) {
    rt.close_file(channel);
    if (!texts.check_printer_on_open) {
      rt.open_text_output(state.output_device, channel);
      return;
    }
    try {
      rt.open_text_output(state.output_device, channel);
      return;
    } catch (const BasicError&) {
      rt.beep();
      m_.message_wait(kCheckPrinter);
    }
  }
}

// Takes the lowest free number, gaps included: with files 1, 2 and 4 present it opens 3. Number
// 999 is still usable; the run is given up when that one exists as well.
void Printer::next_print_file(const std::string& stem) {
  Runtime& rt = m_.rt;
  int n = 1;
  std::string name = print_file_dir + stem + "1";
  while (rt.exists(name)) {
    if (n >= kMaxPrintFile) {
      // Every number is taken: stop rather than overwrite an earlier file.
      rt.close_file(channel);
      rt.beep();
      m_.message_wait(kNoFreePrintFile);
      throw ResumeSignal{Resume{Resume::kMainMenu}};
    }
    ++n;
    name = print_file_dir + stem + std::to_string(n);
  }
  state.output_device = name;
  rt.close_file(channel);
  rt.open_text_output(name, channel);
  // The file stands for the printer whose codes are loaded.
  rt.mark_print_file(channel, rt.printer_is_text(state.current_printer), name);
}

void Printer::send_code(int line) {
  if (line < 1 || line > 11) return;
  if (text_form()) {
    // A text printer takes no codes; its page eject is the form feed.
    if (line == 1) m_.rt.write_text(channel, "\f");
    return;
  }
  const std::string& code = state.printer_codes[static_cast<size_t>(line)];
  if (!code.empty()) m_.rt.write_text(channel, code);
}

void Printer::send_printer_codes() {
  // Nothing to send to once the module has closed its channel (leaving a
  // second time after the files were closed).
  if (!is_open()) return;
  if (state.compressed.has_value()) {
    // A failure here after output also skips the other codes and leaves eject_line as it was;
    // errors from the later codes are passed on.
    try {
      send_code(*state.compressed ? 2 : 3);
    } catch (const BasicError&) {
      // After output was produced a dead printer just keeps its old modes.
      if (state.printed) return;
      throw;
    }
  }
  send_code(state.second_mode ? 8 : 9);
  send_code(state.third_mode ? 6 : 7);
  send_code(state.lines88 ? 4 : 5);
  state.eject_line = state.eject85 ? 85 : 63;
}

void Printer::page_eject() { send_code(1); }

void Printer::print_text(std::string_view text) { m_.rt.write_text(channel, text); }

void Printer::print_line(std::string_view text) { m_.rt.write_line(channel, text); }

bool Printer::is_open() const { return m_.rt.is_open(channel); }

bool Printer::text_form() const { return m_.rt.is_text_printer(channel); }

void Printer::close() { m_.rt.close_file(channel); }

}  // namespace gnx::printer
