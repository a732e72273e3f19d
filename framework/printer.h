// Printer codes and output destinations shared by the printing modules
// (Address Print, Text Print, Convert Date Format) and Text Entry's single
// code lines: the two printer code files, the eight switches of the printer
// code selection screen, the output channel and the numbered print files.
//
// Typical print run:
//   printer.reset_before_run();        // the module's run defaults
//   printer.select_printer_codes();    // the screen, ends in open_output()
//   printer.send_printer_codes();
//   printer.print_line("...");         // the run's own output
// and on leaving the module (Esc at the main menu):
//   printer.reset_on_leaving();        // resets and sends when printed
//
// Failures throw BasicError as every run-time operation does; the module's
// trap handles them (printer faults 25/27 give the module's printer message).
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/module.h"

namespace gnx::printer {

// The channel all printed output of a module goes to (unless a module passes
// another number to the Printer).
// Not 1 to 3 (the data files) nor 13 and 14 (the framework's own).
inline constexpr int kOutputChannel = 9;

// The highest number a numbered print file may have (three digits).
constexpr int kMaxPrintFile = 999;

// Shown when every numbered print file 1 to 999 exists; the run is abandoned
// (back to the main menu) instead of overwriting one of them.
inline constexpr const char* kNoFreePrintFile =
    "***** All print files numbered 1 to 999 exist, delete some. Press <Enter> ";

// Shown by Convert Date Format when "LPT1:" cannot be opened; it then tries
// again.
inline constexpr const char* kCheckPrinter = "***** CHECK PRINTER. Press <Enter> ";

// What a switch becomes in one of the program's resets.
enum class SwitchReset : uint8_t {
  kKeep,  // as it is
  kOff,
  kOn,
  kStart,  // its start value (switch 1: the compressed default)
};
using SwitchResets = std::array<SwitchReset, 9>;  // index = switch number, [0] unused

// The per-program data of the printer layer: screen texts, start values and
// the program's resets. A printing program supplies its own through
// ModuleTexts::printer; without one a program gets kDefaultPrinterTexts.
struct PrinterTexts {
  const char* title;    // title line of the selection screen
  const char* option1;  // "    1.......Compressed on/off switch"
  const char* option4;
  const char* option5;
  const char* option7;
  const char* file_status;  // "PRINTADR.n file"
  const char* file_stem;    // "PRINTADR."
  // Start values of switches 2, 3, 4, 5, 7 and 8 (index = switch number;
  // entries 1 and 6 are unused: they start at compressed_default and
  // start_alternate).
  std::array<bool, 9> start;
  int start_eject_line;  // 85 or 63
  // The beep of the 66/85 warning comes after its empty line, not before.
  bool beep_after_66_warning;
  // A failing open of "LPT1:" shows kCheckPrinter and tries again.
  bool check_printer_on_open;
  // The screen is cleared once the channel is open.
  bool clear_after_open;
  // A switch turned over on the selection screen counts as output produced
  // (`printed`), so that leaving resets the printer.
  bool printed_on_switch = false;
  // Before each print run: every switch back to its start value (and the
  // start printer), then the switches of `before_run`.
  bool start_values_before_run = false;
  SwitchResets before_run{};
  // On leaving, only when output was produced: the switches of `on_leaving`,
  // `printed` cleared when clear_printed_on_leaving is set, then the codes
  // are sent.
  SwitchResets on_leaving{};
  bool clear_printed_on_leaving = false;
};

// The printer texts of a program that brings none: the label texts
// (PRINTADR.n), every switch off at start, no screen clearing after the open,
// no resets.
extern const PrinterTexts kDefaultPrinterTexts;

// The printer texts of a module: its program's own, else the default.
const PrinterTexts& printer_texts(const Module& module);

// The printer state of one program run.
struct PrinterState {
  int current_printer = 1;                                                // whose code file is loaded
  std::vector<std::string> printer_codes = std::vector<std::string>(12);  // [1..11]
  std::string second_mode_name, third_mode_name;
  // Switch 1 has no value when program information line 9 is neither 1 nor
  // 2: it shows as off and sends neither code line 2 nor 3.
  std::optional<bool> compressed = false;  // switch 1
  bool second_mode = false;                // switch 2
  bool third_mode = false;                 // switch 3
  bool lines88 = false;                    // switch 4
  bool to_file = false;                    // switch 5
  bool alternate_printer = false;          // switch 6
  bool eject85 = false;                    // switch 7
  bool to_screen = false;                  // switch 8
  std::optional<bool> compressed_default;  // start value of switch 1
  bool start_alternate = false;            // start value of switch 6
  int eject_line = 85;
  std::string output_device;
  // Output produced in this run (Address Print: a label printed or shown;
  // Convert Date Format: a listing page heading; Text Print: a switch turned
  // over on the selection screen, set by select_printer_codes itself).
  bool printed = false;
  // Whether the user turned any switch over during the latest
  // select_printer_codes() (cleared when it begins).
  bool switch_turned = false;

