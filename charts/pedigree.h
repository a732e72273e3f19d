// The pedigree chart: four generations of ancestors on one page, No. 1 the
// chosen person and No. n having father 2n and mother 2n + 1; continuation
// charts numbered breadth-first; the 58-row page and the picture file.
#pragma once
#include <array>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "charts/chart_data.h"

namespace gnx::charts {

inline constexpr int kChartSlots = 15;
inline constexpr int kChartColumns = 80;
inline constexpr int kEntryWidth = 19;  // text of one entry
inline constexpr int kChartHeaderRows = 3;
inline constexpr int kChartBodyRows = 53;  // 8 entries of 4 rows, 3 empty rows between
inline constexpr int kChartFooterRows = 2;
inline constexpr int kChartRows = kChartHeaderRows + kChartBodyRows + kChartFooterRows;  // 58

// One place on a chart.
struct ChartEntry {
  int person = 0;       // record number, 0: unknown
  std::string name;     // "Given Middle SURNAME"
  std::string born;     // date and place (first part)
  std::string married;  // at the father's entry only
  std::string died;
  std::string note;      // "cont. on chart K", "see chart K", "see No. n"
  int continued_on = 0;  // the chart that carries this person's ancestors
};

struct PedigreeChart {
  int number = 1;
  int from_chart = 0;                              // the chart this one continues (0: the first)
  int from_slot = 0;                               // the place there of No. 1
  std::array<ChartEntry, kChartSlots + 1> slot{};  // [1..15]
};

// The generation (1..4) and the column (1, 21, 41, 61) of place n.
int slot_generation(int n);
int slot_column(int n);
// The body row (0..52) of place n's name: generation 4 every 7 rows, every
// other place midway between its father's and its mother's.
int slot_row(int n);
// The places from top to bottom: 8, 4, 9, 2, 10, 5, 11, 1, 12, ...
std::vector<int> slots_top_down();

// Builds the charts of a person one after another. With continuation charts
// every generation-4 person who has a father or mother gets the next chart
// number (breadth-first: chart 1, then its places 8 to 15 in order, then
// theirs); a person reached again gets "see chart K" or "see No. n" and no
// new chart, so that a loop in the data ends; at most kMaxRecord charts.
class ChartPlanner {
 public:
  ChartPlanner(Records& records, bool continuation, int max_charts = kMaxRecord);
  // Starts over with `root` as No. 1 of chart 1.
  void start(int root);
  // The next chart, or nothing when all are made.
  std::optional<PedigreeChart> next();
  int charts_numbered() const { return numbered_; }

 private:
  struct Pending {
    int root, number, from_chart, from_slot;
  };
  ChartEntry entry_of(const PedigreeRecord& p);
  void marriage(PedigreeChart& c, int father_slot, const PedigreeRecord& father, const PedigreeRecord& mother);
  Records& rec_;
  bool continuation_;
  int max_charts_;
  int numbered_ = 0;
  std::deque<Pending> queue_;
  // Per person: the first chart showing it, and the chart of its ancestors.
  std::vector<int32_t> first_chart_, own_chart_;
};

// The 58 lines of a chart page in code page 437 (trailing blanks cut).
std::vector<std::string> chart_page(const PedigreeChart& chart, const std::string& db_name, const std::string& today,
                                    int page);

// The picture file of a chart: an SVG 1.1 document in UTF-8 on a landscape
// page with the same boxes and lines.
std::string chart_svg(const PedigreeChart& chart, const std::string& db_name, const std::string& today);

// Text made safe for XML and converted from code page 437 to UTF-8.
std::string xml_text(std::string_view cp437);

}  // namespace gnx::charts
