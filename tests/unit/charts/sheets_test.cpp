// Group sheets, the list of all families, the descendant list, wrapping and
// the page writer.
#include <gtest/gtest.h>

#include "charts/descendants.h"
#include "charts/group_sheet.h"
#include "tests/unit/charts/mem_db.h"

namespace gnx::charts::test {
namespace {

// Puts the blocks into one string with a newline after each line, so a search text ending in "\n"
// also checks that nothing follows on that line.
std::string joined(const std::vector<std::vector<std::string>>& blocks) {
  std::string s;
  for (const auto& b : blocks)
    for (const auto& l : b) s += l + "\n";
  return s;
}

TEST(GroupSheet, SampleCoupleFromEitherPartner) {
  SampleDb db;
  BadPointers bad;
  Records r(db.src, bad);
  ChildIndex index(db.src);
  // The couple is asked for from each side; 3 - person turns 1 into 2 and 2 into 1. The sheet must
  // come out with the husband first either way.
  for (int person : {1, 2}) {
    SCOPED_TRACE(person);
    const Couple c = couple_of(r, person);
    EXPECT_EQ(c.partner, 3 - person);
    const std::string s = joined(group_sheet(r, index, c, nullptr, {}));
    const std::size_t husband = s.find("HUSBAND       Johann Georg WEBER");
    const std::size_t wife = s.find("WIFE          Anna Maria KELLER");
    ASSERT_NE(husband, std::string::npos) << s;
    ASSERT_NE(wife, std::string::npos);
    EXPECT_LT(husband, wife);
    EXPECT_NE(s.find("  Born        03-14-1862 Bremen, Bremen, Germany"), std::string::npos) << s;
    const std::size_t kids = s.find("CHILDREN");
    ASSERT_NE(kids, std::string::npos);
    const std::size_t k1 = s.find("  1   M   Karl Friedrich WEBER"), k2 = s.find("  2   F   Marie Louise WEBER"),
                      k3 = s.find("  3   M   Otto Wilhelm WEBER");
    EXPECT_LT(kids, k1);
    EXPECT_LT(k1, k2);
    EXPECT_LT(k2, k3);
    // A child's own partner is shown on the parents' sheet.
    EXPECT_NE(s.find("Spouse  Margaret Rose BRENNAN"), std::string::npos);
    for (const auto& b : group_sheet(r, index, c, nullptr, {}))
      for (const auto& l : b) EXPECT_LE(l.size(), 80u) << l;
  }
  EXPECT_TRUE(bad.empty());
}

TEST(GroupSheet, AllFamiliesTakesEachCoupleOnce) {
  SampleDb db;
  BadPointers bad;
  Records r(db.src, bad);
  const auto families = all_families(r);
  // Fourteen couples in the sample; persons 15 and 17 have neither partner
  // nor children.
  ASSERT_EQ(families.size(), 14u);
  // The couple 1 and 2 is listed under the lower number, and the total of fourteen leaves no room
  // for a second entry under person 2.
  EXPECT_EQ(families[0].owner, 1);
  EXPECT_EQ(families[0].partner, 2);
  for (const Couple& c : families) EXPECT_NE(c.partner, 0);

  MemDb m;
  m.person(1, "Single", "F");
  m.person(2, "Kid", "M", 0, 1);
  m.person(3, "Alone", "M");
  // A group record alone does not make a family: person 1 has no partner but a child and is
  // listed, while person 3 owns a record with neither and is left out.
  m.group(1, 1, 0, {2});
  m.group(2, 3, 0, {});
  BadPointers bad2;
  Records r2(m.src, bad2);
  const auto single = all_families(r2);
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single[0].owner, 1);
  ChildIndex index(m.src);
  const std::string s = joined(group_sheet(r2, index, single[0], nullptr, {}));
  // A single mother: her block is the WIFE block, the HUSBAND block is empty.
  EXPECT_NE(s.find("HUSBAND\n"), std::string::npos) << s;
  // Her sex decides the block, not her place as owner of the record. Surnames are stored as "Sur1"
  // and printed in capitals.
  EXPECT_NE(s.find("WIFE          Single SUR1"), std::string::npos) << s;
}

TEST(GroupSheet, ChildrenFromLinksThenFromParentLinksAndPartnerLabels) {
  MemDb db;
  db.person(1, "Pat", "X");
  db.person(2, "Sam", "X");
  db.person(3, "First");
  db.person(4, "Second");
  db.person(5, "Late", "F", 2, 1);  // not in any group link
  db.person(6, "Third");
  db.couple(1, 2, {4, 3});
  // `couple()` wrote the same two children into both records, so 6 becomes a third child in the
  // record of person 2 alone. Its parents are set by hand because `couple()` did not know of it.
  db.groups[1].set_child(3, 6);  // only the partner's record lists 6
  db.persons[5].father = 1;
  db.persons[5].mother = 2;
  db.person(7, "Bad", "M", 0, 0);
  db.groups[0].set_child(3, 99);  // past the count
  BadPointers bad;
  Records r(db.src, bad);
  ChildIndex index(db.src);
  const Couple c = couple_of(r, 1);
  // The order is the children linked in the person's own record, then new ones from the partner's,
  // then those known only by their parent numbers. So 4 and 3 keep their link order and appear
  // once, 6 follows, and 5 comes last although its father and mother are the other way round.
  EXPECT_EQ(couple_children(r, index, c), (std::vector<int>{4, 3, 6, 5}));
  const std::string s = joined(group_sheet(r, index, c, nullptr, {}));
  // Neither partner is recorded as M or F, so both blocks carry the neutral label.
  EXPECT_NE(s.find("PARTNER       Pat SUR1"), std::string::npos) << s;
  EXPECT_NE(s.find("PARTNER       Sam SUR2"), std::string::npos);
  // Link numbers count the owner and partner links too: child 3 is link 8, as child 2 is link 7 in
  // the loop test below.
  EXPECT_EQ(bad.items(), (std::vector<std::string>{"GRP 1 link 8 99"}));
}

TEST(GroupSheet, LdsLinesOnlyWithTheOption) {
  SampleDb db;
  GroupRecord& g = db.groups[0];
  g.set(&GroupRecord::date_ld, "06-01-1870");
  g.set(&GroupRecord::date_ed, "07-02-1890");
  g.set(&GroupRecord::text_et, "LOGAN");
  BadPointers bad;
  Records r(db.src, bad);
  ChildIndex index(db.src);
  const Couple c = couple_of(r, 1);
  SheetOptions lds;
  lds.lds = true;
  const std::string with = joined(group_sheet(r, index, c, nullptr, lds));
  // The baptism line has a date but no place, and the newline in the search text shows that
  // nothing is added after the date.
  EXPECT_NE(with.find("  LDS Baptism 06-01-1870\n"), std::string::npos) << with;
  EXPECT_NE(with.find("  Endowment   07-02-1890 LOGAN\n"), std::string::npos);
  EXPECT_EQ(joined(group_sheet(r, index, c, nullptr, {})).find("LDS Baptism"), std::string::npos);
}

TEST(GroupSheet, NotesOfEitherPartnerAtMostOnePage) {
  SampleDb db;
  const auto texts = gnx::test::read_records<TextRecord>(db.wf, "FAMILY.TXT");
  // Records are numbered from 1 and the vector from 0. The reader refers to `texts`, which must
  // outlive the index.
  NoteIndex notes(static_cast<int>(texts.size()), [&](int n) { return texts[static_cast<std::size_t>(n - 1)]; });
  BadPointers bad;
  Records r(db.src, bad);
  ChildIndex index(db.src);
  const Couple c = couple_of(r, 2);  // Anna; the records name her husband
  const auto blocks = group_sheet(r, index, c, &notes, {});
  const auto& last = blocks.back();
  ASSERT_EQ(last.front(), "NOTES");
  EXPECT_EQ(last[1], "  The Weber family came to America in the spring of 1884,");
  // One heading line and twelve lines of notes. The limit set below does not count the heading, so
  // 5 gives a block of 6.
  EXPECT_EQ(last.size(), 1u + 8u + 4u);
  SheetOptions small;
  small.notes_max_lines = 5;
  EXPECT_EQ(group_sheet(r, index, c, &notes, small).back().size(), 6u);
}

TEST(Descendants, NumbersPartnersAndReferences) {
  MemDb db;
  db.person(1, "Root", "M");
  db.person(2, "Wife", "F");
  db.person(3, "Ann", "F");
  db.person(4, "Bob", "M");
  db.person(5, "Cid", "M");     // a child of 1 and 2 missing from the links
  db.person(6, "Dan", "M");     // Ann's husband
  db.person(7, "Eve", "F");     // Ann's daughter
  db.person(8, "Second", "F");  // Root's second wife
  db.person(9, "Fay", "F");     // her child by Root
  db.person(10, "Gus", "M");    // Bob's son, marries his cousin Eve
  db.person(11, "Hal", "M");    // their son
  db.person(12, "Bobwife", "F");
  // `couple()` numbers each group record after its owner and fills only `spouse_1`. The second
  // wife, her child and the child missing from the links are therefore set by hand, where index 4
  // is person 5 and index 8 is person 9.
  db.couple(1, 2, {3, 4});
  db.persons[4].father = 1;
  db.persons[4].mother = 2;
  db.couple(6, 3, {7});
  db.persons[0].spouse_2 = 8;
  db.persons[8].father = 1;
  db.persons[8].mother = 8;
  db.couple(4, 12, {10});
  db.couple(10, 7, {11});
  db.persons[0].set(&PedigreeRecord::date_md, "05-20-1888");
  db.persons[0].set(&PedigreeRecord::birth_date, "03-14-1862");
  db.persons[0].set(&PedigreeRecord::death_date, "11-02-1931");
  BadPointers bad;
  Records r(db.src, bad);
  ChildIndex index(db.src);
  const DescendantList list = descendant_list(r, index, 1, 4);
  // A person's descendants are finished before the next child begins, and children stand under the
  // partner they belong to with numbers running on: Fay is 1.4 under the second wife. Being
  // printed as a partner gives no number, so Gus still gets 1.2.1 after appearing beside Eve. Eve
  // and Hal already have numbers, so their second appearance only refers back.
  const std::vector<std::string> expected = {
      "1 Root SUR1 (1862-1931)",  "+ Wife SUR2, m. 05-20-1888",
      "  1.1 Ann SUR3",           "  + Dan SUR6",
      "    1.1.1 Eve SUR7",       "    + Gus SUR10",
      "      1.1.1.1 Hal SUR11",  "  1.2 Bob SUR4",
      "  + Bobwife SUR12",        "    1.2.1 Gus SUR10",
      "    + Eve SUR7 see 1.1.1", "      1.2.1.1 Hal SUR11 see 1.1.1.1",
      "  1.3 Cid SUR5",           "+ Second SUR8",
      "  1.4 Fay SUR9",
  };
  EXPECT_EQ(list.lines, expected);
  // The root and lines that refer back are not counted: Ann, Bob, Cid and Fay, then Eve and Gus,
  // then Hal. The fourth generation was allowed but is empty, and the summary leaves it out.
  EXPECT_EQ(list.total, 7);
  EXPECT_EQ(list.per_generation, (std::vector<int>{4, 2, 1, 0}));
  EXPECT_EQ(descendant_summary(list), (std::vector<std::string>{"Descendants printed: 7", "  Generation 1: 4",
                                                                "  Generation 2: 2", "  Generation 3: 1"}));
  // Fewer generations stop the list; the generation-1 persons show no partners.
  const DescendantList one = descendant_list(r, index, 1, 1);
  EXPECT_EQ(one.total, 4);
  // The root, four children and the root's two partners make seven lines.
  EXPECT_EQ(one.lines.size(), 7u);
  EXPECT_TRUE(bad.empty());
}

TEST(Descendants, ALoopInTheDataEnds) {
  MemDb db;
  db.person(1, "Loop", "M", 2, 0);
  db.person(2, "Back", "M", 1, 0);
  db.group(1, 1, 0, {2});
  db.group(2, 2, 0, {1, 77});
  BadPointers bad;
  Records r(db.src, bad);
  ChildIndex index(db.src);
  // Each person is the other's father and child. The reference back to number 1 ends the list
  // after three lines, far below the limit of 20 generations.
  const DescendantList list = descendant_list(r, index, 1, 20);
  EXPECT_EQ(list.lines, (std::vector<std::string>{"1 Loop SUR1", "  1.1 Back SUR2", "    1.1.1 Loop SUR1 see 1"}));
  EXPECT_EQ(bad.items(), (std::vector<std::string>{"GRP 2 link 7 77"}));
}

TEST(Wrap, BreaksAtBlanksUnderTheIndent) {
  // The width includes the indent, which applies from the second line on. Blanks at a break are
  // dropped while those inside a line stay. A word longer than the width is cut, so twelve letters
  // at width 5 give 5, 5 and 2. An empty text still gives one line, and an indent that does not
  // fit the width is not applied.
  struct Case {
    std::string text;
    std::size_t width, indent;
    std::vector<std::string> lines;
  } cases[] = {
      {"short", 10, 2, {"short"}},
      {"", 10, 2, {""}},
      {"aaa bbb ccc", 7, 2, {"aaa bbb", "  ccc"}},
      {"    1.2 Name of a person here", 16, 4, {"    1.2 Name of", "    a person", "    here"}},
      {"abcdefghijkl", 5, 0, {"abcde", "fghij", "kl"}},
      {"Born    1850  Town", 14, 8, {"Born    1850", "        Town"}},
      {"x y", 1, 5, {"x", "y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto got = wrap(c.text, c.width, c.indent);
    EXPECT_EQ(got, c.lines);
    for (const auto& l : got) EXPECT_LE(l.size(), c.width);
  }
}

TEST(PageWriter, NumbersEveryPageAndKeepsBlocksTogether) {
  std::vector<std::string> out;
  // Lines and form feeds go to the same vector, so their order can be compared. A page here has 6
  // rows of 30 columns, and the title and the blank row below it leave 4 for text.
  PageWriter w([&](std::string_view l) { out.emplace_back(l); }, [&] { out.push_back("<FF>"); }, 6, 30);
  w.set_title("TITLE");
  for (int i = 1; i <= 5; ++i) w.line("line " + std::to_string(i));
  // The block needs 4 rows and exactly fills page 3 after its two heading rows.
  w.block({"b1", "b2", "b3", "b4"});  // 3 lines left on page 2: to page 3
  w.finish();
  const std::vector<std::string> expected = {"TITLE                   Page 1",
                                             "",
                                             "line 1",
                                             "line 2",
                                             "line 3",
                                             "line 4",
                                             "<FF>",
                                             "TITLE                   Page 2",
                                             "",
                                             "line 5",
                                             "<FF>",
                                             "TITLE                   Page 3",
                                             "",
                                             "b1",
                                             "b2",
                                             "b3",
                                             "b4",
                                             "<FF>"};
  EXPECT_EQ(out, expected);
  // The last page is full when `finish()` is called, and still only one form feed follows it and
  // no empty page is started.
  EXPECT_EQ(w.pages(), 3);
}

TEST(Texts, FillAndEmptyDates) {
  EXPECT_EQ(clean("Johann......"), "Johann");
  EXPECT_EQ(clean("  Anna   "), "Anna");
  // A date without any digits counts as empty, whether it holds dots, letters of the pattern or
  // blanks.
  EXPECT_EQ(date_text("..-..-...."), "");
  EXPECT_EQ(date_text("MM-DD-YYYY"), "");
  EXPECT_EQ(date_text("  -  -    "), "");
  EXPECT_EQ(date_text("03-14-1862"), "03-14-1862");
  // The second argument selects where the year stands: last in "1", first in "4", and after the
  // day and the month letters in "3". An unknown day and month do not hide a known year.
  EXPECT_EQ(year_of("..-..-1850", "1"), "1850");
  EXPECT_EQ(year_of("18500314  ", "4"), "1850");
  EXPECT_EQ(year_of("14MAR1850 ", "3"), "1850");
  // A part that holds only fill is skipped together with its comma.
  EXPECT_EQ(place_text("Bremen", "..........", "Germany"), "Bremen, Germany");
}

}  // namespace
}  // namespace gnx::charts::test