  // Switch n (1..8) as on/off (switch 1 without a value counts as off).
  bool on(int n) const;
  void set(int n, bool value);
  void toggle(int n);
};

// The name the printing modules know the state by.
using printer_state = PrinterState;

class Printer {
 public:
  Printer(Module& module, const PrinterTexts& texts, int output_channel = kOutputChannel);
  explicit Printer(Module& module, int output_channel = kOutputChannel)
      : Printer(module, printer_texts(module), output_channel) {}

  PrinterState state;
  const PrinterTexts& texts;
  const int channel;
  // Folder in which numbered print files are made (db_drive + db_path, or
  // db_drive + text_path for Text Print). Set by the module.
  std::string print_file_dir;

  // Start-up: the printer of program information line 9, its codes, the
  // compressed default and the module's start values.
  void start_up();
  // Reads the 11 lines of PTRCODE1.GNX (1) or PTRCODE2.GNX (2) and the mode
  // names of that printer; sets current_printer.
  void load_printer_codes(int printer);
  // All eight switches to the module's start values (eject_line too). When
  // switch 6 had loaded the other printer, the start printer's codes and mode
  // names come back with it, so codes and switch 6 always agree.
  void set_start_values();
  // The program's reset before each print run (texts.start_values_before_run
  // and texts.before_run).
  void reset_before_run();
  // The program's reset on leaving: when printed is set, the switches of
  // texts.on_leaving (and printed cleared when the program says so), then
  // send_printer_codes().
  void reset_on_leaving();

  // The selection screen until Enter with no conflict; then open_output().
  void select_printer_codes();
  // Opens the output channel on the destination of switches 5, 6 and 8.
  void open_output();
  // Code lines of switches 1 to 4 (none to a text printer); eject_line from
  // switch 7.
  void send_printer_codes();
  // Code line 1 (a form feed on a text printer).
  void page_eject();
  // Opens the first free print_file_dir + stem + n (n = 1, 2, ...).
  void next_print_file(const std::string& stem);
  // Sends code line n (1..11) as it is, without a line end.
  void send_code(int line);

  // Output on the channel.
  void print_text(std::string_view text);
  void print_line(std::string_view text = {});
  bool is_open() const;
  // Whether the channel is a printer of the text form (or a print file
  // standing for one): no codes are sent, a page eject is a form feed.
  bool text_form() const;
  void close();

  // Whether the current printer refuses compressed with the third mode
  // (program information line 18 or 19 is "N").
  bool compressed_third_conflict() const;
  bool lines_eject_conflict() const { return !state.lines88 && state.eject85; }

 private:
  void show_screen();
  void open_channel();
  struct Loaded {
    std::vector<std::string> codes;
    std::string second, third;
  };
  void use_printer(int printer);
  void apply_resets(const SwitchResets& resets);
  Module& m_;
  std::array<std::optional<Loaded>, 3> loaded_{};
};

}  // namespace gnx::printer
