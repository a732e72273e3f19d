// Small databases for the Address Print scenario tests: persons, family
// groups and addresses built with the record layouts and written into a
// working folder, and a run of the program on the headless console.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "addrprint/address_print.h"
#include "dbfiles/records.h"
#include "tests/harness/db_fixture.h"
#include "tests/harness/harness.h"

namespace gnx::addrprint::test {

using gnx::test::Outcome;
using gnx::test::Session;
using gnx::test::WorkFolder;

// The codes a run sends with the start switches (printer 1, compressed off):
// compressed off, second mode off, third mode off, 66 lines.
inline const std::string kStartCodes =
    "\x12\x1b"
    "F\x1bH\x1b"
    "CB";

struct Db {
  std::vector<PedigreeRecord> persons;
  std::vector<GroupRecord> groups;
  std::vector<AddressRecord> addresses;

  // A person numbered persons.size(); returns the number.
  int person(std::string_view name, int group = 0, int address = 0, int spouse1 = 0, int spouse2 = 0, int spouse3 = 0) {
    PedigreeRecord p;
    p.record_id = 'P';
    p.edit_flags = "P...";
    p.record_number = static_cast<int16_t>(persons.size() + 1);
    p.set(&PedigreeRecord::given_name, name);
    p.group_record = static_cast<int16_t>(group);
    p.address_record = static_cast<int16_t>(address);
    p.spouse_1 = static_cast<int16_t>(spouse1);
    p.spouse_2 = static_cast<int16_t>(spouse2);
    p.spouse_3 = static_cast<int16_t>(spouse3);
    persons.push_back(p);
    return static_cast<int>(persons.size());
  }
  // A family group with the children in slots 1, 2, ... (0 leaves a slot
  // empty); `type` 'G', or 'P'/'C' for text data, or 0 for an empty record.
  int group(std::vector<int> children, char type = 'G') {
    GroupRecord g;
    if (type != 0) {
      g.record_id = type;
      g.edit_flags = "G...";
      g.record_number = static_cast<int16_t>(groups.size() + 1);
      for (std::size_t i = 0; i < children.size(); ++i)
        g.set_child(static_cast<int>(i) + 1, static_cast<int16_t>(children[i]));
    }
    groups.push_back(g);
    return static_cast<int>(groups.size());
  }
  // An address whose first line is `name`; returns its number.
  int address(std::string_view name, std::string_view flag = "Y") {
    AddressRecord a;
    a.record_id = 'A';
    a.edit_flags = "A...";
    a.record_number = static_cast<int16_t>(addresses.size() + 1);
    a.set(&AddressRecord::address_line_1, name);
    a.set(&AddressRecord::address_line_2, "1 Main Street");
    a.set(&AddressRecord::address_line_3, "Springfield");
    a.set(&AddressRecord::address_line_4, "12345");
    a.set(&AddressRecord::print_flag, flag);
    addresses.push_back(a);
    return static_cast<int>(addresses.size());
  }
  // A person with an address of their own name.
  int labelled(std::string_view name, int group = 0, int spouse1 = 0) {
    const int a = address(name);
    return person(name, group, a, spouse1);
  }
  // Sets a person's group once the group is known.
  void set_group(int person, int group) {
    persons[static_cast<std::size_t>(person - 1)].group_record = static_cast<int16_t>(group);
  }

  void write(const WorkFolder& wf) const {
    gnx::test::write_records(wf, "FAMILY.PED", persons);
    gnx::test::write_records(wf, "FAMILY.GRP", groups);
    gnx::test::write_records(wf, "FAMILY.ADR", addresses);
    gnx::test::set_record_counts(wf, persons.size(), groups.size(), addresses.size());
  }
};

// The six lines of a label as they reach the output, CR LF each.
inline std::string label_bytes(const AddressRecord& a, int column = 1) {
  std::string out;
  for (const auto& l : label_lines(a, column)) out += l + "\r\n";
  return out;
}

// The labels of persons `numbers` (through their address records), in order.
inline std::string labels_of(const Db& db, const std::vector<int>& numbers, int column = 1) {
  std::string out;
  for (int n : numbers) {
    const auto& p = db.persons[static_cast<std::size_t>(n - 1)];
    out += label_bytes(db.addresses[static_cast<std::size_t>(p.address_record - 1)], column);
  }
  return out;
}

// One run of the program with every screen it showed while it waited.
struct ApRun : gnx::test::ProgramRun {
  ApRun(const WorkFolder& wf, std::string_view keys)
      : ProgramRun(wf, keys, [this](Runtime&) { m.run(); }, {.skip_repeats = true, .final_screen = true}), m(*s.rt) {}
  AddressPrintModule m;
};

}  // namespace gnx::addrprint::test

namespace gnx::addrprint::test {

// The bytes of a record list file holding `numbers`.
inline std::string list_bytes(const std::vector<int>& numbers) {
  std::string out;
  for (int n : numbers) {
    out += static_cast<char>(n & 0xff);
    out += static_cast<char>((n >> 8) & 0xff);
  }
  return out;
}

// Keys that leave the program from the main menu (Esc, then Enter at the
// exit prompt).
inline constexpr const char* kLeave = "{ESC}{ENTER}";

}  // namespace gnx::addrprint::test
