/*
 * Carries a chart program from its menu through the person and range questions to the printed run.
 * source() hands the open data files to the chart code as reader functions, and page_writer()
 * takes the finished lines back through out_line and out_eject. A run is begin_output, then the
 * lines, then end_output. Lines for the printer or a print file gather in pending_ on the way,
 * while lines for the screen go out at once.
 */
#include "charts/chart_module.h"

#include "dbfiles/database.h"
#include "framework/numbers.h"
#include "framework/person_chooser.h"

namespace gnx::charts {

ChartModule::ChartModule(Runtime& runtime, const ModuleTexts& t)
    : DatabaseModule(runtime, t), printer(*this, kChartChannel) {}

// The readers hold `this`, so a Source must not outlive the module. The counts and the date format
// are copied as they stand at the call. Without a group file the group count is 0.
Source ChartModule::source() {
  Source s;
  s.person_count = person_count;
  s.group_file = group_file_in_use();
  s.group_count = s.group_file ? group_count : 0;
  s.read_person = [this](int n) { return read_person(rt, n); };
  s.read_group = [this](int n) { return read_group(rt, n); };
  s.person_bytes = [this](int n) { return rt.get_record(kPedigreeFileNo, n); };
  s.group_bytes = [this](int n) { return rt.get_record(kGroupFileNo, n); };
  s.date_format = date_format;
  return s;
}

// ------------------------------------------------------------ start-up
void ChartModule::before_database() {
  step = kStepPrinterCodes;
  printer.start_up();
}

void ChartModule::prepare() {
  // The charts read the pedigree file and, when the database has one, the
  // group file; never the address file.
  if (file_option == 1) file_option = 2;
  if (file_option == 3) file_option = 4;
  printer.print_file_dir = db_drive + db_path;
  open_for_menu();
}

void ChartModule::open_for_menu() {
  printer.set_start_values();
  open_database_files();
}

// chart_menu closes all files before the exit prompt, so staying means opening them again, with
// the switches back at their start values.
void ChartModule::exit_stay() {
  rt.clear_screen();
  open_for_menu();
}

std::optional<Resume> ChartModule::own_trap(int error, int) {
  // A printer failure abandons the run; the next one starts from the start
  // values of the switches. The framework shows the message.
  if (error == kErrDeviceFault || error == kErrOutOfPaper) printer.set_start_values();
  return std::nullopt;
}

// ------------------------------------------------------------ the menu
std::string ChartModule::chart_menu(const std::vector<const char*>& options, std::string_view keys) {
  step = kStepChartMenu;
  draw_banner();
  rt.locate(9, 5);
  rt.print_text(std::string(texts().name) + " Module Main Menu:  (Current Database: " + db_name + ")");
  int row = 11;
  for (const char* o : options) {
    rt.locate(row++, 5);
    rt.print_text(o);
  }
  rt.locate(row++, 5);
  rt.print_text("Esc.....Exit Back to GNX Modules Menu");
  // With three options they stand on rows 11 to 13 and the Esc line on 14, which leaves the cursor
  // on row 16.
  rt.locate(row + 1, 1);
  const std::string k = menu_choice(keys);
  if (k == "\x1b") {
    step = kStepChartLeaving;
    // end_output closes a print file after its run. The printed mark is then dropped here, before
    // reset_on_leaving, so the order of these two lines matters.
    if (printer.state.printed && !printer.is_open()) printer.state.printed = false;
    printer.reset_on_leaving();
    rt.close_all();
    rt.clear_screen();
    exit_prompt();
    return {};
  }
  rt.clear_screen();
  return k;
}

std::optional<int> ChartModule::ask_person(std::string_view prompt) {
  step = kStepChartPerson;
  rt.print_line();
  rt.print_line("Press <Esc> to exit, or . . .");
  PersonChooser chooser(*this, person_count, [this](int n) { return read_person(rt, n); });
  return chooser.choose(prompt);
}

std::optional<std::pair<int, int>> ChartModule::ask_range() {
  step = kStepChartRange;
  rt.print_line("    PED RANGE SELECTION ROUTINE:");
  rt.print_line();
  rt.print_line("    Maximum Range is: ( 1 -" + num_print(person_count) + ") ");
  rt.print_line();
  const std::optional<int> low = enter_record_number(
      "    Press <Esc> to Exit, or . . .", "    Enter the lowest PED number in the range to print   ", person_count);
  if (!low) return std::nullopt;
  for (;;) {
    rt.print_text("    Enter the highest PED number in the range to print  ");
    enter_text(6);
    rt.print_line();
    if (entry.last_key == "\x1b") return std::nullopt;
    const double v = val(entry.typed_text);
    std::string text;
    if (v <= 0)
      text = record_texts.zero_negative;
    else if (v < *low)
      text = "***** MUST BE GREATER THAN OR EQUAL TO" + num_print(*low);
    else if (v > person_count)
      text = record_texts.too_high + num_print(person_count);
    // With `low` 5 and 120 persons, 4 and 121 are refused and 120 gives {5, 120}. Cutting a
    // fraction cannot bring the number below `low`, which is whole.
    if (text.empty()) return std::pair<int, int>{*low, static_cast<int>(v)};
    rt.beep();
    rt.print_line();
    rt.print_line(text);
  }
}

// ------------------------------------------------------------ output
void ChartModule::begin_output() {
  step = kStepChartPrinter;
  printer.reset_before_run();
  printer.select_printer_codes();
  printer.send_printer_codes();
  rt.clear_screen();
  step = kStepChartPrint;
  printer.state.printed = true;
  // Lines left over from a run that broke off must not appear at the top of this one.
  pending_.clear();
}

void ChartModule::end_output() {
  // The held lines have to go out before the print file is closed below.
  flush_output();
  // A numbered print file is complete when the run is: closed now, so that
  // it can be read while the program is still at its menu.
  if (printer.state.to_file && !to_screen()) printer.close();
  if (to_screen()) {
    rt.print_line();
    rt.read_line_prompt("Press <Enter> ");
  }
}

std::size_t ChartModule::page_width() const { return printer.state.on(1) ? 132 : 80; }

void ChartModule::out_line(std::string_view text) {
  if (to_screen()) {
    printer.print_line(text);
    return;
  }
  // Lines go out a page (or 64 KiB) at a time.
  pending_ += text;
  // The line end is added here because flush_output sends the whole text through print_text, not
  // line by line.
  pending_ += "\r\n";
  if (pending_.size() >= 65536) flush_output();
}

void ChartModule::flush_output() {
  if (pending_.empty()) return;
  std::string text;
  // pending_ is emptied before printing, so lines whose printing fails are not sent a second time.
  text.swap(pending_);
  printer.print_text(text);
}

void ChartModule::out_eject() {
  if (to_screen()) {
    printer.print_line();
    return;
  }
  // The page's lines must reach the printer before its eject.
  flush_output();
  printer.page_eject();
}

PageWriter ChartModule::page_writer(std::size_t width) {
  // The page length is read once, here, so make the writer after begin_output, where the code
  // selection can still change the eject line. The writer holds `this` and must not outlive the
  // module.
  return PageWriter([this](std::string_view l) { out_line(l); }, [this] { out_eject(); }, page_length(), width);
}

void ChartModule::out_bad_pointers(PageWriter& w, const BadPointers& bad) {
  if (bad.empty()) return;
  w.line();
  for (const std::string& l : bad.lines(w.width())) w.line(l);
}

}  // namespace gnx::charts
