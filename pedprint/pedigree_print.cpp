/*
 * Turns pedigree records into printed chart pages or SVG files. Both paths share one pipeline:
 * Records reads through a Source, ChartPlanner hands out charts one at a time until none is left,
 * and each chart is rendered and written before the next is asked for. Esc is tested between
 * charts, so the one in hand is always finished.
 */
#include "pedprint/pedigree_print.h"

#include "framework/numbers.h"
#include "pedprint/pedigree_print_texts.h"

namespace gnx::pedprint {

using namespace gnx::charts;

PedigreePrintModule::PedigreePrintModule(Runtime& runtime) : ChartModule(runtime, kPedigreePrintTexts) {}

void PedigreePrintModule::pedigree_print_menu() {
  const std::string k = chart_menu(
      {
          "1.......To PRINT the PEDIGREE CHART of a person",
          "2.......To PRINT a person's chart with all CONTINUATION CHARTS",
          "3.......To PRINT PEDIGREE CHARTS for a RANGE of persons",
          "4.......To WRITE PICTURE FILES (SVG) of a person's charts",
      },
      "1234");
  if (k.empty()) return;
  switch (k[0]) {
    case '1':
    case '2': {
      const auto n = ask_person("Enter the PED record number or name of No. 1 (or <Esc>) ");
      if (!n) return;
      begin_output();
      // One person is a range of length one; only choice 2 asks for continuation charts.
      print_charts(*n, *n, k[0] == '2');
      end_output();
      break;
    }
    case '3': {
      const auto range = ask_range();
      if (!range) return;
      begin_output();
      print_charts(range->first, range->second, false);
      end_output();
      break;
    }
    case '4':
      picture_choice();
      break;
    default:
      break;
  }
}

void PedigreePrintModule::print_charts(int first, int last, bool continuation) {
  BadPointers bad;
  const Source src = source();
  Records records(src, bad);
  ChartPlanner planner(records, continuation);
  // Page numbers run on through all persons and continuation charts of one call and do not restart
  // at each person.
  int page = 0;
  bool stopped = false;
  for (int n = first; n <= last && !stopped; ++n) {
    // Numbers in the range without a person are passed over and use no page.
    if (!records.person(n)) continue;
    planner.start(n);
    while (auto chart = planner.next()) {
      for (const std::string& l : chart_page(*chart, db_name, rt.today(), ++page)) out_line(l);
      out_eject();
      // The flag is needed because break leaves only the chart loop; the person loop tests it.
      if (entry.esc_pressed()) {
        stopped = true;
        break;
      }
    }
  }
  // Bad pointers met while reading are listed on a page of their own after the charts, also when
  // Esc cut the run short.
  if (!bad.empty()) {
    for (const std::string& l : bad.lines(kChartColumns)) out_line(l);
    out_eject();
  }
}

std::vector<std::string> PedigreePrintModule::write_pictures(int person, bool continuation) {
  step = kStepChartPicture;
  BadPointers bad;
  const Source src = source();
  Records records(src, bad);
  ChartPlanner planner(records, continuation);
  planner.start(person);
  std::vector<std::string> written;
  int number = 0;
  while (auto chart = planner.next()) {
    std::string name;
    // Takes the next free number, so existing pictures are kept: with PED1.SVG present the first
    // chart becomes PED2.SVG. The number carries over between charts, and past kMaxRecord the
    // names written so far are returned.
    do {
      if (++number > kMaxRecord) return written;
      name = printer.print_file_dir + "PED" + std::to_string(number) + ".SVG";
    } while (rt.exists(name));
    // The whole picture is built first and written through a temporary file,
    // so that a failing disk never leaves half a picture.
    const std::string svg = chart_svg(*chart, db_name, rt.today());
    std::vector<std::string> lines;
    // Splits at line feeds: "a\nb\n" gives "a" and "b", with no empty line for the closing one.
    // Without a line feed, substr stops at the end of the text.
    for (std::size_t at = 0; at < svg.size();) {
      const std::size_t e = svg.find('\n', at);
      lines.push_back(svg.substr(at, e - at));
      at = e == std::string::npos ? svg.size() : e + 1;
    }
    rt.rewrite_text_file(name, lines);
    written.push_back(name);
    if (entry.esc_pressed()) break;
  }
  return written;
}

void PedigreePrintModule::picture_choice() {
  const auto n = ask_person("Enter the PED record number or name of No. 1 (or <Esc>) ");
  if (!n) return;
  bool continuation = false;
  for (;;) {
    rt.print_line();
    rt.print_text("Also the continuation charts? <Enter>=No, Y=Yes ");
    const std::string key = wait_any_key();
    if (key == "\x1b") return;
    if (key == "Y" || key == "\r") {
      continuation = key == "Y";
      break;
    }
    rt.beep();
  }
  rt.print_line();
  rt.print_line();
  rt.print_line("Writing picture files . . .");
  const std::vector<std::string> names = write_pictures(*n, continuation);
  rt.print_line();
  if (names.empty()) {
    rt.beep();
    rt.print_line("***** No picture file written");
  } else {
    rt.print_line("Picture files written:" + num_print(static_cast<double>(names.size())));
    // First and last name only; numbers between them may belong to older files that were skipped,
    // so the count above is the exact figure.
    rt.print_line("  " + names.front() + (names.size() > 1 ? " to " + names.back() : ""));
  }
  rt.print_line();
  rt.read_line_prompt("Press <Enter> ");
}

void run_pedigree_print(Runtime& rt) {
  PedigreePrintModule m(rt);
  m.run();
}

}  // namespace gnx::pedprint
