// Whole conversion runs of GNXDATEF on a fixture database: the records byte
// for byte, the info file, the listing with its pages, and stopped runs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "tests/scenario/datefmt/datefmt_fixture.h"

namespace gnx::datefmt::test {
namespace {

// What the run must make of the fixture, field by field with the date rules.
Fixture expected_after(const Fixture& f, const std::string& src, const std::string& tgt, const std::string& fill,
                       bool lds) {
  Fixture e = f;
  for (auto& r : e.persons)
    for (std::size_t off : kPedOffsets) put_date(r, off, convert_date(get_date(r, off), src, tgt, fill));
  for (auto& r : e.groups) {
    if (r[0] == 'P' || r[0] == 'C') continue;
    for (std::size_t off : kGroupAlways) put_date(r, off, convert_date(get_date(r, off), src, tgt, fill));
    if (!lds) continue;
    for (std::size_t off : kGroupLds) {
      const std::string head = get_date(r, off).substr(0, 3);
      if (off == 163 && (head == "BIC" || head == "bic" || head == "Bic")) continue;
      put_date(r, off, convert_date(get_date(r, off), src, tgt, fill));
    }
  }
  return e;
}

TEST(ConversionRun, EveryFormatToEveryFormatByteForByte) {
  for (const char* fill : {"D", "B", "L"}) {
    for (int src = 1; src <= 4; ++src) {
      for (int tgt = 1; tgt <= 4; ++tgt) {
        const std::string s = std::to_string(src), t = std::to_string(tgt);
        WorkFolder wf;
        const Fixture f = make_fixture(src);
        write_database(wf, f, s, fill);
        const auto info_before = wf.lines("FAMILY.DBI");
        {
          Session session(wf.path(), t + "{ENTER}{ENTER}");
          EXPECT_EQ(run_cf(session).how, Outcome::kScriptEnd);
          // Back at the menu with the new format in effect.
          std::string want = "Date format currently in effect is " + t + ": " + date_format_name(t);
          EXPECT_EQ(menu_text(session, 12), want.substr(0, want.find_last_not_of(' ') + 1));
        }
        SCOPED_TRACE("fill " + std::string(fill) + " from " + s + " to " + t);
        const Fixture e = expected_after(f, s, t, fill, true);
        EXPECT_EQ(split(wf.read("FAMILY.PED"), 218), e.persons);
        EXPECT_EQ(split(wf.read("FAMILY.GRP"), 281), e.groups);
        auto info = info_before;
        info[0] = t;
        info[1] = "Y";
        EXPECT_EQ(wf.lines("FAMILY.DBI"), info);
      }
    }
  }
}

TEST(ConversionRun, SpotChecksOfTheDateRules) {
  // Independent of the date functions: a few fields as the rules give them.
  WorkFolder wf;
  const Fixture f = make_fixture(3);
  write_database(wf, f, "3", "L");
  {
    Session session(wf.path(), "1{ENTER}{ENTER}");
    run_cf(session);
  }
  const auto p = split(wf.read("FAMILY.PED"), 218);
  EXPECT_EQ(get_date(p[0], 44), "02-23-1984");   // 23FEB1984
  EXPECT_EQ(get_date(p[0], 54), "04-23-1984");   // 23apr1984
  EXPECT_EQ(get_date(p[0], 64), "MM-Ja-YYYY");   // "Jan": the day passes through
  EXPECT_EQ(get_date(p[0], 180), "MM-DD-YYYY");  // ..MMM....
  EXPECT_EQ(get_date(p[0], 190), "MM-DD-YYYY");  // DDMMMYYYY
  EXPECT_EQ(get_date(p[1], 54), "MM-23-1984");   // 23aPR1984: letters not recognised
  EXPECT_EQ(get_date(p[1], 64), "MM-05-1900");   // 05XYZ1900
  EXPECT_EQ(get_date(p[1], 180), "MM-DD-YYYY");  // blank field
  EXPECT_EQ(get_date(p[1], 190), "12-31-1999");  // 31Dec1999
  const auto g = split(wf.read("FAMILY.GRP"), 281);
  EXPECT_EQ(get_date(g[1], 163), "BIC       ");
}

TEST(ConversionRun, OneToThreeAndBackReturnsEveryCleanDate) {
  for (const char* fill : {"D", "B", "L"}) {
    WorkFolder wf;
    Fixture f = make_fixture(1);
    // Clean dates only: valid months, "-" separators, this style's placeholders;
    // and the style's empty date.
    const std::string d = std::string(fill) == "D" ? ".." : std::string(fill) == "B" ? "  " : "DD";
    const std::string m = std::string(fill) == "D" ? ".." : std::string(fill) == "B" ? "  " : "MM";
    const std::string y = std::string(fill) == "D" ? "...." : std::string(fill) == "B" ? "    " : "YYYY";
    const std::vector<std::string> clean = {"02-23-1984",   empty_date("1", fill), "12-" + d + "-1900",
                                            m + "-15-" + y, "01-01-2000",          m + "-" + d + "-1890"};
    std::size_t k = 0;
    for (auto& r : f.persons)
      for (std::size_t off : kPedOffsets) put_date(r, off, clean[k++ % clean.size()]);
    for (auto& r : f.groups) {
      for (std::size_t off : kGroupAlways) put_date(r, off, clean[k++ % clean.size()]);
      for (std::size_t off : kGroupLds)
        if (get_date(r, off).substr(0, 3) != "BIC") put_date(r, off, clean[k++ % clean.size()]);
    }
    write_database(wf, f, "1", fill);
    {
      Session there(wf.path(), "3{ENTER}{ENTER}");
      run_cf(there);
    }
    EXPECT_NE(split(wf.read("FAMILY.PED"), 218), f.persons);
    {
      Session back(wf.path(), "1{ENTER}{ENTER}");
      run_cf(back);
    }
    EXPECT_EQ(split(wf.read("FAMILY.PED"), 218), f.persons) << fill;
    EXPECT_EQ(split(wf.read("FAMILY.GRP"), 281), f.groups) << fill;
  }
}

TEST(ConversionRun, EmptyDatesStayEmptyFromFormatThreeToOne) {
  // Independent of the date functions: every empty date of a format 3
  // database, in any spelling of the placeholders, is the empty date of
  // format 1 afterwards, never placeholders with separators.
  struct Case {
    const char* fill;
    const char* empty;
  };
  for (const Case c : {Case{"B", "          "}, Case{"D", ".........."}, Case{"L", "MM-DD-YYYY"}}) {
    SCOPED_TRACE(c.fill);
    WorkFolder wf;
    Fixture f = make_fixture(3);
    const std::string empties[] = {"          ", "..........", "DDMMMYYYY ", "  ...YYYY "};
    std::size_t k = 0;
    for (auto& r : f.persons) {
      put_date(r, 44, "23FEB1984 ");
      for (std::size_t off : {54, 64, 180, 190}) put_date(r, off, empties[k++ % 4]);
    }
    for (auto& r : f.groups) {
      if (r[0] != 'G') continue;
      put_date(r, 17, "05DEC1900 ");
      for (std::size_t off : {7, 111, 183, 203}) put_date(r, off, empties[k++ % 4]);
    }
    write_database(wf, f, "3", c.fill);
    {
      Session session(wf.path(), "1{ENTER}{ENTER}");
      EXPECT_EQ(run_cf(session).how, Outcome::kScriptEnd);
    }
    for (const auto& r : split(wf.read("FAMILY.PED"), 218)) {
      EXPECT_EQ(get_date(r, 44), "02-23-1984");
      for (std::size_t off : {54, 64, 180, 190}) EXPECT_EQ(get_date(r, off), c.empty) << "person offset " << off;
    }
    for (const auto& r : split(wf.read("FAMILY.GRP"), 281)) {
      if (r[0] != 'G') continue;
      EXPECT_EQ(get_date(r, 17), "12-05-1900");
      for (std::size_t off : {7, 111, 183, 203}) EXPECT_EQ(get_date(r, off), c.empty) << "group offset " << off;
    }
  }
}

TEST(ConversionRun, OptionalGroupDatesFollowLdsAndLine36) {
  struct Case {
    const char* line7;
    const char* line36;
    bool converted;
  };
  for (const Case& c : {Case{"LDS", "", true}, Case{"NO", "DAT", true}, Case{"NO", "LDS", true}, Case{"NO", "", false},
                        Case{"NO", "OTH", false}}) {
    WorkFolder wf;
    const Fixture f = make_fixture(1);
    write_database(wf, f, "1", "D", c.line7, c.line36);
    {
      Session session(wf.path(), "4{ENTER}{ENTER}");
      run_cf(session);
    }
    SCOPED_TRACE(std::string(c.line7) + "/" + c.line36);
    EXPECT_EQ(split(wf.read("FAMILY.GRP"), 281), expected_after(f, "1", "4", "D", c.converted).groups);
    EXPECT_EQ(wf.lines("FAMILY.DBI")[6], c.line7);  // the option itself is kept
  }
}

TEST(ConversionRun, UnknownFormatCodeLeavesDatesButRecordsTheTarget) {
  WorkFolder wf;
  const Fixture f = make_fixture(1);
  write_database(wf, f, "7", "D");
  Session session(wf.path(), "2{ENTER}{ENTER}");
  run_cf(session);
  EXPECT_EQ(split(wf.read("FAMILY.PED"), 218), f.persons);
  EXPECT_EQ(wf.lines("FAMILY.DBI")[0], "2");
}

// ------------------------------------------------------------ the listing
std::string heading(const std::string& file, int page) {
  std::string h = "Date Edit of " + file + " as of 12-23-2026";
  h.resize(54, ' ');
  return "\r\n\r\n" + h + "Page: " + std::to_string(page) + " \r\n\r\n";
}

std::string line(long n, const std::vector<std::string>& dates, const std::string& word, bool pad) {
  std::string num = std::to_string(n);
  std::string out = std::string(4 - num.size(), ' ') + num + " ";
  for (auto& d : dates) out += d + " ";
  std::string w = word;
  if (pad) {
    w.resize(10, ' ');
    w += " ";
  }
  return out + w + "\r\n";
}

std::vector<std::string> ped_listed(const std::string& r) {
  return {get_date(r, 44), get_date(r, 64), get_date(r, 54), get_date(r, 180), get_date(r, 190)};
}
std::vector<std::string> grp_listed(const std::string& r, bool lds) {
  std::vector<std::string> v = {get_date(r, 7), get_date(r, 17), get_date(r, 111)};
  if (lds) v.insert(v.end(), {get_date(r, 183), get_date(r, 203), get_date(r, 163)});
  return v;
}

// The default printer codes of a working folder.
const std::string kStartCodes =
    "\x12\x1b"
    "F\x1bH\x1b"
    "CX";
const std::string kEject = "\x0c";

TEST(ConversionListing, ThreePersonsTwoGroupsAt88LinesToFileAndPrinter) {
  for (const char* keys : {"{ENTER}", "5{ENTER}"}) {
    WorkFolder wf;
    Fixture f = make_fixture(1);
    f.groups.resize(2);  // two family groups
    write_database(wf, f, "1", "D", "NO");
    {
      Session session(wf.path(), std::string("2{ENTER}") + keys);
      run_cf(session);
    }
    const Fixture e = expected_after(f, "1", "2", "D", false);
    std::string want = kStartCodes + heading("FAMILY.PED", 1);
    for (int i = 0; i < 3; ++i)
      want +=
          line(i + 1, ped_listed(f.persons[i]), "before", true) + line(i + 1, ped_listed(e.persons[i]), "after", true);
    want += kEject + heading("FAMILY.GRP", 1);
    for (int i = 0; i < 2; ++i)
      want += line(i + 1, grp_listed(f.groups[i], false), "before", true) +
              line(i + 1, grp_listed(e.groups[i], false), "after", true);
    want += kEject;
    const bool to_file = std::string(keys) == "5{ENTER}";
    EXPECT_EQ(wf.read(to_file ? "PRINTDTE.1" : "LPT1.PRN"), want) << keys;
    EXPECT_FALSE(wf.exists(to_file ? "LPT1.PRN" : "PRINTDTE.1"));
  }
}

// With switch 8 the listing of each file is the screen display: it stays
// until Enter, before the next file's screen and before the menu.
TEST(ConversionListing, ListingOnTheScreenWaitsForEnterAfterEachFile) {
  WorkFolder wf;
  write_database(wf, make_fixture(1), "1", "D", "NO");
  const struct {
    const char* keys;
    const char* shown;  // on the screen at the wait
  } steps[] = {
      {"2{ENTER}8{ENTER}", "FAMILY.PED"},
      {"2{ENTER}8{ENTER}{ENTER}", "FAMILY.GRP"},
  };
  for (const auto& st : steps) {
    SCOPED_TRACE(st.keys);
    WorkFolder copy;
    write_database(copy, make_fixture(1), "1", "D", "NO");
    Session session(copy.path(), st.keys);
    EXPECT_EQ(run_cf(session).how, Outcome::kScriptEnd);
    EXPECT_TRUE(session.screen_has(std::string("Date Edit of ") + st.shown + " as of 12-23-2026"))
        << session.screen_text();
    EXPECT_TRUE(session.screen_has("\n   2 "));
    const int row = session.rt->cursor_row();
    EXPECT_EQ(session.trimmed_row(row - 1), "");
    EXPECT_EQ(session.row(row).substr(0, 14), "Press <Enter> ");
  }
  Session session(wf.path(), "2{ENTER}8{ENTER}{ENTER}{ENTER}");
  EXPECT_EQ(run_cf(session).how, Outcome::kScriptEnd);
  EXPECT_TRUE(session.screen_has("Convert Date Format Module Main Menu"));
  EXPECT_FALSE(wf.exists("LPT1.PRN"));
}

// A printer command of the working folder's DEVICES.GNX (run without a shell:
// a script file for anything more than one command).
void set_printer_command(const WorkFolder& wf, const std::string& command) {
  std::string devices = wf.read("DEVICES.GNX");
  const std::size_t at = devices.find("LPT1: file LPT1.PRN\r\n");
  devices.replace(at, std::string("LPT1: file LPT1.PRN\r\n").size(), "LPT1: command " + command + "\r\n");
  wf.write("DEVICES.GNX", devices);
}

std::string make_script(const WorkFolder& wf, const char* name, const std::string& body) {
  wf.write(name, "#!/bin/sh\n" + body + "\n");
  ::chmod((wf / name).c_str(), 0755);
  return (wf / name).string();
}

// The run's listing while the program is back at its menu: a print file is
// whole, and a printer command has been given all of it and has ended. On
// leaving, the reset codes follow in a file but are not sent to a command
// (they would print a page of their own).
TEST(ConversionListing, TheListingIsWholeOnceTheRunIsBackAtTheMenu) {
  struct Case {
    const char* printer_keys;
    bool command;
    const char* out;
  };
  for (const Case c : {Case{"5{ENTER}", false, "PRINTDTE.1"}, Case{"{ENTER}", true, "PIPED.OUT"}}) {
    SCOPED_TRACE(c.out);
    WorkFolder wf;
    Fixture f = make_fixture(1);
    f.groups.resize(2);
    write_database(wf, f, "1", "D", "NO");
    if (c.command) set_printer_command(wf, make_script(wf, "PRINTS", "cat >> " + (wf / "PIPED.OUT").string()));
    const Fixture e = expected_after(f, "1", "2", "D", false);
    std::string want = kStartCodes + heading("FAMILY.PED", 1);
    for (int i = 0; i < 3; ++i)
      want +=
          line(i + 1, ped_listed(f.persons[i]), "before", true) + line(i + 1, ped_listed(e.persons[i]), "after", true);
    want += kEject + heading("FAMILY.GRP", 1);
    for (int i = 0; i < 2; ++i)
      want += line(i + 1, grp_listed(f.groups[i], false), "before", true) +
              line(i + 1, grp_listed(e.groups[i], false), "after", true);
    want += kEject;
    // What the output holds whenever the menu is on the screen; the last
    // time is after the run, before leaving.
    std::string at_menu;
    Session session(wf.path(), std::string("2{ENTER}") + c.printer_keys + "{ESC}{ENTER}");
    session.console.set_on_present([&](const ScreenModel& m) {
      for (int r = 1; r <= ScreenModel::kRows; ++r)
        if (m.row_text(r).find("Convert Date Format Module Main Menu") != std::string::npos) at_menu = wf.read(c.out);
    });
    EXPECT_EQ(run_cf(session).how, Outcome::kChained);
    EXPECT_EQ(at_menu, want);
    EXPECT_EQ(wf.read(c.out), c.command ? want : want + kStartCodes);
  }
}

// A printer command that fails, or never ends, is a printer fault when the
// run's listing ends, however little it printed.
TEST(ConversionListing, APrinterCommandThatFailsOrHangsIsAPrinterFaultAtTheRunsEnd) {
  for (const char* body : {"cat > /dev/null; exit 3", "sleep 1000"}) {
    SCOPED_TRACE(body);
    WorkFolder wf;
    write_database(wf, make_fixture(1), "1", "D", "NO");
    set_printer_command(wf, make_script(wf, "PRINTS", body));
    Session session(wf.path(), "2{ENTER}{ENTER}");
    session.rt->set_printer_wait_limit(300);
    std::vector<std::string> row25;
    session.console.set_on_present([&](const ScreenModel& m) { row25.push_back(m.row_text(25)); });
    EXPECT_EQ(run_cf(session).how, Outcome::kScriptEnd);
    EXPECT_TRUE(session.screen_has("ERROR ***** ALIGN AND TURN ON PRINTER , Press <enter> ")) << session.screen_text();
    const bool hangs = std::string(body).find("sleep") != std::string::npos;
    const bool noted = std::any_of(row25.begin(), row25.end(), [](const std::string& r) {
      return r.rfind("***** PRINTER IS NOT TAKING THE OUTPUT, waiting . . .  Press <Esc> to stop", 0) == 0;
    });
    EXPECT_EQ(noted, hangs);
    // Enter: back at the menu; the next run starts the command afresh.
    session.console.add_keys("{ENTER}");
    EXPECT_EQ(run_cf(session).how, Outcome::kScriptEnd);
    EXPECT_TRUE(session.screen_has("Convert Date Format Module Main Menu")) << session.screen_text();
  }
}

TEST(ConversionListing, ThirtyOneRecordsAtEjectAfter63) {
  WorkFolder wf;
  Fixture f;
  const Fixture base = make_fixture(4);
  for (int i = 0; i < 31; ++i) {
    std::string r = base.persons[static_cast<std::size_t>(i % 3)];
    r[1] = static_cast<char>('a' + i % 26);
    f.persons.push_back(r);
  }
  f.groups = {base.groups[0], base.groups[2], base.groups[1]};  // G, P, G with LDS dates
  write_database(wf, f, "4", "B");
  {
    Session session(wf.path(), "3{ENTER}7{ENTER}");
    run_cf(session);
  }
  const Fixture e = expected_after(f, "4", "3", "B", true);
  const std::string codes66 = kStartCodes;  // 88 lines per page stays on
  std::string want = codes66 + heading("FAMILY.PED", 1);
  for (int i = 0; i < 31; ++i) {
    if (i == 30) want += kEject + heading("FAMILY.PED", 2);
    want += line(i + 1, ped_listed(f.persons[static_cast<std::size_t>(i)]), "before", true) +
            line(i + 1, ped_listed(e.persons[static_cast<std::size_t>(i)]), "after", true);
  }
  want += kEject + heading("FAMILY.GRP", 1);
  for (int i : {0, 2})
    want += line(i + 1, grp_listed(f.groups[static_cast<std::size_t>(i)], true), "before", false) +
            line(i + 1, grp_listed(e.groups[static_cast<std::size_t>(i)], true), "after", false);
  want += kEject;
  EXPECT_EQ(wf.read("LPT1.PRN"), want);
}

TEST(ConversionListing, EmptyPedigreeFileStartsWithTheEject) {
  WorkFolder wf;
  Fixture f = make_fixture(2);
  f.persons.clear();
  f.groups = {f.groups[3], f.groups[0]};  // a "C" record first
  write_database(wf, f, "2", "D", "NO");
  {
    Session session(wf.path(), "1{ENTER}{ENTER}");
    run_cf(session);
  }
  const Fixture e = expected_after(f, "2", "1", "D", false);
  const std::string want = kStartCodes + kEject + heading("FAMILY.GRP", 1) +
                           line(2, grp_listed(f.groups[1], false), "before", true) +
                           line(2, grp_listed(e.groups[1], false), "after", true) + kEject;
  EXPECT_EQ(wf.read("LPT1.PRN"), want);
  EXPECT_EQ(split(wf.read("FAMILY.GRP"), 281), e.groups);
}

TEST(ConversionListing, TextGroupsAreReportedOnTheScreen) {
  WorkFolder wf;
  Fixture f = make_fixture(1);
  f.groups = {f.groups[3], f.groups[0]};  // "C", then a family group
  write_database(wf, f, "1", "D", "NO");
  Session session(wf.path(), "2{ENTER}{ENTER}");
  // The group record 2 cannot be written: the screen stops at the message.
  session.rt->inject_fault({FaultKind::kWrite, 4, kErrDiskFull, false});
  EXPECT_EQ(run_cf(session).how, Outcome::kScriptEnd);
  EXPECT_TRUE(session.screen_has("Converting FAMILY.GRP from format 1 to format 2 :DD/MM/YYYY"));
  EXPECT_TRUE(session.screen_has("\n 1 TYPE C\n"));
  const auto p = split(wf.read("FAMILY.GRP"), 281);
  EXPECT_EQ(p, f.groups);  // the type "C" record was never written
  EXPECT_TRUE(session.screen_has("***** Out of disk space"));
}

// ------------------------------------------------------------ stopped runs
// Writes of a run to "LPT1:": the open, the 4 codes, the 4 heading lines,
// then 2 listing lines per record. To a numbered file: the 4 codes, the 4
// heading lines, then per record 2 listing lines and the record itself.
TEST(StoppedListing, ConversionGoesOnAndTheInfoFileNamesTheTarget) {
  struct Case {
    const char* printer_keys;
    FaultKind kind;
    long nth;
    int error;
    const char* where;
    const char* message;
  };
  const Case cases[] = {
      {"{ENTER}", FaultKind::kDevice, 12, kErrDeviceFault, "record 2 of FAMILY.PED",
       "ERROR ***** ALIGN AND TURN ON PRINTER , Press <enter> "},
      {"{ENTER}", FaultKind::kDevice, 14, kErrOutOfPaper, "record 3 of FAMILY.PED",
       "ERROR ***** ALIGN AND TURN ON PRINTER , Press <enter> "},
      {"5{ENTER}", FaultKind::kWrite, 15, kErrDiskFull, "record 3 of FAMILY.PED",
       "***** Out of disk space; verify with the DOS CHKDSK command. Press <Enter> "},
  };
  for (const Case& c : cases) {
    WorkFolder wf;
    const Fixture f = make_fixture(1);
    write_database(wf, f, "1", "D");
    auto info = wf.lines("FAMILY.DBI");
    {
      Session session(wf.path(), std::string("2{ENTER}") + c.printer_keys + "{ENTER}{ESC}{ENTER}");
      session.rt->inject_fault({c.kind, c.nth, c.error, c.kind == FaultKind::kDevice});
      // The listing message, then the menu with the new format, left with
      // Esc: no reset codes go to the failed destination.
      EXPECT_EQ(run_cf(session).how, Outcome::kChained);
    }
    SCOPED_TRACE(c.message);
    const Fixture e = expected_after(f, "1", "2", "D", true);
    EXPECT_EQ(split(wf.read("FAMILY.PED"), 218), e.persons);
    EXPECT_EQ(split(wf.read("FAMILY.GRP"), 281), e.groups);
    info[0] = "2";
    EXPECT_EQ(wf.lines("FAMILY.DBI"), info);
    // The listing holds only what was written before the failure.
    const std::string listing = wf.read(std::string(c.printer_keys) == "5{ENTER}" ? "PRINTDTE.1" : "LPT1.PRN");
    EXPECT_EQ(listing.find("FAMILY.GRP"), std::string::npos);
  }
  // What the screen says when the run ends.
  for (const Case& c : cases) {
    WorkFolder wf;
    write_database(wf, make_fixture(1), "1", "D");
    Session session(wf.path(), std::string("2{ENTER}") + c.printer_keys);
    session.rt->inject_fault({c.kind, c.nth, c.error, c.kind == FaultKind::kDevice});
    EXPECT_EQ(run_cf(session).how, Outcome::kScriptEnd);
    EXPECT_TRUE(
        session.screen_has(std::string("***** The listing stopped at ") + c.where + "; every date was converted."))
        << session.screen_text();
    EXPECT_TRUE(session.screen_has(c.message));
  }
}

TEST(StoppedListing, PrinterFailingWithTheCodesChangesNothing) {
  // The codes go out before the first record: the run is abandoned whole.
  WorkFolder wf;
  const Fixture f = make_fixture(1);
  write_database(wf, f, "1", "D");
  const std::string info_before = wf.read("FAMILY.DBI");
  {
    Session session(wf.path(), "2{ENTER}{ENTER}");
    session.rt->inject_fault({FaultKind::kDevice, 2, kErrDeviceFault, false});
    EXPECT_EQ(run_cf(session).how, Outcome::kScriptEnd);
    EXPECT_TRUE(session.screen_has("ERROR ***** ALIGN AND TURN ON PRINTER , Press <enter> "));
  }
  EXPECT_EQ(wf.read("FAMILY.PED"), joined(f.persons));
  EXPECT_EQ(wf.read("FAMILY.GRP"), joined(f.groups));
  EXPECT_EQ(wf.read("FAMILY.DBI"), info_before);
}

TEST(StoppedRun, RecordWriteFailureSaysHowFarTheRunCame) {
  struct Case {
    long nth;  // the failing record write (3 persons, then the groups)
    std::size_t persons_done, groups_done;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {1, 0, 0, {"***** Run stopped at record 1 of FAMILY.PED, before any date was converted."}},
      {2,
       1,
       0,
       {"***** Run stopped at record 2 of FAMILY.PED.",
        "***** The records before it are in format 2, the rest in format 1.",
        "***** The database now holds both; restore it from your backup."}},
      {5,
       3,
       1,
       {"***** Run stopped at record 2 of FAMILY.GRP.",
        "***** All persons and groups before it are in format 2, the rest in format 1.",
        "***** The database now holds both; restore it from your backup."}},
  };
  for (const Case& c : cases) {
    WorkFolder wf;
    const Fixture f = make_fixture(1);
    write_database(wf, f, "1", "D");
    const std::string info_before = wf.read("FAMILY.DBI");
    {
      Session session(wf.path(), "2{ENTER}{ENTER}");
      session.rt->inject_fault({FaultKind::kWrite, c.nth, kErrDiskFull, false});
      EXPECT_EQ(run_cf(session).how, Outcome::kScriptEnd);
      SCOPED_TRACE(c.nth);
      for (const std::string& l : c.lines) EXPECT_TRUE(session.screen_has(l)) << session.screen_text();
      EXPECT_TRUE(session.screen_has("***** Out of disk space; verify with the DOS CHKDSK command. Press <Enter> "));
    }
    const Fixture e = expected_after(f, "1", "2", "D", true);
    const auto persons = split(wf.read("FAMILY.PED"), 218);
    const auto groups = split(wf.read("FAMILY.GRP"), 281);
    for (std::size_t i = 0; i < persons.size(); ++i)
      EXPECT_EQ(persons[i], i < c.persons_done ? e.persons[i] : f.persons[i]) << c.nth << " person " << i;
    for (std::size_t i = 0; i < groups.size(); ++i)
      EXPECT_EQ(groups[i], i < c.groups_done ? e.groups[i] : f.groups[i]) << c.nth << " group " << i;
    EXPECT_EQ(wf.read("FAMILY.DBI"), info_before);
  }
}

TEST(StoppedRun, TheNextPassSaysWhereTheRunStoppedAndFinishesIt) {
  // A run stopped at each record write (3 persons, then 3 groups): the
  // next menu pass (or the next start) names the place, and Enter finishes
  // the run without converting any record twice.
  struct Case {
    long nth;
    const char* where;
  };
  const Case cases[] = {{1, "record 1 of FAMILY.PED"}, {2, "record 2 of FAMILY.PED"}, {5, "record 2 of FAMILY.GRP"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nth);
    WorkFolder wf;
    const Fixture f = make_fixture(1);
    write_database(wf, f, "1", "D");
    {
      Session session(wf.path(), "2{ENTER}{ENTER}{ENTER}");
      session.rt->inject_fault({FaultKind::kWrite, c.nth, kErrDiskFull, false});
      EXPECT_EQ(run_cf(session).how, Outcome::kScriptEnd);
      EXPECT_TRUE(session.screen_has("***** A conversion of FAMILY from format 1 to format 2 was interrupted"));
      EXPECT_TRUE(session.screen_has(std::string("***** at ") + c.where + "; no record will be converted twice."))
          << session.screen_text();
      EXPECT_TRUE(session.screen_has(" Press <Enter> to Finish the Conversion or <Esc> to Exit "));
    }
    ASSERT_TRUE(wf.exists("FAMILY.CNV"));
    // A new start finishes it (Enter, then Enter at the printer codes).
    Session again(wf.path(), "{ENTER}{ENTER}");
    EXPECT_EQ(run_cf(again).how, Outcome::kScriptEnd) << again.screen_text();
    const Fixture e = expected_after(f, "1", "2", "D", true);
    EXPECT_EQ(split(wf.read("FAMILY.PED"), 218), e.persons);
    EXPECT_EQ(split(wf.read("FAMILY.GRP"), 281), e.groups);
    EXPECT_EQ(wf.lines("FAMILY.DBI")[0], "2");
    EXPECT_FALSE(wf.exists("FAMILY.CNV")) << again.screen_text();
    EXPECT_EQ(menu_text(again, 12), "Date format currently in effect is 2: DD/MM/YYYY");
  }
}

TEST(StoppedRun, AnyKilledMomentIsFinishedExactly) {
  // The progress file as a run killed at record N leaves it, with record N
  // not yet written back, written back, or cut short at a page boundary
  // (its end new, its start old): finishing gives the converted database
  // exactly.
  const Fixture f = make_fixture(1);
  const Fixture e = expected_after(f, "1", "2", "D", true);
  enum State { kOld, kNew, kCut };
  for (int n = 1; n <= 3; ++n) {
    for (State state : {kOld, kNew, kCut}) {
      SCOPED_TRACE(std::to_string(n) + " state " + std::to_string(state));
      WorkFolder wf;
      write_database(wf, f, "1", "D");
      std::vector<std::string> persons = f.persons;
      for (int i = 0; i < n - 1; ++i) persons[static_cast<std::size_t>(i)] = e.persons[static_cast<std::size_t>(i)];
      std::string& at = persons[static_cast<std::size_t>(n - 1)];
      const std::string& conv = e.persons[static_cast<std::size_t>(n - 1)];
      if (state == kNew) at = conv;
      if (state == kCut) at = at.substr(0, 60) + conv.substr(60);
      std::string ped;
      for (const std::string& p : persons) ped += p;
      wf.write("FAMILY.PED", ped);
      RunProgress p{"1", "2", "YES", "FAMILY.PED", n, f.persons[static_cast<std::size_t>(n - 1)]};
      std::string marker;
      for (const std::string& l : progress_lines(p)) marker += l + "\r\n";
      wf.write("FAMILY.CNV", marker);
      Session session(wf.path(), "{ENTER}{ENTER}");
      EXPECT_EQ(run_cf(session).how, Outcome::kScriptEnd);
      EXPECT_EQ(split(wf.read("FAMILY.PED"), 218), e.persons);
      EXPECT_EQ(split(wf.read("FAMILY.GRP"), 281), e.groups);
      EXPECT_FALSE(wf.exists("FAMILY.CNV"));
    }
  }
}

TEST(StoppedRun, InfoFileThatCannotBeRewrittenIsReported) {
  WorkFolder wf;
  const Fixture f = make_fixture(1);
  write_database(wf, f, "1", "D");
  const std::string info_before = wf.read("FAMILY.DBI");
  {
    Session session(wf.path(), "2{ENTER}{ENTER}");
    session.rt->inject_fault({FaultKind::kRename, 1, kErrDiskFull, false});
    EXPECT_EQ(run_cf(session).how, Outcome::kScriptEnd);
    EXPECT_TRUE(session.screen_has("***** Every date is now in format 2, but FAMILY.DBI")) << session.screen_text();
    EXPECT_TRUE(session.screen_has("***** could not be rewritten and still names the old format."));
  }
  EXPECT_EQ(split(wf.read("FAMILY.PED"), 218), expected_after(f, "1", "2", "D", true).persons);
  EXPECT_EQ(wf.read("FAMILY.DBI"), info_before);
  // The next start says so, rewrites the info file and converts nothing again.
  {
    Session shown(wf.path(), "");
    run_cf(shown);
    EXPECT_TRUE(shown.screen_has("***** after every record was converted, before FAMILY.DBI was rewritten."));
  }
  Session again(wf.path(), "{ENTER}{ENTER}");
  run_cf(again);
  EXPECT_EQ(split(wf.read("FAMILY.PED"), 218), expected_after(f, "1", "2", "D", true).persons);
  EXPECT_EQ(menu_text(again, 12), "Date format currently in effect is 2: DD/MM/YYYY");
  EXPECT_FALSE(wf.exists("FAMILY.CNV"));
}

}  // namespace
}  // namespace gnx::datefmt::test
