// The Text Print program (GNXTXTPR): shows and prints a text file as running
// text that follows the records' reading order (the TXT report), and lists
// chosen records with all their fields in a wide layout.
#pragma once
#include <optional>
#include <string>

#include "framework/module.h"
#include "framework/printer.h"
#include "framework/text_select.h"

namespace gnx::textprint {

class TextPrintModule : public Module {
 public:
  explicit TextPrintModule(Runtime& rt);

  text::TextSelection selection;
  printer::Printer printer;

  char report_kind = 'D';  // 'D' running text, 'R' record listing
  char output_kind = 'S';  // 'S' screen, 'H' the print device
  bool reset_print_options = true;
  int add_at_a_time = 1;        // program information line 40, kept for Text Entry
  int txt_inactive_option = 0;  // program information line 20
  char inactive_selection = 'Y';
  int low_record = 0, high_record = 0;
  int page_number = 0;
  int lines_on_page = 0;

  // One pass of the main menu.
  void tp_main_menu();
  // Opens the chosen text file and counts it; first puts the print switches
  // back to their start values when reset_print_options is on.
  void open_text();
  // Choices 2 and 3: the selection screen, the output channel, the codes.
  void print_setup(bool for_report);
  // The TXT report in the form output_kind says.
  void txt_report();
  void text_records_menu();
  void ask_inactive_records();
  void range_dialog();
  void print_text_records();

 protected:
  void prepare() override;
  void main_menu() override { tp_main_menu(); }
  void exit_stay() override;
  void before_exit_prompt() override;
  void before_leaving() override;
  std::optional<Resume> own_trap(int error, int step) override;
  void on_main_menu_resume() override { open_text(); }

 private:
  // The keyboard poll of the print loops: "P" pauses until Enter; true on Esc.
  bool poll_pause_or_esc();
  // The more-reads question; false when the user ends the report.
  bool more_reads(int reads, int& read_limit);
  void listing_page_header();
};

void run_text_print(Runtime& rt);

}  // namespace gnx::textprint
