/*
 * Asks for a person and a number of generations, then prints that person's descendant chart.
 * Output is opened only once both questions are answered, so leaving at either one needs no
 * closing. The chart is built whole as a list before its first line is written.
 */
#include "desprint/descendant_print.h"

#include "desprint/descendant_print_texts.h"
#include "framework/numbers.h"

namespace gnx::desprint {

using namespace gnx::charts;

DescendantPrintModule::DescendantPrintModule(Runtime& runtime) : ChartModule(runtime, kDescendantPrintTexts) {}

void DescendantPrintModule::descendant_print_menu() {
  const std::string k = chart_menu({"1.......To PRINT the DESCENDANT CHART of a person"}, "1");
  if (k.empty()) return;
  const auto n = ask_person("Enter the PED record number or name of the ancestor (or <Esc>) ");
  if (!n) return;
  const auto generations = ask_generations();
  if (!generations) return;
  begin_output();
  print_descendants(*n, *generations);
  end_output();
}

std::optional<int> DescendantPrintModule::ask_generations() {
  for (;;) {
    rt.print_line();
    rt.print_text("Number of generations (1 to 20, <Enter> = 4, or <Esc>)  ");
    enter_text(2);
    rt.print_line();
    // Tested before the empty text, since Esc with nothing typed would otherwise be taken for the
    // default of 4.
    if (entry.last_key == "\x1b") return std::nullopt;
    if (entry.typed_text.empty()) return kDefaultGenerations;
    const double v = val(entry.typed_text);
    // The range tests come first so that the cast stays within int; the last comparison turns away
    // fractions such as 2.5.
    if (v >= 1 && v <= kMaxGenerations && v == static_cast<int>(v)) return static_cast<int>(v);
    rt.beep();
    rt.print_line();
    rt.print_line("***** OUT OF RANGE");
  }
}

void DescendantPrintModule::print_descendants(int person, int generations) {
  BadPointers bad;
  const Source src = source();
  Records records(src, bad);
  const ChildIndex children(src);
  const DescendantList list = descendant_list(records, children, person, generations);
  const std::size_t width = page_width();
  PageWriter w = page_writer(width);
  const auto root = records.person(person);
  w.set_title("DESCENDANTS OF " + (root ? chart_name(*root) : std::string()) + "   Database: " + db_name + "   " +
              rt.today());
  for (const std::string& l : list.lines) {
    std::size_t indent = 0;
    while (indent < l.size() && l[indent] == ' ') ++indent;
    for (const std::string& part : wrap(l, width, indent)) w.line(part);
    // Esc stops the list only after all wrapped parts of a line; the summary, the bad pointers and
    // finish still follow, and the summary is made from the full list.
    if (entry.esc_pressed()) break;
  }
  w.line();
  for (const std::string& l : descendant_summary(list)) w.line(l);
  out_bad_pointers(w, bad);
  w.finish();
}

void run_descendant_print(Runtime& rt) {
  DescendantPrintModule m(rt);
  m.run();
}

}  // namespace gnx::desprint
