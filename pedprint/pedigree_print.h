// GNXPEDPR, the Pedigree Print program: a person's four-generation chart,
// the chart with all its continuation charts, the charts of a range of
// persons, and picture files (SVG) of the charts.
#pragma once
#include <string>
#include <vector>

#include "charts/chart_module.h"
#include "charts/pedigree.h"

namespace gnx::pedprint {

class PedigreePrintModule : public charts::ChartModule {
 public:
  explicit PedigreePrintModule(Runtime& rt);

  void pedigree_print_menu();
  // Choices 1 to 3: the charts of `first`..`last`, each with its
  // continuation charts when `continuation`.
  void print_charts(int first, int last, bool continuation);
  // Choice 4: the picture files of a person's chart (and its continuation
  // charts); returns the names written.
  std::vector<std::string> write_pictures(int person, bool continuation);

 protected:
  void main_menu() override { pedigree_print_menu(); }

 private:
  void picture_choice();
};

void run_pedigree_print(Runtime& rt);

}  // namespace gnx::pedprint
