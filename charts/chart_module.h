// What the three chart programs (Pedigree, Group and Descendant Print) share
// as programs: the start-up and leaving of Address Print (printer codes,
// start values and resets, the exit prompt), the main menu frame, the person
// and range questions, and a print run's beginning and end (the printer code
// selection screen, the wait for Enter after output sent to the screen).
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "charts/chart_data.h"
#include "framework/db_module.h"
#include "framework/printer.h"

namespace gnx::charts {

// The channel charts are printed on (the data files use 1 to 3).
inline constexpr int kChartChannel = 4;
// The channel of the text file read for the notes.
inline constexpr int kTextChannel = 5;

// The steps the catch-all prints.
enum ChartStep : int {
  kStepChartMenu = kStepModule,  // 100
  kStepChartPerson = 101,
  kStepChartRange = 102,
  kStepChartPrinter = 110,
  kStepChartPrint = 111,
  kStepChartPicture = 112,
  kStepChartLeaving = 113,
};

class ChartModule : public DatabaseModule {
 public:
  // `texts` brings the program's printer texts (Address Print's switch start
  // values and resets with the program's print file).
  ChartModule(Runtime& rt, const ModuleTexts& texts);

  printer::Printer printer;

  // Readers of the open data files.
  Source source();

 protected:
  bool uses_file_option() const override { return true; }
  void before_database() override;
  void prepare() override;
  void exit_stay() override;
  std::optional<Resume> own_trap(int error, int step) override;

  // The banner, "<Name> Module Main Menu:  (Current Database: X)" and the
  // options from row 11, then the choice among `keys` (Esc included). Esc
  // leaves through the exit prompt and gives "".
  std::string chart_menu(const std::vector<const char*>& options, std::string_view keys);

  // The person question (record number or name); nothing on Esc.
  std::optional<int> ask_person(std::string_view prompt);
  // The range questions of Address Print; nothing on Esc.
  std::optional<std::pair<int, int>> ask_range();

  // The printer code selection screen and the codes; the output channel open.
  void begin_output();
  // After output: a print file closed; the wait for Enter when the output
  // went to the screen.
  void end_output();
  // Whether the run goes to the screen.
  bool to_screen() const { return printer.state.to_screen; }
  // The page width: 132 with compressed print, else 80.
  std::size_t page_width() const;
  // Lines per page: the eject line.
  int page_length() const { return printer.state.eject_line; }
  // Output lines and page ejects (on the screen a page ends with an empty
  // line instead of the printer's eject code).
  void out_line(std::string_view text);
  void out_eject();
  // Sends the lines held back by out_line.
  void flush_output();
  // A PageWriter on the output channel.
  PageWriter page_writer(std::size_t width);
  // The "Record pointers to check" lines, when there are any.
  void out_bad_pointers(PageWriter& w, const BadPointers& bad);

 private:
  void open_for_menu();
  std::string pending_;
};

}  // namespace gnx::charts
