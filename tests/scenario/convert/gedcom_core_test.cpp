// The GEDCOM export writer, the import reader loop and the listing run on the
// headless console inside a bare database module, on files of the working
// folder: every line of an export against the format's tables, and the
// listing's pages.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <vector>

#include "convert/convert_texts.h"
#include "convert/gedcom_run.h"
#include "tests/scenario/convert/gedcom_fixture.h"

namespace gnx::convert::test {
namespace {

using gnx::test::Session;

// A database module whose main menu runs one body and ends.
class CoreModule : public DatabaseModule {
 public:
  // The body is handed in by the test and gets the module itself, so it can call the export,
  // import and listing functions without going through any menus.
  CoreModule(Runtime& runtime, std::function<void(CoreModule&)> body)
      : DatabaseModule(runtime, convert::kConvertTexts), body_(std::move(body)) {}

 protected:
  bool uses_file_option() const override { return true; }
  // Runs ahead of the main menu, so the body finds the database files open.
  void prepare() override { open_database_files(); }
  void main_menu() override {
    body_(*this);
    // Ends the module as soon as the body returns; the menu has nothing else to offer and reads no
    // key of its own.
    end_module();
  }

 private:
  std::function<void(CoreModule&)> body_;
};

// Builds the module inside the session's run, on the runtime the session passes in, and returns
// how the session ended. Keys, screen and files thus belong to the one session given, and a body
// can hand results back through variables it captures.
gnx::test::Outcome run_core(Session& s, const std::function<void(CoreModule&)>& body) {
  return s.run([&](Runtime& rt) {
    CoreModule m(rt, body);
    m.run();
  });
}

TEST(GedcomCoreExport, EveryLineOfTheFileByFileOptionLdsAndIdentifier) {
  // The export is repeated for 4 file options, LDS on and off, and 3 values of the extra setting,
  // which makes 24 files. The sender form mixes filled and empty lines so that the handling of
  // empty ones is compared as well.
  const Family family = fixture_family();
  const std::vector<std::string> form = {"Sender Name", "", "line 2", "", "555-0199", "hello", "", "bye"};
  SenderForm sender;
  for (std::size_t k = 0; k < 8; ++k) sender[k] = form[k];
  for (int option = 1; option <= 4; ++option) {
    for (bool lds : {true, false}) {
      for (const char* extra : {"", "LOGID", "DAT"}) {
        DbSettings s;
        s.file_option = option;
        s.lds = lds;
        s.extra_usage = extra;
        // A new folder for each combination keeps one export from being mistaken for the result of
        // another.
        WorkFolder wf;
        write_family(wf, family, s);
        Session session(wf.path(), "");
        long written = 0;
        EXPECT_EQ(run_core(session,
                           [&](CoreModule& m) {
                             ExportSelection sel;
                             sel.first = 1;
                             sel.last = 6;
                             written = write_gedcom_file(m, "A:FAMILY.GDC", sender, sel);
                           })
                      .how,
                  gnx::test::Outcome::kEnded);
        // Starts as false, so the check below passes only if the helper really found that the
        // lines end in CR alone.
        bool only_cr = false;
        const auto got = cr_lines(wf.read("A/FAMILY.GDC"), &only_cr);
        const auto want = expected_export(family, s, form, {1, 2, 3, 4, 5, 6});
        EXPECT_TRUE(only_cr);
        // The return value of the export is the number of lines written, and it must agree with
        // the expected file.
        EXPECT_EQ(written, static_cast<long>(want.size()));
        // Stops here when the sizes differ, since the loop below reads both lists with the same
        // index.
        ASSERT_EQ(got.size(), want.size()) << option << lds << extra;
        for (std::size_t i = 0; i < want.size(); ++i)
          EXPECT_EQ(got[i], want[i]) << "line " << i + 1 << " option " << option << " lds " << lds << " " << extra;
      }
    }
  }
}

TEST(GedcomCoreExport, AFailedExportLeavesTheOldFileWhole) {
  // The second person fails (a full disk, or here a number past the count):
  // the old file stays as it was and no temporary file is left.
  struct Case {
    // An error of 0 marks the case that needs no injected fault: the selection itself is what
    // fails, and the kind is then not used.
    const char* what;
    FaultKind kind;
    int error;
  } cases[] = {{"full disk", FaultKind::kWrite, kErrDiskFull}, {"bad record", FaultKind::kOpen, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Family family = fixture_family();
    WorkFolder wf;
    write_family(wf, family, DbSettings{});
    wf.write("A/FAMILY.GDC", "the old file\r\n");
    Session session(wf.path(), "");
    if (c.error != 0) session.rt->inject_fault({c.kind, 3, c.error, false});
    bool raised = false;
    run_core(session, [&](CoreModule& m) {
      ExportSelection sel;
      // For the bad record the range runs one past the last person, so the export starts well and
      // fails only when it asks for a person who does not exist.
      sel.last = c.error != 0 ? 3 : static_cast<int>(family.persons.size()) + 1;
      // The error is caught inside the body, so it never reaches the module's own error handling
      // and the module can end in the normal way.
      try {
        write_gedcom_file(m, "A:FAMILY.GDC", SenderForm{}, sel);
      } catch (const BasicError&) {
        raised = true;
      }
    });
    EXPECT_TRUE(raised);
    EXPECT_EQ(wf.read("A/FAMILY.GDC"), "the old file\r\n");
    // The new file is built under this temporary name. A failed export must remove it as well as
    // leave the old file alone.
    EXPECT_FALSE(wf.exists("A/FAMILY.~NW"));
  }
}

TEST(GedcomCoreExport, SelectionOrderAndEscStopAfterThePerson) {
  const Family family = fixture_family();
  DbSettings s;
  s.file_option = 4;
  WorkFolder wf;
  write_family(wf, family, s);
  // Esc typed before the run: the loop stops after the first person and the
  // file still ends with its count line.
  Session session(wf.path(), "{POLL}{ESC}");
  std::string screen;
  run_core(session, [&](CoreModule& m) {
    ExportSelection sel;
    sel.first = 1;
    sel.last = 3;
    // The selection may turn the running index into any record number. Here 7 - 2 * i turns 1, 2,
    // 3 into 5, 3, 1, so the first person exported is record 5.
    sel.record_of = [](int i) { return 7 - 2 * i; };  // 5, 3, 1
    write_gedcom_file(m, "A:FAMILY.GDC", SenderForm{}, sel);
    // The screen is taken while the body still runs, before the module ends.
    screen = session.screen_text();
  });
  const auto got = cr_lines(wf.read("A/FAMILY.GDC"));
  // Only person 5 is expected, with a complete head and end of file. An aborted export is a valid,
  // shorter file and not a cut one.
  EXPECT_EQ(got, expected_export(family, s, std::vector<std::string>(8), {5}));
  // The progress display shows the record number 5, not the running index 1.
  EXPECT_NE(screen.find("Press the <Esc> key to abort . . .\n\n 5"), std::string::npos) << screen;
}

TEST(GedcomCoreListing, PrinterPagesOf59LinesAndScreenListing) {
  WorkFolder wf;
  write_empty_database(wf, DbSettings{});
  std::string file;
  for (int i = 1; i <= 120; ++i) file += "LINE" + std::to_string(i) + (i == 7 ? std::string(100, 'x') : "") + "\r";
  wf.write("A/FAMILY.GDC", file);
  {
    Session session(wf.path(), "Q{ENTER}");  // Q beeps and asks again
    run_core(session, [](CoreModule& m) { list_gedcom_file(m, "A:FAMILY.GDC"); });
    EXPECT_EQ(session.beeps(), 1);
    const std::string printed = wf.read("LPT1.PRN");
    std::vector<std::string> pages;
    std::size_t pos = 0;
    // Cuts the paper at each form feed. The position ends up behind the last one, so it equals the
    // length of the paper only if nothing was printed after the final eject.
    for (std::size_t ff; (ff = printed.find('\f', pos)) != std::string::npos; pos = ff + 1)
      pages.push_back(printed.substr(pos, ff - pos));
    EXPECT_EQ(pos, printed.size());  // the last page is ejected
    ASSERT_EQ(pages.size(), 3u);
    int line_no = 0;
    for (std::size_t p = 0; p < 3; ++p) {
      std::vector<std::string> rows;
      std::size_t at = 0;
      while (at < pages[p].size()) {
        std::size_t e = pages[p].find("\r\n", at);
        rows.push_back(pages[p].substr(at, e - at));
        at = e + 2;
      }
      // The third page holds the rest, 120 - 2 * 59 = 2 lines. Each page also begins with two
      // empty rows, which are added to the count below.
      const std::size_t want_lines = p < 2 ? 59 : 2;
      ASSERT_EQ(rows.size(), want_lines + 2) << "page " << p + 1;
      EXPECT_EQ(rows[0], "");
      EXPECT_EQ(rows[1], "");
      for (std::size_t r = 2; r < rows.size(); ++r) {
        ++line_no;
        std::string want = "LINE" + std::to_string(line_no) + (line_no == 7 ? std::string(100, 'x') : "");
        want.resize(79, ' ');
        EXPECT_EQ(rows[r], want);
      }
    }
  }
  {
    // S lists on the screen and waits for Enter; no printing line.
    Session session(wf.path(), "S{ENTER}");
    std::string screen;
    run_core(session, [&](CoreModule& m) {
      list_gedcom_file(m, "A:FAMILY.GDC");
      screen = session.screen_text();
    });
    EXPECT_EQ(screen.find("Printing in Progress"), std::string::npos);
    // The end of the listing must still be visible while it waits for Enter, with the last two
    // lines directly under each other.
    EXPECT_NE(screen.find("LINE119\nLINE120"), std::string::npos) << screen;
  }
  {
    // Esc at the question lists nothing.
    std::remove((wf.path() / "LPT1.PRN").c_str());
    Session session(wf.path(), "{ESC}");
    run_core(session, [](CoreModule& m) { list_gedcom_file(m, "A:FAMILY.GDC"); });
    EXPECT_FALSE(wf.exists("LPT1.PRN"));
  }
}

// Imports `text` as A:FAMILY.GDC into the (empty) database of `wf`; returns
// the screen shown at the end of the import.
std::string import_text(const WorkFolder& wf, const std::string& text, const std::string& keys = "S") {
  wf.write("A/FAMILY.GDC", text);
  Session session(wf.path(), keys);
  std::string screens;
  // Collects each screen as it is presented, so a message that is overwritten later in the import
  // can still be found in the returned text. The final screen is added at the end.
  session.console.set_on_present([&](const ScreenModel& sm) {
    for (int r = 1; r <= ScreenModel::kRows; ++r) screens += sm.row_text(r) + "\n";
  });
  run_core(session, [&](CoreModule& m) {
    EXPECT_TRUE(import_gedcom_file(m, "A:FAMILY.GDC", [](const ImportCounts&) {}));
    screens += session.screen_text();
  });
  return screens;
}

// Two dates are compared by what expect_date makes of them and not by their stored text, so a date
// may come back in another spelling as long as it means the same.
std::string date_meaning(const std::string& d) { return expect_date(d, "1"); }

TEST(GedcomCoreImport, RoundTripGivesTheExportedPersons) {
  // Exports six persons from one database and imports the file into an empty one, so the new
  // records can be compared field by field with the originals.
  const Family family = fixture_family();
  DbSettings s;  // option 1, LDS on, dots
  WorkFolder source;
  write_family(source, family, s);
  Session exporter(source.path(), "");
  run_core(exporter, [](CoreModule& m) {
    ExportSelection sel;
    sel.last = 6;
    write_gedcom_file(m, "A:FAMILY.GDC", SenderForm{}, sel);
  });
  WorkFolder target;
  write_empty_database(target, s);
  const std::string screen = import_text(target, source.read("A/FAMILY.GDC"));
  EXPECT_NE(screen.find("From: (GEDCOM II REC:" + fit("6", 14) + "   To: (PED     6  GRP     6  ADR     6)"),
            std::string::npos)
      << screen;

  const auto persons = read_records<P>(target, "FAMILY.PED");
  const auto groups = read_records<G>(target, "FAMILY.GRP");
  const auto addresses = read_records<A>(target, "FAMILY.ADR");
  ASSERT_EQ(persons.size(), 6u);
  ASSERT_EQ(groups.size(), 6u);
  ASSERT_EQ(addresses.size(), 6u);
  EXPECT_EQ(target.lines("FAMILY.DBI")[17], " 6");
  EXPECT_EQ(target.lines("FAMILY.DBI")[18], " 6");
  EXPECT_EQ(target.lines("FAMILY.DBI")[19], " 6");
  EXPECT_EQ(target.lines("FAMILY.DBI")[15], gnx::test::kTestToday);
  for (std::size_t i = 0; i < 6; ++i) {
    const P& want = family.persons[i];
    const P& got = persons[i];
    const int n = static_cast<int>(i) + 1;
    EXPECT_EQ(got.record_id, 'P');
    EXPECT_EQ(got.edit_flags, "I...");
    EXPECT_EQ(got.record_number, n);
    // Links between persons do not come back from the file; parents and spouses of an imported
    // person are 0.
    EXPECT_EQ(got.father, 0);
    EXPECT_EQ(got.mother, 0);
    EXPECT_EQ(got.spouse_1, 0);
    EXPECT_EQ(got.extra_link_1, 0);
    // Each imported person gets a group and an address record of their own. With an empty target,
    // all three numbers are therefore the same, even where persons shared a group in the source.
    EXPECT_EQ(got.group_record, n);
    EXPECT_EQ(got.address_record, n);
    EXPECT_EQ(got.filler, "filler");
    // Bytes outside 32 to 126 arrive as "?" (person 5).
    for (auto f : {&P::sex, &P::middle_name, &P::birth_place_1, &P::birth_place_2, &P::birth_place_3, &P::death_place_1,
                   &P::death_place_2, &P::death_place_3, &P::log_id})
      EXPECT_EQ(got.*f, printable(want.*f)) << "person " << n;
    EXPECT_EQ(got.given_name, printable(want.given_name));
    EXPECT_EQ(got.surname, printable(want.surname));
    // Dates are compared by meaning, unlike the text fields, which must match character for
    // character.
    for (auto f : {&P::birth_date, &P::date_md, &P::death_date, &P::extra_date_1, &P::extra_date_2})
      EXPECT_EQ(date_meaning(got.*f), date_meaning(want.*f)) << "person " << n;
    // The imported group and address must point back to their person, and the group to its
    // address, with the new numbers.
    EXPECT_EQ(groups[i].group_link(G::kOwnerLink), n);
    EXPECT_EQ(groups[i].group_link(G::kAddressLink), n);
    EXPECT_EQ(groups[i].group_link(1), 0);
    EXPECT_EQ(addresses[i].person_record, n);
    EXPECT_EQ(addresses[i].group_record, n);
    // Contents can be compared only where the source person refers to an existing group. For the
    // others, the checks of number and links above must do.
    if (want.group_record >= 1 && want.group_record <= 3) {
      const G& wg = family.groups[static_cast<std::size_t>(want.group_record - 1)];
      for (auto f :
           {&G::place_cp_1, &G::place_cp_2, &G::place_cp_3, &G::place_mp_1, &G::place_mp_2, &G::place_mp_3,
            &G::place_up_1, &G::place_up_2, &G::place_up_3, &G::date_pd, &G::text_pt, &G::date_ed, &G::text_et})
        EXPECT_EQ(groups[i].*f, wg.*f) << "person " << n;
      for (auto f : {&G::date_ld, &G::date_cd, &G::date_ud})
        EXPECT_EQ(date_meaning(groups[i].*f), date_meaning(wg.*f)) << "person " << n;
      EXPECT_EQ(groups[i].text_st, wg.text_st);  // the family record's 1ST keeps its bytes
    }
    if (want.address_record >= 1 && want.address_record <= 3) {
      const A& wa = family.addresses[static_cast<std::size_t>(want.address_record - 1)];
      for (auto f : {&A::address_line_1, &A::address_line_2, &A::address_line_3, &A::address_line_4, &A::phone,
                     &A::address_extra_1, &A::address_extra_2, &A::address_extra_3, &A::address_extra_4,
                     &A::address_extra_5, &A::address_extra_6, &A::print_flag, &A::filler})
        EXPECT_EQ(addresses[i].*f, wa.*f) << "person " << n;
    }
  }
  // The same file again adds every person again.
  import_text(target, source.read("A/FAMILY.GDC"));
  // An import appends and does not look for persons already present, so the second pass gives 6 +
  // 6 = 12 records, numbered on to 12.
  EXPECT_EQ(read_records<P>(target, "FAMILY.PED").size(), 12u);
  EXPECT_EQ(read_records<P>(target, "FAMILY.PED")[11].record_number, 12);
}

TEST(GedcomCoreImport, AnyFileImportsWithoutCrashOrBrokenRecords) {
  const Family family = fixture_family();
  DbSettings s;
  WorkFolder source;
  write_family(source, family, s);
  Session exporter(source.path(), "");
  run_core(exporter, [](CoreModule& m) {
    ExportSelection sel;
    // Three persons are enough to cut the good file at its end and in the middle of its last
    // record.
    sel.last = 3;
    write_gedcom_file(m, "A:FAMILY.GDC", SenderForm{}, sel);
  });
  const std::string good = source.read("A/FAMILY.GDC");
  std::string binary;
  // The step 37 shares no factor with 256, so each byte value turns up within 256 characters,
  // among them NUL, both line ends and Ctrl-Z.
  for (int i = 0; i < 5000; ++i) binary += static_cast<char>((i * 37) % 256);
  struct Case {
    const char* what;
    std::string text;
    // The number of persons that must be stored. A person counts as whole once the next person's
    // line or their own check line follows. In the short LF file, person 1 is closed by the start
    // of person 2, but nothing closes person 2, so 1 is left.
    std::size_t persons;
  } cases[] = {
      // A file without its count line ("0ND") keeps its last person only
      // when that person's check line ("1CK") was read.
      {"empty file", "", 0},
      {"binary bytes", binary, 0},
      {"lines of 100 000 characters",
       "0@" + std::string(100000, '7') + "@II\r1NMANN /" + std::string(100000, 'L') + "/\r" + std::string(100000, 'Z'),
       0},
      {"no count line", good.substr(0, good.rfind("0ND")), 3},
      {"cut in a record", good.substr(0, good.find("0@3@II") + 40), 2},
      {"@ without a closing @", "0@12\r1NMANN /LEE/\r0ND2\r", 0},
      {"standard GEDCOM lines", "0 HEAD\r\n1 SOUR X\r\n0 @I1@ INDI\r\n1 NAME John /Smith/\r\n1 SEX M\r\n0 TRLR\r\n", 0},
      {"LF line ends", "0@1@II\n1NMANN /LEE/\n0@2@II\n", 1},
      {"LF line ends, complete", "0@1@II\n1NMANN /LEE/\n0@2@II\n1CK\n0ND4\n", 2},
  };
  for (const Case& c : cases) {
    WorkFolder target;
    write_empty_database(target, s);
    import_text(target, c.text);
    const auto persons = read_records<P>(target, "FAMILY.PED");
    EXPECT_EQ(persons.size(), c.persons) << c.what;
    // The file sizes must be exact multiples of the record length for the same number of persons,
    // so a dropped person leaves neither half a record nor a group or address without an owner.
    EXPECT_EQ(target.read("FAMILY.PED").size(), c.persons * P::kLength) << c.what;
    EXPECT_EQ(target.read("FAMILY.GRP").size(), c.persons * G::kLength) << c.what;
    EXPECT_EQ(target.read("FAMILY.ADR").size(), c.persons * A::kLength) << c.what;
    EXPECT_EQ(target.lines("FAMILY.DBI")[17], " " + std::to_string(c.persons)) << c.what;
    // However broken the input, the info file must keep its 60 lines.
    EXPECT_EQ(target.lines("FAMILY.DBI").size(), 60u) << c.what;
    for (std::size_t i = 0; i < persons.size(); ++i) {
      EXPECT_EQ(persons[i].record_id, 'P') << c.what;
      EXPECT_EQ(persons[i].record_number, static_cast<int>(i) + 1) << c.what;
    }
  }
}

TEST(GedcomCoreImport, StopsBeforePassing32767Records) {
  DbSettings s;
  s.file_option = 4;
  WorkFolder target;
  write_empty_database(target, s);
  // Replaces the zero counts of the empty database, so the import believes that only number 32767
  // is left to give.
  write_settings(target, s, 32766, 0, 0);
  // The pedigree file holds the 32766 records the count says (zero bytes).
  fs::resize_file(target / "FAMILY.PED", 32766u * P::kLength);
  // The first person takes 32767 and the second is refused. The Enter answers the message about
  // the full file.
  const std::string screen = import_text(target, "0@1@II\r0@2@II\r0@3@II\r", "S{ENTER}");
  EXPECT_NE(screen.find(kImportFullMessage), std::string::npos) << screen;
  EXPECT_EQ(target.lines("FAMILY.DBI")[17], " 32767");
  EXPECT_EQ(target.read("FAMILY.PED").size(), 32767u * P::kLength);
}

TEST(GedcomCoreImport, FileLinesSplitAsInMemoryAtAnyBlockSize) {
  // Every line end at every block boundary: CR, LF and CR LF (split across
  // two blocks too), empty lines, a last line without its end, a Ctrl-Z.
  const std::string texts[] = {
      "",
      "A",
      "\r",
      "\n",
      "\r\n",
      "AB\r\nCD\rEF\nGH",
      "\r\r\n\n\r",
      "ONE\r\nTWO\r\n",
      "X\x1aY\rZ",
      "LONG " + std::string(40, 'L') + "\rEND\r\n\x1a",
      "A\n\rB\r\n\r\nC\r",
  };
  WorkFolder wf;
  for (const std::string& text : texts) {
    std::vector<std::string> want;
    // The source that reads from memory sets the standard: the one that reads from a file must
    // split the same text into the same lines.
    TextLineSource memory(text);
    while (!memory.at_end()) want.emplace_back(memory.read_line());
    wf.write("LINES.TXT", text);
    // A block of one byte separates each CR from its LF, the small sizes move the boundary through
    // the text, and the largest takes every text in one read.
    for (std::size_t block : {1u, 2u, 3u, 5u, 64u, 1u << 20}) {
      const int fd = ::open((wf / "LINES.TXT").c_str(), O_RDONLY);
      ASSERT_GE(fd, 0);
      FileLineSource file(fd, block);
      std::vector<std::string> got;
      while (!file.at_end() && got.size() <= want.size()) got.emplace_back(file.read_line());
      ::close(fd);
      // The loop above gives up one line past the wanted number, so a source that never reports
      // its end fails this check and does not hang the test.
      EXPECT_EQ(got, want) << "block " << block << " text " << testing::PrintToString(text);
    }
  }
  // A failed read raises the run-time's error.
  const int dir_fd = ::open(wf.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(dir_fd, 0);
  FileLineSource dir(dir_fd);
  // A directory can be opened but not read. The error already comes out of at_end, which has to
  // read ahead to know whether a line is left.
  EXPECT_THROW(dir.at_end(), BasicError);
  ::close(dir_fd);
}

TEST(GedcomCoreImport, PersonsReadAheadComeInOrderNumberedAfterTheCounts) {
  // 700 persons, about three batches, each with a group and an address
  // record (option 1), numbered after the counts 10, 5 and 0; read on the
  // reading thread and by turns: to the end, stopped by the import, and
  // stopped by an error of the import.
  std::string text;
  for (int i = 1; i <= 700; ++i) text += "0@" + std::to_string(i) + "@II\r1NMANN /LEE/\r1CK\r";
  // The count line includes itself: 700 persons of 3 lines are 2100, plus 1.
  text += "0ND2101\r";
  WorkFolder wf;
  DbSettings s;
  write_empty_database(wf, s);
  wf.write("A/FAMILY.GDC", text);
  ImportSettings settings;
  settings.file_option = 1;
  // What one reading produced, copied into strings and plain values so that it can be compared
  // after the session is gone.
  struct Seen {
    std::vector<std::string> order;
    GedcomEnd end;
    bool individuals = false;
    std::string error;
  };
  // Reads the file once. The value of stop_at names the person at whom the callback stops, either
  // by returning false or, with fail set, by raising an error. A value of 0 never matches, because
  // n is 1 at the first person, so the file is read to its end.
  auto read = [&](bool thread, int stop_at, bool fail) {
    Seen seen;
    Session session(wf.path(), "");
    run_core(session, [&](CoreModule& m) {
      int n = 0;
      try {
        seen.individuals = read_gedcom_persons(
            m.rt, "A:FAMILY.GDC", settings, ImportCounts{10, 5, 0},
            [&](const ReadPerson& p) {
              ++n;
              // Raised before the person is noted, so a failure at 450 leaves 449 entries. A stop
              // at 300 notes the person first and leaves 300.
              if (fail && n == stop_at) raise_error(kErrDiskFull);
              seen.order.push_back(std::string(p.identifier) + " " + std::to_string(p.numbers.person_number) + " " +
                                   std::to_string(p.numbers.group_number) + " " +
                                   std::to_string(p.numbers.address_number) + " " +
                                   std::to_string(PedigreeRecord::from_bytes(p.person).record_number));
              EXPECT_EQ(p.person.size(), PedigreeRecord::kLength);
              EXPECT_EQ(p.group.size(), GroupRecord::kLength);
              EXPECT_EQ(p.address.size(), AddressRecord::kLength);
              return n != stop_at;
            },
            &seen.end, thread);
      } catch (const BasicError& e) {
        seen.error = std::to_string(e.number);
      }
    });
    return seen;
  };
  for (bool thread : {true, false}) {
    const Seen whole = read(thread, 0, false);
    ASSERT_EQ(whole.order.size(), 700u) << thread;
    // Identifier 1 gets person 10 + 1, group 5 + 1 and address 0 + 1; the last figure is the
    // number inside the record's bytes, which must agree with the person number.
    EXPECT_EQ(whole.order.front(), "1 11 6 1 11");
    EXPECT_EQ(whole.order.back(), "700 710 705 700 710");
    EXPECT_TRUE(whole.individuals && whole.end.end_line_read && !whole.end.stopped && !whole.end.last_person_cut);
    EXPECT_EQ(whole.end.first_line, "0@1@II");

    const Seen stopped = read(thread, 300, false);
    EXPECT_EQ(stopped.order.size(), 300u) << thread;
    // Stopping early must not change what came before: entry 300 is the same as in the full
    // reading.
    EXPECT_EQ(stopped.order.back(), whole.order[299]);
    EXPECT_TRUE(stopped.end.stopped);

    const Seen failed = read(thread, 450, true);
    EXPECT_EQ(failed.order.size(), 449u) << thread;
    // An error raised by the callback must reach the caller with its number intact, also when a
    // second thread is doing the reading.
    EXPECT_EQ(failed.error, std::to_string(kErrDiskFull));
  }
  // The reading thread may change the speed but not the order or the numbers.
  EXPECT_EQ(read(true, 0, false).order, read(false, 0, false).order);

  // A read that fails in person 400: the 399 persons read whole before it
  // are stored first, then the error comes out.
  struct FailingLines : LineSource {
    TextLineSource lines;
    int left;
    FailingLines(std::string_view text, int lines_before) : lines(text), left(lines_before) {}
    // Passes the end test straight through, so the failure can come only from reading a line.
    bool at_end() override { return lines.at_end(); }
    std::string_view read_line() override {
      // The counter is tested before it is lowered, so with a start value of n the first n lines
      // are delivered and the next call raises the error.
      if (left-- == 0) raise_error(kErrDeviceIO);
      return lines.read_line();
    }
  };
  for (bool thread : {true, false}) {
    // 399 persons of 3 lines and one more line are 1198 good lines. The failure hits the second
    // line of person 400, who has begun but is not complete.
    FailingLines lines(text, 399 * 3 + 1);
    int stored = 0;
    int error = 0;
    try {
      read_gedcom_lines(
          lines, settings, ImportCounts{},
          [&](const ReadPerson&) {
            ++stored;
            return true;
          },
          nullptr, thread);
    } catch (const BasicError& e) {
      error = e.number;
    }
    // Persons read ahead must not be lost when the reader fails: all 399 complete ones reach the
    // callback before the error does, with or without the thread.
    EXPECT_EQ(stored, 399) << thread;
    EXPECT_EQ(error, kErrDeviceIO) << thread;
  }
}

}  // namespace
}  // namespace gnx::convert::test
