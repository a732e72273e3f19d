// GNXGRPPR, the Group Print program: the family group sheet of one person,
// of a range of persons, or of every family in the database.
#pragma once
#include <vector>

#include "charts/chart_module.h"
#include "charts/group_sheet.h"

namespace gnx::grpprint {

class GroupPrintModule : public charts::ChartModule {
 public:
  explicit GroupPrintModule(Runtime& rt);

  void group_print_menu();
  // The sheets of `couples` (each couple once), one or more pages each.
  void print_sheets(const std::vector<charts::Couple>& couples, charts::Records& records);

 protected:
  void main_menu() override { group_print_menu(); }

 private:
  // The text file of the database when it is there; its record count.
  int open_notes();
};

void run_group_print(Runtime& rt);

}  // namespace gnx::grpprint
