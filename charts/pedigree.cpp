/*
 * Plans a person's ancestor charts and draws each as a text page or an SVG picture. A caller runs
 * start once, then next until it returns nothing. next takes the oldest waiting chart, fills its
 * places from No. 1 up to No. 15 and queues a further chart for a last-generation person with a
 * known parent. Two per-person tables, kept across one run, decide whether somebody is drawn in
 * full, continued or replaced by a reference. Both renderers place the finished chart by the same
 * slot rows.
 */
#include "charts/pedigree.h"

#include <algorithm>

#include "framework/runtime/cp437.h"

namespace gnx::charts {

namespace {

constexpr char kHorizontal = '\xc4';    // ─
constexpr char kVertical = '\xb3';      // │
constexpr char kTopCorner = '\xda';     // ┌
constexpr char kBottomCorner = '\xc0';  // └
constexpr char kJoin = '\xb4';          // ┤

// The full stem has 15 characters, so a chart number of up to four digits fits the 19 columns of
// an entry. With 10000 the text would be 20 long and lose a digit, so it becomes "cont. chart
// 10000", which is 17.
std::string note_text(const char* stem, int k) {
  std::string t = std::string(stem) + std::to_string(k);
  if (t.size() > static_cast<std::size_t>(kEntryWidth) && std::string(stem) == "cont. on chart ")
    t = "cont. chart " + std::to_string(k);
  return t;
}

}  // namespace

int slot_generation(int n) {
  int g = 0;
  while (n > 0) {
    ++g;
    n >>= 1;
  }
  return g;
}

int slot_column(int n) { return 1 + 20 * (slot_generation(n) - 1); }

// Places 8 to 15 sit at rows 0, 7, up to 49; the others recurse to their parents and halve with
// integer division: place 4 is (0 + 7) / 2 = 3, place 2 is (3 + 17) / 2 = 10, place 1 is 24. n
// must be at least 1, since 0 would recurse into itself without end.
int slot_row(int n) {
  if (slot_generation(n) >= 4) return 7 * (n - 8);
  return (slot_row(2 * n) + slot_row(2 * n + 1)) / 2;
}

std::vector<int> slots_top_down() {
  std::vector<int> s;
  for (int n = 1; n <= kChartSlots; ++n) s.push_back(n);
  std::stable_sort(s.begin(), s.end(), [](int a, int b) { return slot_row(a) < slot_row(b); });
  return s;
}

// ------------------------------------------------------------ planner
ChartPlanner::ChartPlanner(Records& records, bool continuation, int max_charts)
    : rec_(records), continuation_(continuation), max_charts_(std::clamp(max_charts, 1, kMaxRecord)) {}

void ChartPlanner::start(int root) {
  // Drops everything from an earlier run. The tables are indexed by record number, hence one
  // element more than there are persons; 0 means not shown yet or no chart of its own.
  queue_.clear();
  numbered_ = 1;
  first_chart_.assign(static_cast<std::size_t>(rec_.person_count()) + 1, 0);
  own_chart_.assign(static_cast<std::size_t>(rec_.person_count()) + 1, 0);
  queue_.push_back({root, 1, 0, 0});
}

ChartEntry ChartPlanner::entry_of(const PedigreeRecord& p) {
  ChartEntry e;
  e.name = chart_name(p);
  e.born = event_text(p.birth_date, clean(p.birth_place_1));
  e.died = event_text(p.death_date, clean(p.death_place_1));
  return e;
}

// The father's group record counts if its spouse link is the mother; otherwise the mother's does
// if it points to him. The date comes from the person whose group record gave the place. When
// neither link matches, as after a remarriage, the text stays empty instead of showing another
// marriage.
void ChartPlanner::marriage(PedigreeChart& c, int father_slot, const PedigreeRecord& father,
                            const PedigreeRecord& mother) {
  const int f = c.slot[static_cast<std::size_t>(father_slot)].person;
  const int m = c.slot[static_cast<std::size_t>(father_slot + 1)].person;
  std::string text;
  if (auto g = rec_.group_of(father); g && g->group_link(GroupRecord::kSpouseLink) == m) {
    text = event_text(father.date_md, clean(g->place_mp_1));
  } else if (auto h = rec_.group_of(mother); h && h->group_link(GroupRecord::kSpouseLink) == f) {
    text = event_text(mother.date_md, clean(h->place_mp_1));
  }
  c.slot[static_cast<std::size_t>(father_slot)].married = text;
}

std::optional<PedigreeChart> ChartPlanner::next() {
  if (queue_.empty()) return std::nullopt;
  rec_.checkpoint();
  const Pending job = queue_.front();
  queue_.pop_front();
  PedigreeChart c;
  c.number = job.number;
  c.from_chart = job.from_chart;
  c.from_slot = job.from_slot;
  // expand tells whether a place's parents may be filled in. A place that merely refers elsewhere
  // keeps its record, so its marriage is still shown, but everything above it stays empty.
  std::array<const PedigreeRecord*, kChartSlots + 1> recs{};
  std::array<bool, kChartSlots + 1> expand{};
  for (int n = 1; n <= kChartSlots; ++n) {
    const std::size_t i = static_cast<std::size_t>(n);
    int number = 0;
    if (n == 1) {
      number = job.root;
      recs[1] = rec_.person(number);
    } else {
      const std::size_t k = static_cast<std::size_t>(n / 2);
      if (!expand[k] || !recs[k]) continue;
      const PedigreeRecord& child = *recs[k];
      const int child_no = c.slot[k].person;
      number = n % 2 == 0 ? child.father : child.mother;
      recs[i] = rec_.linked_person(number, "PED", child_no, n % 2 == 0 ? "father" : "mother");
    }
    if (!recs[i]) continue;
    ChartEntry e = entry_of(*recs[i]);
    e.person = number;
    int earlier = 0;
    // This chart is searched before the tables, so a person standing twice on it gets a place
    // number. If No. 1 turns up again as place 6, the note is "see No. 1" and places 12 and 13
    // stay empty, which also ends a loop in the data.
    for (int m = 1; m < n; ++m)
      if (c.slot[static_cast<std::size_t>(m)].person == number) {
        earlier = m;
        break;
      }
    const std::size_t p = static_cast<std::size_t>(number);
    if (earlier) {
      // No. 1 is exempt: the chart it continues has already shown it, so without the test every
      // continuation chart would refer back and stay empty. The note prefers the chart carrying
      // the person's ancestors over the first one showing the person.
      e.note = note_text("see No. ", earlier);
    } else if (n != 1 && continuation_ && first_chart_[p] != 0 && first_chart_[p] != c.number) {
      e.note = note_text("see chart ", own_chart_[p] ? own_chart_[p] : first_chart_[p]);
      e.continued_on = own_chart_[p];
    } else {
      expand[i] = true;
      if (first_chart_[p] == 0) first_chart_[p] = c.number;
      if (n >= 8 && continuation_) {
        const PedigreeRecord& r = *recs[i];
        const bool father = rec_.linked_person(r.father, "PED", number, "father") != nullptr;
        const bool mother = rec_.linked_person(r.mother, "PED", number, "mother") != nullptr;
        // The number is given out now, before the chart is built, so that the note can name it and
        // charts leave the queue in number order. A person without a reachable parent gets no
        // chart. At the limit the entry stands without a note.
        if ((father || mother) && own_chart_[p] == 0 && numbered_ < max_charts_) {
          const int k = ++numbered_;
          own_chart_[p] = k;
          queue_.push_back({number, k, c.number, n});
          e.note = note_text("cont. on chart ", k);
          e.continued_on = k;
        } else if ((father || mother) && own_chart_[p] != 0) {
          e.note = note_text("see chart ", own_chart_[p]);
          e.continued_on = own_chart_[p];
        }
      }
    }
    c.slot[i] = std::move(e);
  }
  // A later chart that meets the root says "see chart 1" in either case, through first_chart_, but
  // continued_on would be 0 instead of 1 without this entry.
  if (job.number == 1 && recs[1]) own_chart_[static_cast<std::size_t>(job.root)] = 1;
  // Needs the finished places, because mother 2n + 1 is filled after father 2n. No. 1's own
  // marriage is not looked up.
  for (int n = 1; n <= 7; ++n) {
    const auto& f = recs[static_cast<std::size_t>(2 * n)];
    const auto& m = recs[static_cast<std::size_t>(2 * n + 1)];
    if (f && m && c.slot[static_cast<std::size_t>(2 * n)].person && c.slot[static_cast<std::size_t>(2 * n + 1)].person)
      marriage(c, 2 * n, *f, *m);
  }
  return c;
}

// ------------------------------------------------------------ the page
std::vector<std::string> chart_page(const PedigreeChart& chart, const std::string& db_name, const std::string& today,
                                    int page) {
  // Body rows 0..52 and one more (row 53) for the note under No. 15.
  std::vector<std::string> grid(kChartBodyRows + 1, std::string(kChartColumns, ' '));
  auto put = [&](int row, int col, std::string_view text) {
    if (row < 0 || row >= static_cast<int>(grid.size())) return;
    for (std::size_t k = 0; k < text.size(); ++k) {
      const std::size_t c = static_cast<std::size_t>(col - 1) + k;
      if (c < static_cast<std::size_t>(kChartColumns)) grid[static_cast<std::size_t>(row)][c] = text[k];
    }
  };
  const std::size_t w = static_cast<std::size_t>(kEntryWidth);
  for (int n = 1; n <= kChartSlots; ++n) {
    const ChartEntry& e = chart.slot[static_cast<std::size_t>(n)];
    const int row = slot_row(n), col = slot_column(n);
    std::string name = std::to_string(n) + ".";
    if (!e.name.empty()) name += " " + e.name;
    name = cut(name, w);
    // The dashes lead the name line up to the connector. The subtraction is unsigned, so it relies
    // on cut having brought name down to w characters or fewer.
    name += std::string(w - name.size(), kHorizontal);
    put(row, col, name);
    auto line = [&](int r, const char* label, const std::string& text) {
      if (!text.empty()) put(r, col, cut(std::string(label) + text, w));
    };
    line(row + 1, "b. ", e.born);
    line(row + 2, "m. ", e.married);
    line(row + 3, "d. ", e.died);
    if (!e.note.empty()) put(row + 4, col, cut(e.note, w));
    if (slot_generation(n) < 4) {
      // The connector uses the one free column between two generations: for place 1 that is column
      // 20, rows 10 to 38, with the join at row 24.
      const int top = slot_row(2 * n), bottom = slot_row(2 * n + 1), x = col + kEntryWidth;
      for (int r = top; r <= bottom; ++r) {
        char ch = kVertical;
        if (r == top)
          ch = kTopCorner;
        else if (r == bottom)
          ch = kBottomCorner;
        else if (r == row)
          ch = kJoin;
        put(r, x, std::string(1, ch));
      }
    }
  }
  // Three header lines, 54 grid rows and one closing line make the 58 rows of a page. The closing
  // line is pushed even when empty, on chart 1, to keep that count.
  std::vector<std::string> out;
  out.push_back(left_right("PEDIGREE CHART", "Chart No. " + std::to_string(chart.number), kChartColumns));
  out.push_back(left_right("Database: " + db_name, "Page " + std::to_string(page), kChartColumns));
  out.push_back("Date: " + today);
  for (std::string& r : grid) out.push_back(std::move(r));
  out.push_back(chart.from_chart ? "No. 1 on this chart is No. " + std::to_string(chart.from_slot) + " on chart " +
                                       std::to_string(chart.from_chart)
                                 : std::string());
  for (std::string& l : out) {
    while (!l.empty() && l.back() == ' ') l.pop_back();
  }
  return out;
}

// ------------------------------------------------------------ the picture
std::string xml_text(std::string_view cp437) {
  // Escaping in one pass keeps the ampersands added here from being escaped again. The five marks
  // are ASCII, so it can be done before the conversion.
  std::string esc;
  for (char c : cp437) {
    switch (c) {
      case '&':
        esc += "&amp;";
        break;
      case '<':
        esc += "&lt;";
        break;
      case '>':
        esc += "&gt;";
        break;
      case '"':
        esc += "&quot;";
        break;
      case '\'':
        esc += "&apos;";
        break;
      default:
        esc += c;
        break;
    }
  }
  // Control bytes are no XML characters: the converter gives their glyphs.
  return cp437_to_utf8(esc);
}

std::string chart_svg(const PedigreeChart& chart, const std::string& db_name, const std::string& today) {
  constexpr int kWidth = 1056, kHeight = 816;  // 11 by 8.5 inches, landscape
  // The generations start at x 24, 280, 536 and 792, which leaves a gap of 20 between boxes.
  // Generation 4 repeats every 7 * 13 = 91 units, so below each box 52 high there are 39 units,
  // where the note goes.
  constexpr int kBoxW = 236, kBoxH = 52, kColStep = 256, kLeft = 24, kTop = 70, kRowStep = 13;
  auto box_x = [&](int n) { return kLeft + (slot_generation(n) - 1) * kColStep; };
  auto box_y = [&](int n) { return kTop + slot_row(n) * kRowStep - 10; };
  std::string s;
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"11in\" height=\"8.5in\" viewBox=\"0 0 " +
       std::to_string(kWidth) + " " + std::to_string(kHeight) + "\">\n";
  s += "<title>" + xml_text("Pedigree Chart No. " + std::to_string(chart.number) + " - " + db_name) + "</title>\n";
  s += "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(kWidth) + "\" height=\"" + std::to_string(kHeight) +
       "\" fill=\"white\"/>\n";
  s += "<g font-family=\"sans-serif\" fill=\"black\">\n";
  s += "<text x=\"24\" y=\"30\" font-size=\"18\" font-weight=\"bold\">" +
       xml_text("Pedigree Chart No. " + std::to_string(chart.number)) + "</text>\n";
  s += "<text x=\"1032\" y=\"30\" font-size=\"11\" text-anchor=\"end\">" +
       xml_text("Database: " + db_name + "   Date: " + today) + "</text>\n";
  if (chart.from_chart)
    s += "<text x=\"24\" y=\"806\" font-size=\"11\">" +
         xml_text("No. 1 on this chart is No. " + std::to_string(chart.from_slot) + " on chart " +
                  std::to_string(chart.from_chart)) +
         "</text>\n";
  s += "</g>\n<g stroke=\"black\" stroke-width=\"1\" fill=\"none\">\n";
  for (int n = 1; n <= 7; ++n) {
    // Each path is a stub from the child's box to the middle of the gap and a bracket joining both
    // parents there. For place 1 the stub lies at y 398, halfway between 216 and 580.
    const int x1 = box_x(n) + kBoxW, ym = box_y(n) + kBoxH / 2;
    const int xm = x1 + (kColStep - kBoxW) / 2, x2 = box_x(2 * n);
    const int yf = box_y(2 * n) + kBoxH / 2, yo = box_y(2 * n + 1) + kBoxH / 2;
    s += "<path d=\"M" + std::to_string(x1) + " " + std::to_string(ym) + " H" + std::to_string(xm) + " M" +
         std::to_string(x2) + " " + std::to_string(yf) + " H" + std::to_string(xm) + " V" + std::to_string(yo) + " H" +
         std::to_string(x2) + "\"/>\n";
  }
  for (int n = 1; n <= kChartSlots; ++n)
    s += "<rect x=\"" + std::to_string(box_x(n)) + "\" y=\"" + std::to_string(box_y(n)) + "\" width=\"" +
         std::to_string(kBoxW) + "\" height=\"" + std::to_string(kBoxH) + "\" rx=\"4\"/>\n";
  s += "</g>\n<g font-family=\"sans-serif\" fill=\"black\">\n";
  for (int n = 1; n <= kChartSlots; ++n) {
    const ChartEntry& e = chart.slot[static_cast<std::size_t>(n)];
    const int x = box_x(n) + 5, y = box_y(n);
    std::string name = std::to_string(n) + ".";
    if (!e.name.empty()) name += " " + e.name;
    s += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y + 13) +
         "\" font-size=\"11\" font-weight=\"bold\">" + xml_text(cut(name, 40)) + "</text>\n";
    // Empty texts are counted too, so b., m. and d. stay 25, 37 and 49 units below the box top.
    // Cutting comes before xml_text, as a later cut could split an escaped character.
    int line = 0;
    auto add = [&](const char* label, const std::string& text) {
      ++line;
      if (text.empty()) return;
      s += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y + 13 + 12 * line) + "\" font-size=\"9\">" +
           xml_text(cut(std::string(label) + text, 48)) + "</text>\n";
    };
    add("b. ", e.born);
    add("m. ", e.married);
    add("d. ", e.died);
    if (!e.note.empty())
      s += "<text x=\"" + std::to_string(box_x(n) + kBoxW - 4) + "\" y=\"" + std::to_string(y + kBoxH + 10) +
           "\" font-size=\"9\" font-style=\"italic\" text-anchor=\"end\">" + xml_text(e.note) + "</text>\n";
  }
  s += "</g>\n</svg>\n";
  return s;
}

}  // namespace gnx::charts
