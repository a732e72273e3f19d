// GNXDESPR, the Descendant Print program: the descendant chart of one
// person, down to the number of generations asked for.
#pragma once
#include <optional>

#include "charts/chart_module.h"
#include "charts/descendants.h"

namespace gnx::desprint {

inline constexpr int kDefaultGenerations = 4;

class DescendantPrintModule : public charts::ChartModule {
 public:
  explicit DescendantPrintModule(Runtime& rt);

  void descendant_print_menu();
  void print_descendants(int person, int generations);

 protected:
  void main_menu() override { descendant_print_menu(); }

 private:
  // 1 to 20, Enter for the default; nothing on Esc.
  std::optional<int> ask_generations();
};

void run_descendant_print(Runtime& rt);

}  // namespace gnx::desprint
