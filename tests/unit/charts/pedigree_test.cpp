// The pedigree chart: numbering, the page of 58 rows, continuation charts,
// collapse, missing parents and the picture file.
#include "charts/pedigree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/unit/charts/mem_db.h"

namespace gnx::charts::test {
namespace {

// Runs the planner from `root` until `next()` has no more to give, and returns copies of the
// charts in the order they were planned. Pointer problems met on the way collect in the caller's
// `bad`, so each run whose problems are checked needs its own list.
std::vector<PedigreeChart> all_charts(MemDb& db, int root, bool continuation, BadPointers& bad, int max = kMaxRecord) {
  Records r(db.src, bad);
  ChartPlanner planner(r, continuation, max);
  planner.start(root);
  std::vector<PedigreeChart> out;
  while (auto c = planner.next()) out.push_back(*c);
  return out;
}

// Persons 1..last where person k has father 2k and mother 2k+1.
void ahnentafel(MemDb& db, int last) {
  // Even numbers are men and odd ones women, which fits the father 2k, mother 2k+1 rule. A parent
  // past `last` becomes 0, not a bad pointer: with last = 1023, person 511 has parents 1022 and
  // 1023, and person 512 has none.
  for (int k = 1; k <= last; ++k)
    db.person(k, "", k % 2 ? "F" : "M", 2 * k <= last ? 2 * k : 0, 2 * k + 1 <= last ? 2 * k + 1 : 0);
}

TEST(Pedigree, SlotGeometry) {
  // Reading the tree from top to bottom puts the father's whole branch above a person and the
  // mother's below, so place 1 falls in the middle of the fifteen.
  EXPECT_EQ(slots_top_down(), (std::vector<int>{8, 4, 9, 2, 10, 5, 11, 1, 12, 6, 13, 3, 14, 7, 15}));
  // Columns count from 1 and each generation starts 20 further right. The page checks below
  // subtract 1 to get a string index.
  const std::vector<std::pair<int, int>> columns = {{1, 1}, {2, 21}, {3, 21}, {4, 41}, {7, 41}, {8, 61}, {15, 61}};
  for (auto [n, col] : columns) EXPECT_EQ(slot_column(n), col) << n;
  // Generation 4 every seven rows; each other place midway between its parents.
  EXPECT_EQ(slot_row(8), 0);
  EXPECT_EQ(slot_row(15), 49);
  // The midpoint is an integer division that rounds down. Places 8 and 9 on rows 0 and 7 put place
  // 4 on row 3; places 4 and 5 on rows 3 and 17 put place 2 on row 10. The loop ends at 7 because
  // places 8 to 15 have no parent places on the chart.
  for (int n = 1; n <= 7; ++n) {
    EXPECT_GT(slot_row(n), slot_row(2 * n)) << n;
    EXPECT_LT(slot_row(n), slot_row(2 * n + 1)) << n;
    EXPECT_EQ(slot_row(n), (slot_row(2 * n) + slot_row(2 * n + 1)) / 2) << n;
  }
}

TEST(Pedigree, SampleFamilyGivesAFullFourGenerationChart) {
  SampleDb db;
  BadPointers bad;
  const auto charts = all_charts(db, 30, true, bad);
  ASSERT_EQ(charts.size(), 1u);  // the eldest generation has no parents
  // Index 0 is filler, since places count from 1. Place 2n holds the father and 2n+1 the mother of
  // the person at place n: person 30 at place 1 has father 20 at place 2 and mother 23 at place 3.
  const int expected[16] = {0, 30, 20, 23, 9, 12, 14, 16, 1, 2, 3, 4, 5, 6, 7, 8};
  for (int n = 1; n <= 15; ++n) EXPECT_EQ(charts[0].slot[static_cast<std::size_t>(n)].person, expected[n]) << n;
  EXPECT_EQ(charts[0].slot[1].name, "Thomas Frederick WEBER");
  EXPECT_TRUE(bad.empty());

  const auto page = chart_page(charts[0], "FAMILY", "12-23-2026", 1);
  ASSERT_EQ(page.size(), static_cast<std::size_t>(kChartRows));
  for (const std::string& l : page) EXPECT_LE(l.size(), 80u) << l;
  EXPECT_EQ(page[0].substr(0, 14), "PEDIGREE CHART");
  EXPECT_NE(page[0].find("Chart No. 1"), std::string::npos);
  EXPECT_NE(page[1].find("FAMILY"), std::string::npos);
  EXPECT_NE(page[1].find("Page 1"), std::string::npos);
  EXPECT_NE(page[2].find("12-23-2026"), std::string::npos);
  // From top to bottom the persons stand in the order 8, 4, 9, 2, 10, ...
  int last_row = -1;
  // Each place number must stand exactly at the row and column the geometry functions give, and
  // the rows must strictly increase, so no two names share a row.
  for (int n : slots_top_down()) {
    const std::string label = std::to_string(n) + ". ";
    const std::size_t line = static_cast<std::size_t>(kChartHeaderRows + slot_row(n));
    // Stops the test before a row past the page would be indexed.
    ASSERT_LT(line, page.size());
    EXPECT_EQ(page[line].substr(static_cast<std::size_t>(slot_column(n) - 1), label.size()), label) << n;
    EXPECT_GT(static_cast<int>(line), last_row);
    last_row = static_cast<int>(line);
  }
  // The name row: at most 19 characters, then the line towards the parents.
  const std::string& root_row = page[static_cast<std::size_t>(kChartHeaderRows + slot_row(1))];
  // The 19 characters include the number: "1. " and "Thomas Frederick" fill them, so the surname
  // is cut off. Index 19, the twentieth column, is left for the line character.
  EXPECT_EQ(root_row.substr(0, 19), "1. Thomas Frederick");
  // Line characters are code page 437 bytes: a junction at the child, an upper corner at the
  // father and a lower corner at the mother, so the three join into one bracket.
  EXPECT_EQ(root_row[19], '\xb4');
  EXPECT_EQ(page[static_cast<std::size_t>(kChartHeaderRows + slot_row(2))][19], '\xda');
  EXPECT_EQ(page[static_cast<std::size_t>(kChartHeaderRows + slot_row(3))][19], '\xc0');
  EXPECT_EQ(page[static_cast<std::size_t>(kChartHeaderRows + slot_row(1) + 1)].substr(0, 19), "b. 03-02-1941 Evans");
  // `substr(60)` runs to the end of the row, so this also checks that nothing follows a
  // generation-4 name, here cut to 19 characters as well.
  EXPECT_EQ(page[static_cast<std::size_t>(kChartHeaderRows + slot_row(8))].substr(60), "8. Johann Georg WEB");
  EXPECT_EQ(page.back(), "");  // no continuation footer on chart 1
}

TEST(Pedigree, MarriageAtTheFatherWhenTheGroupLinksTheCouple) {
  MemDb db;
  db.person(1, "Child", "M", 2, 3);
  db.person(2, "Dad", "M");
  db.person(3, "Mum", "F");
  db.person(4, "Other", "F");
  // The marriage date is kept in the person's own record but the place in the group record that
  // person owns. `group()` must run first, because it sets the `group_record` number used as an
  // index here.
  auto set_marriage = [&](int p, const char* date, const char* place) {
    db.persons[static_cast<std::size_t>(p - 1)].set(&PedigreeRecord::date_md, date);
    db.groups[static_cast<std::size_t>(db.persons[static_cast<std::size_t>(p - 1)].group_record - 1)].set(
        &GroupRecord::place_mp_1, place);
  };
  // Person 4 is an unrelated partner and 0 means no partner. The two dates and places differ, so
  // the expected text shows whose records were used: 05-20-1888 comes from the father's and
  // 06-01-1890 from the mother's.
  struct Case {
    const char* name;
    int father_partner, mother_partner;
    const char* married;
  } cases[] = {
      {"the father's group names the mother", 3, 0, "05-20-1888 Verden"},
      {"else the mother's names the father", 4, 2, "06-01-1890 Bremen"},
      {"neither: left out", 4, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the partner links of the previous case; the two `group()` calls then build both
    // records afresh and point their owners at them again.
    db.groups.clear();
    db.group(1, 2, c.father_partner);
    db.group(2, 3, c.mother_partner);
    set_marriage(2, "05-20-1888", "Verden");
    set_marriage(3, "06-01-1890", "Bremen");
    BadPointers bad;
    const auto charts = all_charts(db, 1, false, bad);
    EXPECT_EQ(charts[0].slot[2].married, c.married);
    // The marriage is printed once for the couple, at the father's place, even when it was taken
    // from the mother's records.
    EXPECT_EQ(charts[0].slot[3].married, "");
  }
}

TEST(Pedigree, ContinuationChartsAreNumberedBreadthFirst) {
  MemDb db;
  ahnentafel(db, 1023);  // ten generations
  BadPointers bad;
  const auto charts = all_charts(db, 1, true, bad);
  // Chart 1 (generations 1-4), 8 charts for generations 4-7, 64 for 7-10.
  ASSERT_EQ(charts.size(), 73u);
  // A chart's number is its position in the output plus 1, so chart c is `charts[c - 1]` in the
  // checks below.
  for (std::size_t i = 0; i < charts.size(); ++i) EXPECT_EQ(charts[i].number, static_cast<int>(i) + 1);
  for (int n = 8; n <= 15; ++n) {
    const ChartEntry& e = charts[0].slot[static_cast<std::size_t>(n)];
    // Place 8 continues on chart 2 and place 15 on chart 9, hence n - 6 for the chart number and n
    // - 7 for its index. On chart 1 place n also holds person n.
    EXPECT_EQ(e.note, "cont. on chart " + std::to_string(n - 6));
    EXPECT_EQ(charts[static_cast<std::size_t>(n - 7)].slot[1].person, n);
    EXPECT_EQ(charts[static_cast<std::size_t>(n - 7)].from_slot, n);
  }
  // Chart 2 (No. 1 = person 8) continues with person 64 on chart 10, chart 3
  // (person 9) with person 72 on chart 18.
  EXPECT_EQ(charts[1].slot[8].person, 64);
  EXPECT_EQ(charts[1].slot[8].note, "cont. on chart 10");
  EXPECT_EQ(charts[9].slot[1].person, 64);
  EXPECT_EQ(charts[9].from_chart, 2);
  EXPECT_EQ(charts[17].slot[1].person, 72);
  EXPECT_EQ(charts[17].from_chart, 3);
  // The last generation has no parents: no further notes.
  EXPECT_EQ(charts[72].slot[8].note, "");
  const auto page = chart_page(charts[9], "FAMILY", "12-23-2026", 10);
  EXPECT_EQ(page.back(), "No. 1 on this chart is No. 8 on chart 2");
  // The note stands four rows below the name row of its place.
  EXPECT_EQ(chart_page(charts[1], "F", "d", 2)[static_cast<std::size_t>(kChartHeaderRows + slot_row(8) + 4)].substr(60),
            "cont. on chart 10");
  // The note of No. 15 stands on the row after its entry, the footer's first.
  EXPECT_EQ(chart_page(charts[0], "F", "d", 1)[56].substr(60), "cont. on chart 9");

  // A limit on the number of charts.
  BadPointers bad2;
  // The same data would give 73 charts without the limit.
  EXPECT_EQ(all_charts(db, 1, true, bad2, 5).size(), 5u);
  // Without continuation: one chart, no notes.
  BadPointers bad3;
  const auto one = all_charts(db, 1, false, bad3);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].slot[8].note, "");
}

TEST(Pedigree, CollapseAndLoopsGiveReferencesNotNewCharts) {
  // Unchanged, the 127 persons give 9 charts: the first and one for each of places 8 to 15. A
  // reference on chart 1 hides the places above it and the charts they would have started. Person
  // 3 with father 4 loses places 12 and 13, leaving 7 charts; person 1 as his own father keeps
  // only places 12 to 15, leaving 5.
  struct Case {
    const char* name;
    std::function<void(MemDb&)> change;
    int charts;
    int chart, slot;  // where the reference stands (chart number, place)
    const char* note;
  } cases[] = {
      {"a grandfather on both sides: see No. 4 and no repeat of his parents",
       [](MemDb& db) { db.persons[2].father = 4; }, 7, 1, 6, "see No. 4"},
      {"a person who is their own father", [](MemDb& db) { db.persons[0].father = 1; }, 5, 1, 2, "see No. 1"},
      {"a continued person reached again on a later chart: see its chart",
       [](MemDb& db) { db.persons[14].father = 16; }, 9, 9, 2, "see chart 2"},
      {"an ancestor who is also the chart's person: see chart 1", [](MemDb& db) { db.persons[7].father = 1; }, 9, 2, 2,
       "see chart 1"},
      {"a generation-4 person twice on one chart gets one continuation",
       [](MemDb& db) {
         // Person 5 gets the parents of person 4, so places 10 and 11 repeat 8 and 9. Six
         // different persons remain to be continued, which with chart 1 makes 7.
         db.persons[4].father = 8;
         db.persons[4].mother = 9;
       },
       7, 1, 10, "see No. 8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemDb db;
    ahnentafel(db, 127);
    c.change(db);
    BadPointers bad;
    const auto charts = all_charts(db, 1, true, bad);
    EXPECT_EQ(static_cast<int>(charts.size()), c.charts);
    ASSERT_GE(static_cast<int>(charts.size()), c.chart);
    const PedigreeChart& ch = charts[static_cast<std::size_t>(c.chart - 1)];
    EXPECT_EQ(ch.slot[static_cast<std::size_t>(c.slot)].note, c.note);
    // A referenced person's parents are not shown again.
    if (c.slot <= 7) {
      EXPECT_EQ(ch.slot[static_cast<std::size_t>(2 * c.slot)].person, 0);
      EXPECT_EQ(ch.slot[static_cast<std::size_t>(2 * c.slot + 1)].person, 0);
    }
  }
}

TEST(Pedigree, MissingParentsAndBadPointers) {
  MemDb db;
  db.person(1, "Root", "M", 2, 99);  // mother past the count
  db.person(2, "Dad", "M", 3, 0);
  db.persons.emplace_back();  // record 3 missing (all zero bytes)
  // `emplace_back()` bypasses `person()`, so the count must be updated by hand. With a count of 2,
  // person 3 would be past the end instead of a blank record within the count.
  db.sync();
  BadPointers bad;
  const auto charts = all_charts(db, 1, true, bad);
  ASSERT_EQ(charts.size(), 1u);
  EXPECT_EQ(charts[0].slot[2].person, 2);
  EXPECT_EQ(charts[0].slot[3].person, 0);
  EXPECT_EQ(charts[0].slot[4].person, 0);
  // Each entry gives the record, the field and the number it held. The mother of person 2 is 0,
  // which means unknown and is not reported.
  EXPECT_EQ(bad.items(), (std::vector<std::string>{"PED 1 mother 99", "PED 2 father 3"}));
  EXPECT_EQ(bad.lines(80), (std::vector<std::string>{"Record pointers to check: PED 1 mother 99, PED 2 father 3"}));
  const auto page = chart_page(charts[0], "FAMILY", "12-23-2026", 1);
  // Unknown places keep their number and line.
  EXPECT_EQ(page[static_cast<std::size_t>(kChartHeaderRows + slot_row(3))].substr(20, 3), "3.\xc4");
}

TEST(Pedigree, PictureFileIsWellFormedWithEveryName) {
  SampleDb db;
  // Person 1 stands at place 8 of this chart. The name must reach the picture as UTF-8 with the
  // XML special characters escaped.
  db.persons[0].set(&PedigreeRecord::given_name, "J\x81rg & <Co>");  // ü in code page 437
  BadPointers bad;
  const auto charts = all_charts(db, 30, true, bad);
  const std::string svg = chart_svg(charts[0], "FAMILY", "12-23-2026");
  EXPECT_NE(svg.find("J\xc3\xbcrg &amp; &lt;Co&gt;"), std::string::npos);
  for (int n = 1; n <= 15; ++n) {
    const std::string name = xml_text(charts[0].slot[static_cast<std::size_t>(n)].name);
    EXPECT_NE(svg.find(name), std::string::npos) << name;
  }
  // Only the parse by an outside XML reader depends on python3; the name checks above have already
  // run when the test is skipped.
  if (std::system("python3 -c 'import xml.dom.minidom' > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 missing";
  const std::string path = ::testing::TempDir() + "ped_test.svg";
  // The temporary stream is closed at the end of the statement, so the file is complete before
  // python3 reads it.
  std::ofstream(path, std::ios::binary) << svg;
  const std::string check =
      "python3 -c \"import sys, xml.dom.minidom as m; d = m.parse(sys.argv[1]); "
      "r = d.documentElement; sys.exit(0 if r.tagName == 'svg' and r.getAttribute('version') == '1.1' else 1)\" " +
      path;
  // A parse error also ends python3 with a nonzero status. A failed EXPECT does not leave the
  // test, so the file is still removed.
  EXPECT_EQ(std::system(check.c_str()), 0);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace gnx::charts::test
