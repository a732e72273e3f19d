// Shared pieces of the copy scenario tests: databases of numbered records
// written into a working folder, the records read back, and a run of the
// program on a key script.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/convert_module.h"
#include "dbfiles/records.h"
#include "framework/workfolder.h"
#include "tests/harness/harness.h"

namespace gnx::convert::copytest {

using gnx::test::Outcome;
using gnx::test::Session;
using gnx::test::WorkFolder;

// A person whose every link field is set, so a copy shows which are kept.
inline PedigreeRecord person(int n, int group, int address) {
  PedigreeRecord p;
  p.record_id = 'P';
  p.set(&PedigreeRecord::edit_flags, "abcd");
  p.record_number = static_cast<int16_t>(n);
  p.set(&PedigreeRecord::sex, n % 2 ? "M" : "F");
  p.set(&PedigreeRecord::given_name, "GIVEN" + std::to_string(n));
  p.set(&PedigreeRecord::surname, "SURNAME");
  p.set(&PedigreeRecord::birth_date, "01-02-1900");
  p.set(&PedigreeRecord::log_id, "LOG" + std::to_string(n));
  p.father = 41;
  p.mother = 42;
  p.group_record = static_cast<int16_t>(group);
  p.address_record = static_cast<int16_t>(address);
  p.set(&PedigreeRecord::extra_date_1, "03-04-1950");
  p.set(&PedigreeRecord::extra_date_2, "05-06-1960");
  p.spouse_1 = 51;
  p.spouse_2 = 52;
  p.spouse_3 = 53;
  p.extra_link_1 = 61;
  p.extra_link_2 = 62;
  p.extra_link_3 = 63;
  p.set(&PedigreeRecord::filler, "filler");
  return p;
}

inline GroupRecord group(int n, char id = 'G') {
  GroupRecord g;
  g.record_id = id;
  g.set(&GroupRecord::edit_flags, "efgh");
  g.record_number = static_cast<int16_t>(n);
  g.set(&GroupRecord::date_ld, "07-08-1970");
  g.set(&GroupRecord::text_st, "STTEXT" + std::to_string(n));
  for (int k = 1; k <= GroupRecord::kLinkCount; ++k) g.set_group_link(k, static_cast<int16_t>(100 * n + k));
  return g;
}

inline AddressRecord address(int n) {
  AddressRecord a;
  a.record_id = 'A';
  a.set(&AddressRecord::edit_flags, "ijkl");
  a.record_number = static_cast<int16_t>(n);
  a.set(&AddressRecord::address_line_1, "STREET " + std::to_string(n));
  a.set(&AddressRecord::phone, "555-0100");
  a.person_record = 71;
  a.group_record = 72;
  a.set(&AddressRecord::print_flag, "Y");
  a.set(&AddressRecord::filler, "fille");
  return a;
}

struct Db {
  std::vector<PedigreeRecord> persons;
  std::vector<GroupRecord> groups;
  std::vector<AddressRecord> addresses;
};

// Writes `base` .PED/.GRP/.ADR under `folder` ("" = the working folder) and
// an info file with their counts (or the given counts when >= 0).
inline void write_db(const WorkFolder& wf, const std::string& folder, const std::string& base, const Db& db,
                     int persons = -1, int groups = -1, int addresses = -1) {
  const std::string pre = folder.empty() ? "" : folder + "/";
  std::string p, g, a;
  for (const auto& r : db.persons) p += r.to_bytes();
  for (const auto& r : db.groups) g += r.to_bytes();
  for (const auto& r : db.addresses) a += r.to_bytes();
  wf.write(pre + base + ".PED", p);
  wf.write(pre + base + ".GRP", g);
  wf.write(pre + base + ".ADR", a);
  auto lines = empty_info_lines(gnx::test::kTestToday, "10:00:00");
  lines[17] = " " + std::to_string(persons >= 0 ? persons : static_cast<int>(db.persons.size()));
  lines[18] = " " + std::to_string(groups >= 0 ? groups : static_cast<int>(db.groups.size()));
  lines[19] = " " + std::to_string(addresses >= 0 ? addresses : static_cast<int>(db.addresses.size()));
  wf.write_lines(pre + base + ".DBI", lines);
}

// A target of n persons, groups and addresses with plain numbered records.
inline Db numbered_db(int persons, int groups, int addresses) {
  Db db;
  for (int i = 1; i <= persons; ++i) db.persons.push_back(person(i, 0, 0));
  for (int i = 1; i <= groups; ++i) db.groups.push_back(group(i));
  for (int i = 1; i <= addresses; ++i) db.addresses.push_back(address(i));
  return db;
}

// The records of a data file.
inline std::vector<std::string> records_of(const WorkFolder& wf, const std::string& name, std::size_t length) {
  const std::string all = wf.read(name);
  std::vector<std::string> out;
  for (std::size_t at = 0; at + length <= all.size(); at += length) out.push_back(all.substr(at, length));
  return out;
}

// Info lines 18 to 20 of an info file.
inline std::vector<std::string> counts_of(const WorkFolder& wf, const std::string& info) {
  auto l = wf.lines(info);
  if (l.size() < 20) return {};
  return {l[17], l[18], l[19]};
}

// The keys from the main menu to the COPY menu of target TGT on drive B:.
inline const char* kToCopyMenu = "1{ENTER}TGT{ENTER}B:\\{ENTER}";

// One program run that also keeps the screen as it was at every key wait.
struct CdRun {
  CdRun(const WorkFolder& wf, std::string_view keys) : s(wf.path(), keys) {
    s.console.set_on_present([this](const ScreenModel& m) {
      std::string text;
      for (int r = 1; r <= ScreenModel::kRows; ++r) {
        std::string row = m.row_text(r);
        while (!row.empty() && row.back() == ' ') row.pop_back();
        text += row + "\n";
      }
      screens.push_back(text);
    });
  }
  Outcome go() { return s.run(run_convert); }
  bool seen(std::string_view text) const {
    for (const auto& sc : screens)
      if (sc.find(text) != std::string::npos) return true;
    return false;
  }
  Session s;
  std::vector<std::string> screens;
};

}  // namespace gnx::convert::copytest
