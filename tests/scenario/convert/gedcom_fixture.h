// Shared pieces of the GEDCOM scenario tests: a database of a few persons
// written into a working folder with chosen settings, the records read back,
// and the file an export must give, computed here from the records and the
// tables of the file format (independently of the writer).
#pragma once
#include <string>
#include <vector>

#include "dbfiles/fields.h"
#include "dbfiles/records.h"
#include "tests/harness/db_fixture.h"
#include "tests/harness/harness.h"

namespace gnx::convert::test {

using gnx::test::WorkFolder;
using P = PedigreeRecord;
using G = GroupRecord;
using A = AddressRecord;

// Builds the test database and works out by a separate route what an export of it must hold. One
// Family and one DbSettings feed both sides: write_family turns them into files, expected_export
// into a list of lines, so a test has to pass the same pair to both. The small helpers before
// expected_export turn single fields into their form in the file; the tests split the real export
// with cr_lines and compare line by line. Links between records are numbers counted from 1, one
// more than the index in the Family vectors.
struct DbSettings {
  // 1 exports group and address data, 2 groups, 3 addresses, 4 neither; expected_export derives
  // this as <= 2 for groups and odd for addresses.
  int file_option = 1;
  // Matters for the expected lines just when groups are exported too, that is with file_option 1
  // or 2.
  bool lds = true;
  std::string extra_usage;  // info line 35: "", "LOGID", "DAT", "LDS"
  // For 14 March 1850: 1 is 03-14-1850, 2 is 14-03-1850, 3 is 14MAR1850 and 4 is 18500314.
  std::string date_format = "1";
  std::string fill_style = "D";       // info line 41
  std::string date_fill_style = "D";  // info line 42
};

inline std::string bytes_of_all(const std::vector<std::string>& records) {
  // Nothing is put between the records, so each must already have its full length; a short one
  // would shift all that follow.
  std::string out;
  for (const auto& r : records) out += r;
  return out;
}

// Sets the info lines of FAMILY.DBI that the GEDCOM jobs read.
inline void write_settings(const WorkFolder& wf, const DbSettings& s, int persons, int groups, int addresses) {
  wf.set_line("FAMILY.DBI", 1, s.date_format);
  wf.set_line("FAMILY.DBI", 2, "Y");
  wf.set_line("FAMILY.DBI", 7, s.lds ? "LDS" : "NO");
  wf.set_line("FAMILY.DBI", 8, "Y");
  wf.set_line("FAMILY.DBI", 11, "U");
  wf.set_line("FAMILY.DBI", 12, std::to_string(s.file_option));
  wf.set_line("FAMILY.DBI", 13, "Y");
  wf.set_line("FAMILY.DBI", 18, " " + std::to_string(persons));
  wf.set_line("FAMILY.DBI", 19, " " + std::to_string(groups));
  wf.set_line("FAMILY.DBI", 20, " " + std::to_string(addresses));
  wf.set_line("FAMILY.DBI", 35, s.extra_usage);
  wf.set_line("FAMILY.DBI", 41, s.fill_style);
  wf.set_line("FAMILY.DBI", 42, s.date_fill_style);
}

// Empty database files and settings (for an import target).
inline void write_empty_database(const WorkFolder& wf, const DbSettings& s) {
  wf.write("FAMILY.PED", "");
  wf.write("FAMILY.GRP", "");
  wf.write("FAMILY.ADR", "");
  // The counts must agree with the empty files; an import then numbers its persons from 1.
  write_settings(wf, s, 0, 0, 0);
}

struct Family {
  std::vector<P> persons;
  std::vector<G> groups;
  std::vector<A> addresses;
};

// Six persons in date format 1: with and without group and address records,
// links above the counts, lower case, partial and unknown dates, a byte
// outside 32 to 126, LOGIDs.
inline Family fixture_family() {
  Family f;
  // A hex escape takes in every hex digit that follows it, so a digit or a letter A to F straight
  // after \x82 or \x94 would change the byte; the R and L used here end it.
  struct Person {
    const char *sex, *given, *middle, *surname, *birth, *md, *death, *bp1, *bp2, *bp3, *log, *x1, *x2;
    int group, address;
  } persons[] = {
      {"M", "JOHN", "HENRY", "SMITH", "03-14-1850", "06-01-1875", "11-30-1920", "BOSTON", "SUFFOLK", "MA",
       "SMITH-JH-0001", "01-02-1880", "..-..-1890", 1, 1},
      {"F", "MARY ANN", "", "JONES", "..-..-1852", "06-01-1875", "MM-DD-YYYY", "SALEM", "", "MA", "JONES-MA-0002",
       "..........", "..........", 2, 0},
      {"M", "Pierre", "", "de la Cruz", "07-  -1900", "..-..-....", "..-..-....", "Lyon", "Rhone", "France", "",
       "..........", "..........", 0, 2},
      {"F", "ELSA", "M", "LINDQVIST", "12-24-1901", "..-..-1925", "01-01-1990", "", "", "", "LIND-0004", "..........",
       "..........", 99, 3},
      {"U", "J\x82RGEN", "", "M\x94LLER", "05-05-1930", "..........", "..........", "K\x94LN", "", "", "MUELLER",
       "..........", "..........", 3, 3},
      {"M", "", "", "", "..........", "..........", "..........", "", "", "", "", "..........", "..........", 1, 1},
  };
  int n = 0;
  for (const Person& q : persons) {
    P p;
    p.record_id = 'P';
    p.edit_flags = "....";
    p.record_number = static_cast<int16_t>(++n);
    p.set(&P::sex, q.sex);
    p.set(&P::given_name, q.given);
    p.set(&P::middle_name, q.middle);
    p.set(&P::surname, q.surname);
    p.set(&P::birth_date, q.birth);
    p.set(&P::date_md, q.md);
    p.set(&P::death_date, q.death);
    p.set(&P::birth_place_1, q.bp1);
    p.set(&P::birth_place_2, q.bp2);
    p.set(&P::birth_place_3, q.bp3);
    p.set(&P::death_place_1, n == 1 ? "NEW YORK CITY" : "");
    p.set(&P::death_place_2, n == 1 ? "KINGS" : "");
    p.set(&P::death_place_3, n == 1 ? "NY" : "");
    p.set(&P::log_id, q.log);
    p.set(&P::extra_date_1, q.x1);
    p.set(&P::extra_date_2, q.x2);
    // Persons 3 to 6 are children of 1 and 2, who have no parents themselves.
    p.father = static_cast<int16_t>(n > 2 ? 1 : 0);
    p.mother = static_cast<int16_t>(n > 2 ? 2 : 0);
    // Groups and addresses are numbered 1 to 3, so 0 and 99 both lead to no record, and
    // expected_export takes a blank one. Persons 1 and 6 share group 1.
    p.group_record = static_cast<int16_t>(q.group);
    p.address_record = static_cast<int16_t>(q.address);
    p.spouse_1 = static_cast<int16_t>(n == 1 ? 2 : 0);
    p.set(&P::filler, "filler");
    f.persons.push_back(p);
  }
  // The third entry puts text in the date fields pd, ed and sd. As a date PROVO gives 00000000, as
  // plain text it stays PROVO, so the two treatments of 1ZB, 1ZD and 1ZF can be told apart.
  struct Group {
    const char *ld, *cd, *cp1, *cp2, *cp3, *mp1, *mp2, *mp3, *ud, *pd, *pt, *ed, *et, *sd, *st;
  } groups[] = {
      {"02-03-1960", "04-05-1851", "BOSTON", "SUFFOLK", "MA", "SALEM", "ESSEX", "MA", "..-..-1921", "05-06-1961",
       "LOGAN", "07-08-1962", "MANTI", "09-10-1963", "ST GEORGE"},
      {"..........", "..-..-1853", "SALEM", "", "MA", "SALEM", "ESSEX", "MA", "..........", "..........", "",
       "..........", "", "..........", ""},
      {"..........", "..........", "", "", "", "KOELN", "", "", "..........", "PROVO", "x", "ED-TEXT", "y",
       "SD\x01TEXT", "z"},
  };
  n = 0;
  for (const Group& q : groups) {
    G g;
    g.record_id = 'G';
    g.edit_flags = "....";
    g.record_number = static_cast<int16_t>(++n);
    g.set(&G::date_ld, q.ld);
    g.set(&G::date_cd, q.cd);
    g.set(&G::place_cp_1, q.cp1);
    g.set(&G::place_cp_2, q.cp2);
    g.set(&G::place_cp_3, q.cp3);
    g.set(&G::place_mp_1, q.mp1);
    g.set(&G::place_mp_2, q.mp2);
    g.set(&G::place_mp_3, q.mp3);
    g.set(&G::date_ud, q.ud);
    g.set(&G::place_up_1, n == 1 ? "CONCORD" : "");
    g.set(&G::place_up_2, "");
    g.set(&G::place_up_3, n == 1 ? "NH" : "");
    g.set(&G::date_pd, q.pd);
    g.set(&G::text_pt, q.pt);
    g.set(&G::date_ed, q.ed);
    g.set(&G::text_et, q.et);
    g.set(&G::date_sd, q.sd);
    g.set(&G::text_st, q.st);
    // Group n names person n as owner whatever the persons' own links say: person 5 uses group 3,
    // whose owner link is 3.
    g.set_group_link(G::kOwnerLink, static_cast<int16_t>(n));
    f.groups.push_back(g);
  }
  for (int a = 1; a <= 3; ++a) {
    A r;
    r.record_id = 'A';
    r.edit_flags = "....";
    r.record_number = static_cast<int16_t>(a);
    r.set(&A::address_line_1, "ADDRESSEE " + std::to_string(a));
    r.set(&A::address_line_2, std::to_string(a) + " Main Street");
    r.set(&A::address_line_3, "Springfield    State IL");
    r.set(&A::address_line_4, "               Zip 62701");
    r.set(&A::phone, "555-010" + std::to_string(a));
    r.set(&A::address_extra_1, "extra one");
    r.set(&A::address_extra_2, "");
    r.set(&A::address_extra_3, "x3");
    r.set(&A::address_extra_4, "");
    r.set(&A::address_extra_5, "x5");
    r.set(&A::address_extra_6, "last");
    r.person_record = static_cast<int16_t>(a);
    r.set(&A::print_flag, a == 2 ? "N" : "Y");
    r.set(&A::filler, "fille");
    f.addresses.push_back(r);
  }
  return f;
}

inline void write_family(const WorkFolder& wf, const Family& f, const DbSettings& s) {
  std::vector<std::string> p, g, a;
  for (const auto& r : f.persons) p.push_back(r.to_bytes());
  for (const auto& r : f.groups) g.push_back(r.to_bytes());
  for (const auto& r : f.addresses) a.push_back(r.to_bytes());
  wf.write("FAMILY.PED", bytes_of_all(p));
  wf.write("FAMILY.GRP", bytes_of_all(g));
  wf.write("FAMILY.ADR", bytes_of_all(a));
  write_settings(wf, s, static_cast<int>(p.size()), static_cast<int>(g.size()), static_cast<int>(a.size()));
}

using gnx::test::read_records;

// ---------------------------------------------------------------- expected file
inline std::string printable(std::string s) {
  // One byte becomes one '?', so lengths, and with them the check sums, stay the same: J\x82RGEN
  // gives J?RGEN.
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
  return s;
}

// Gives year, month and day as eight digits. The positions assume the field's full width, since
// substr throws when its start lies past the end. In format 1, 03-14-1850 becomes 18500314; a
// format other than 1 to 4 leaves the parts empty and ends as 00000000.
inline std::string expect_date(const std::string& d, const std::string& format) {
  static const char* months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  std::string y, m, day;
  if (format == "1") y = d.substr(6, 4), m = d.substr(0, 2), day = d.substr(3, 2);
  if (format == "2") y = d.substr(6, 4), m = d.substr(3, 2), day = d.substr(0, 2);
  if (format == "4") y = d.substr(0, 4), m = d.substr(4, 2), day = d.substr(6, 2);
  if (format == "3") {
    y = d.substr(5, 4), day = d.substr(0, 2), m = "00";
    for (int i = 0; i < 12; ++i) {
      std::string up = months[i], low = up, cap = up;
      for (char& c : low) c = static_cast<char>(c + 32);
      cap = up.substr(0, 1) + low.substr(1);
      const std::string got = d.substr(2, 3);
      // The month counts in three spellings, MAR, mar and Mar; another mix such as mAR keeps the
      // 00.
      if (got == up || got == low || got == cap) m = (i < 9 ? "0" : "") + std::to_string(i + 1);
    }
  }
  // atoi reads dots, blanks and letters as 0, so each unknown part turns into zeros on its own:
  // 07-  -1900 gives 19000700 and ..-..-1852 gives 18520000.
  auto zero = [](const std::string& part) { return std::atoi(part.c_str()) == 0; };
  if (zero(y)) y = "0000";
  if (zero(m)) m = "00";
  if (zero(day)) day = "00";
  return y + m + day;
}

// Strips trailing blanks but stops at the first character, so an all-blank field gives one blank
// rather than an empty string.
inline std::string keep_first(std::string s) {
  while (s.size() > 1 && s.back() == ' ') s.pop_back();
  return s;
}

inline std::string expect_name(const P& p) {
  auto part = [](std::string s) {
    // The trimming has to come before the underscores, or the padding would turn into underscores
    // too. MARY ANN with a blank middle name and JONES gives MARY_ANN _/JONES/.
    s = keep_first(s);
    for (char& c : s)
      if (c == ' ') c = '_';
    return printable(s);
  };
  return part(p.given_name) + " " + part(p.middle_name) + "/" + part(p.surname) + "/";
}

inline std::string expect_place(const std::string& a, const std::string& b, const std::string& c) {
  return printable(keep_first(a)) + "," + printable(keep_first(b)) + "," + printable(keep_first(c));
}

// The whole file (lines without their CRs) an export of `order` must give.
inline std::vector<std::string> expected_export(const Family& f, const DbSettings& s,
                                                const std::vector<std::string>& form, const std::vector<int>& order) {
  std::vector<std::string> out;
  const bool grp = s.file_option <= 2, adr = s.file_option % 2 == 1, lds = grp && s.lds;
  const bool xdates = s.extra_usage == "LDS" || s.extra_usage == "DAT";
  const std::string& fmt = s.date_format;
  // Used when a link leads to no record. Dates then come out as 00000000, places as three single
  // blanks with commas between, plain texts as blanks of the full field width.
  G blank_g = G::from_bytes(std::string(G::kLength, ' '));
  A blank_a = A::from_bytes(std::string(A::kLength, ' '));

  std::size_t start = 0;
  auto close_record = [&] {
    // Sums the lines since the last CK line. They are held without CRs, so the CRs are left out by
    // themselves; moving start past the new CK line keeps that line out of the next sum.
    long sum = 0;
    for (std::size_t i = start; i < out.size(); ++i) sum += static_cast<long>(out[i].size());
    out.push_back("1CK" + std::to_string(sum));
    start = out.size();
  };
  out.push_back("0HHData exported using KINSTEMWEAVERS 3.2 software");
  const char* tags[] = {"1HN", "1HA", "1CT", "1CT", "1HP", "1HC", "1CT", "1CT"};
  // form must hold at least eight entries, in the order of these tags.
  for (int k = 0; k < 8; ++k) out.push_back(tags[k] + form[static_cast<std::size_t>(k)]);
  out.push_back("1CTCheck Sum = Total Chars (not incl. ASCII 13's) preceding `CK' line");
  close_record();
  // order holds person numbers from 1 up to the person count and decides the sequence; a number
  // given twice gives its records twice.
  for (int number : order) {
    const P& p = f.persons[static_cast<std::size_t>(number - 1)];
    const G& g = p.group_record >= 1 && p.group_record <= static_cast<int>(f.groups.size())
                     ? f.groups[static_cast<std::size_t>(p.group_record - 1)]
                     : blank_g;
    const A& a = p.address_record >= 1 && p.address_record <= static_cast<int>(f.addresses.size())
                     ? f.addresses[static_cast<std::size_t>(p.address_record - 1)]
                     : blank_a;
    // The log identifier keeps its trailing blanks, as it is not trimmed, while a number has none.
    // The same id opens the II and the FI record.
    std::string id = s.extra_usage == "LOGID" ? printable(p.log_id) : std::to_string(p.record_number);
    out.push_back("0@" + id + "@II");
    out.push_back("1SX" + p.sex);
    out.push_back("1NM" + expect_name(p));
    out.push_back("1BD" + expect_date(p.birth_date, fmt));
    out.push_back("1MD" + expect_date(p.date_md, fmt));
    out.push_back("1CT" + expect_date(p.extra_date_1, fmt));
    out.push_back("1CT" + expect_date(p.extra_date_2, fmt));
    out.push_back("1DD" + expect_date(p.death_date, fmt));
    out.push_back("1BP" + expect_place(p.birth_place_1, p.birth_place_2, p.birth_place_3));
    out.push_back("1DP" + expect_place(p.death_place_1, p.death_place_2, p.death_place_3));
    if (lds) out.push_back("1LD" + expect_date(g.date_ld, fmt));
    if (grp) {
      out.push_back("1CD" + expect_date(g.date_cd, fmt));
      out.push_back("1CP" + expect_place(g.place_cp_1, g.place_cp_2, g.place_cp_3));
      out.push_back("1MP" + expect_place(g.place_mp_1, g.place_mp_2, g.place_mp_3));
      out.push_back("1UD" + expect_date(g.date_ud, fmt));
      out.push_back("1UP" + expect_place(g.place_up_1, g.place_up_2, g.place_up_3));
    }
    if (lds) {
      out.push_back("1PD" + expect_date(g.date_pd, fmt));
      out.push_back("1ED" + expect_date(g.date_ed, fmt));
      out.push_back("1SD" + expect_date(g.date_sd, fmt));
      out.push_back("1PT" + printable(g.text_pt));
      out.push_back("1ET" + printable(g.text_et));
      out.push_back("1ST" + printable(g.text_st));
    }
    close_record();
    // This record carries its texts at full field width: printable is used without keep_first, so
    // trailing blanks stay and count in the check sum.
    out.push_back("0ZZGNX.2-UNIQUE");
    out.push_back("1ZX" + std::to_string(p.record_number));
    out.push_back("1ZA" + printable(p.log_id));
    if (grp) {
      out.push_back("1ZB" + (xdates ? expect_date(g.date_pd, fmt) : printable(g.date_pd)));
      out.push_back("1ZC" + printable(g.text_pt));
      out.push_back("1ZD" + (xdates ? expect_date(g.date_ed, fmt) : printable(g.date_ed)));
      out.push_back("1ZE" + printable(g.text_et));
      out.push_back("1ZF" + (xdates ? expect_date(g.date_sd, fmt) : printable(g.date_sd)));
      out.push_back("1ZG" + printable(g.text_st));
    }
    if (adr) {
      // The six extras carry the tags ZH to ZM in order.
      const std::string* extras[] = {&a.address_extra_1, &a.address_extra_2, &a.address_extra_3,
                                     &a.address_extra_4, &a.address_extra_5, &a.address_extra_6};
      for (int k = 0; k < 6; ++k)
        out.push_back("1Z" + std::string(1, static_cast<char>('H' + k)) + printable(*extras[k]));
      out.push_back("1ZN" + printable(a.address_line_1));
      out.push_back("1ZO" + printable(a.address_line_2));
      out.push_back("1ZP" + printable(a.address_line_3));
      out.push_back("1ZQ" + printable(a.address_line_4));
      out.push_back("1ZR" + printable(a.phone));
      out.push_back("1ZS" + printable(a.print_flag));
    }
    close_record();
    out.push_back("0@" + id + "@FI");
    out.push_back("1MD" + expect_date(p.date_md, fmt));
    if (grp) out.push_back("1MP" + expect_place(g.place_mp_1, g.place_mp_2, g.place_mp_3));
    if (lds) {
      out.push_back("1SD" + expect_date(g.date_sd, fmt));
      out.push_back("1ST" + g.text_st);
    }
    close_record();
  }
  // size() is taken before the line is added, so it counts the lines ahead of it: eleven for an
  // empty order, which gives 0ND11.
  out.push_back("0ND" + std::to_string(out.size()) + " <---Number of GEDCOM Records Preceding `ND' line");
  return out;
}

// A GEDCOM file's lines split at CR alone; also whether every line ends so.
inline std::vector<std::string> cr_lines(const std::string& text, bool* only_cr = nullptr) {
  std::vector<std::string> out;
  // An empty text passes; otherwise the last byte must be a CR and no LF may occur anywhere.
  if (only_cr) *only_cr = text.find('\n') == std::string::npos && (text.empty() || text.back() == '\r');
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t e = text.find('\r', pos);
    // A remainder without a CR still becomes a line, as in a cut file; a final CR adds no empty
    // line after it.
    if (e == std::string::npos) e = text.size();
    out.push_back(text.substr(pos, e - pos));
    pos = e + 1;
  }
  return out;
}

}  // namespace gnx::convert::test
