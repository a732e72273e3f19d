// A small database for the date conversion runs: pedigree and group records
// whose non-date bytes are all told apart, with dates of one source format.
#pragma once
#include <string>
#include <vector>

#include "datefmt/datefmt_module.h"
#include "framework/dates.h"
#include "tests/harness/harness.h"

namespace gnx::datefmt::test {

using gnx::test::Outcome;
using gnx::test::Session;
using gnx::test::WorkFolder;

inline std::string filler(std::size_t length, char id, int seed) {
  std::string r(length, '\0');
  for (std::size_t i = 0; i < length; ++i)
    r[i] = static_cast<char>((i * 37 + 11 + static_cast<std::size_t>(seed) * 5) % 256);
  r[0] = id;
  return r;
}

inline void put_date(std::string& rec, std::size_t offset, std::string date) {
  date.resize(10, ' ');
  rec.replace(offset, 10, date);
}

inline std::string get_date(const std::string& rec, std::size_t offset) { return rec.substr(offset, 10); }

// Dates of a source format: clean, placeholders of each style, partial dates,
// bad months, blanks and stray text.
inline std::vector<std::string> sample_dates(int format) {
  switch (format) {
    case 1:
      return {"02-23-1984", "..-..-....", "MM-DD-YYYY", "  -  -    ", "..-15-1900",
              "13-05-1900", "          ", "1-5-1900",   "12-31-1999", "07-..-2001"};
    case 2:
      return {"23/02/1984", "../../....", "DD/MM/YYYY", "  /  /    ", "15/../1900",
              "05/13/1900", "          ", "1/5/1900",   "31/12/1999", "../07/2001"};
    case 3:
      return {"23FEB1984 ", "23apr1984 ", "Jan",        "..MMM.... ", "DDMMMYYYY ",
              "  ...    ",  "23aPR1984 ", "05XYZ1900 ", "          ", "31Dec1999 "};
    default:
      return {"19840223  ", "........  ", "YYYYMMDD  ", "        ",   "1900..15  ",
              "19001305  ", "          ", "19991231  ", "2001MM..  ", "198402"};
  }
}

inline const std::size_t kPedOffsets[] = {44, 54, 64, 180, 190};
inline const std::size_t kGroupAlways[] = {7, 17, 111};
inline const std::size_t kGroupLds[] = {183, 203, 163};

struct Fixture {
  std::vector<std::string> persons;
  std::vector<std::string> groups;
};

// 3 persons and 4 groups (a family group, one with "BIC" in date_pd, a "P"
// and a "C" record) holding the dates of `format` in turn.
inline Fixture make_fixture(int format) {
  const std::vector<std::string> dates = sample_dates(format);
  std::size_t k = 0;
  auto next = [&] { return dates[k++ % dates.size()]; };
  Fixture f;
  for (int i = 0; i < 3; ++i) {
    std::string r = filler(218, 'P', i);
    for (std::size_t off : kPedOffsets) put_date(r, off, next());
    f.persons.push_back(r);
  }
  const char types[] = {'G', 'G', 'P', 'C'};
  for (int i = 0; i < 4; ++i) {
    std::string r = filler(281, types[i], 10 + i);
    for (std::size_t off : kGroupAlways) put_date(r, off, next());
    for (std::size_t off : kGroupLds) put_date(r, off, next());
    if (i == 1) put_date(r, 163, "BIC");
    f.groups.push_back(r);
  }
  return f;
}

inline std::string joined(const std::vector<std::string>& records) {
  std::string out;
  for (auto& r : records) out += r;
  return out;
}

inline std::vector<std::string> split(const std::string& bytes, std::size_t length) {
  std::vector<std::string> out;
  for (std::size_t p = 0; p + length <= bytes.size(); p += length) out.push_back(bytes.substr(p, length));
  return out;
}

// The database FAMILY of the working folder with these records and settings.
inline void write_database(const WorkFolder& wf, const Fixture& f, const std::string& format, const std::string& fill,
                           const std::string& lds_line7 = "LDS", const std::string& line36 = "") {
  wf.write("FAMILY.PED", joined(f.persons));
  wf.write("FAMILY.GRP", joined(f.groups));
  wf.set_line("FAMILY.DBI", 1, format);
  wf.set_line("FAMILY.DBI", 2, "Y");
  wf.set_line("FAMILY.DBI", 7, lds_line7);
  wf.set_line("FAMILY.DBI", 8, "Y");
  wf.set_line("FAMILY.DBI", 36, line36);
  wf.set_line("FAMILY.DBI", 42, fill);
  wf.set_line("FAMILY.DBI", 18, " " + std::to_string(f.persons.size()));
  wf.set_line("FAMILY.DBI", 19, " " + std::to_string(f.groups.size()));
}

// A menu row's text inside the frame (columns 5 to 78), trailing blanks cut.
inline std::string menu_text(const Session& s, int row) {
  std::string t = s.row(row).substr(4, 74);
  return t.substr(0, t.find_last_not_of(' ') + 1);
}

inline Outcome run_cf(Session& s) {
  return s.run([](Runtime& rt) { run_datefmt(rt); });
}

}  // namespace gnx::datefmt::test
