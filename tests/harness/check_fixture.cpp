/*
 * Builds a small database with planted faults and states what checking and repairing it must
 * report. The helpers make single records, the writer stores them in order and sets the record
 * counts, and the lists hold the expected lines as literal text. Those lines quote record numbers,
 * links and counts, so a changed record needs its lines changed too.
 */
#include "tests/harness/check_fixture.h"

#include <algorithm>

#include "dbfiles/blank_records.h"
#include "dbfiles/text_record.h"
#include "tests/harness/db_fixture.h"

namespace gnx::test {

namespace {

// The blank date has the form that the expected findings call format 1, so only the two dates set
// with slashes are listed there.
NewRecordStyle style() {
  NewRecordStyle s;
  s.empty_date = "MM-DD-YYYY";
  return s;
}

PedigreeRecord person(int n, const char* sex, int father = 0, int mother = 0, int group = 0, int spouse = 0) {
  PedigreeRecord r = new_person(style());
  r.record_number = static_cast<int16_t>(n);
  r.set(&PedigreeRecord::sex, sex);
  r.set(&PedigreeRecord::given_name, "Person" + std::to_string(n));
  r.father = static_cast<int16_t>(father);
  r.mother = static_cast<int16_t>(mother);
  r.group_record = static_cast<int16_t>(group);
  r.spouse_1 = static_cast<int16_t>(spouse);
  return r;
}

GroupRecord group(int n, int owner, int spouse, const std::vector<int>& children) {
  GroupRecord g = new_group(style());
  g.record_number = static_cast<int16_t>(n);
  g.set_group_link(GroupRecord::kOwnerLink, static_cast<int16_t>(owner));
  g.set_group_link(GroupRecord::kSpouseLink, static_cast<int16_t>(spouse));
  // Child links count from 1, the vector from 0: {50, 51, 3} puts 50 in child link 1, 51 in link 2
  // and 3 in link 3.
  for (std::size_t i = 0; i < children.size(); ++i)
    g.set_child(static_cast<int>(i) + 1, static_cast<int16_t>(children[i]));
  return g;
}

AddressRecord address(int n, int person) {
  AddressRecord a = new_address(style());
  a.record_number = static_cast<int16_t>(n);
  a.person_record = static_cast<int16_t>(person);
  return a;
}

}  // namespace

void write_check_fixture(const WorkFolder& wf) {
  // Records are stored by position, so person n must be pushed n-th and sits at p[n - 1]. One
  // inserted in the middle would shift the records that later links point to.
  std::vector<PedigreeRecord> p;
  p.push_back(person(1, "M", 0, 0, 1, 2));  // a couple, 1 and 2, with their child 3
  p.push_back(person(2, "F", 0, 0, 2, 1));
  p.push_back(person(3, "F", 1));  // their child names its father only: no problem
  p.push_back(person(4, "U", 40));          // father link past the count and the file
  p.push_back(person(5, "U", 0, 21));       // mother link past the count, to a record the file holds
  p.push_back(person(6, "U", 0, 0, 0, 7));  // spouse link to the empty record 7
  // Not made by person(), but it must still take slot 7: it is also the missing record that person
  // 6 names as spouse.
  p.push_back(PedigreeRecord());            // empty within the count
  p.push_back(person(8, "U", 2));           // father 2 is "F"
  p.push_back(person(9, "U", 0, 10));       // mother 10 has the default sex: accepted
  p.push_back(person(10, "U"));
  p.back().set(&PedigreeRecord::birth_date, "02/23/1984");  // not format 1
  p.push_back(person(11, "U", 12, 13));                     // listed in neither parent's group record
  p.push_back(person(12, "M", 0, 0, 3, 13));
  p.push_back(person(13, "F", 0, 0, 4, 12));
  p.push_back(person(14, "U", 12, 13));       // listed in the mother's group record only
  p.push_back(person(15, "U", 18));           // listed in group 1, father not 1 or 2
  p.push_back(person(16, "M", 0, 0, 0, 17));  // spouse 17 does not name 16
  p.push_back(person(17, "F"));
  p.back().address_record = 2;  // address 2 names person 16
  p.push_back(person(18, "U"));
  p.push_back(person(19, "U", 0, 12));  // mother 12 is "M"
  p.push_back(person(20, "U", 0, 0, 5));  // group 5's owner is 1
  p.push_back(person(21, "U"));           // past the count
  p[0].address_record = 1;
  write_records(wf, "FAMILY.PED", p);
  std::vector<GroupRecord> g{group(1, 1, 2, {3, 15}), group(2, 2, 1, {50, 51, 3}), group(3, 12, 13, {}),
                             group(4, 13, 12, {14}), group(5, 1, 0, {})};
  g[2].set(&GroupRecord::date_ld, "02/23/1984");  // not format 1
  write_records(wf, "FAMILY.GRP", g);
  // Address 2 names person 16, address 3 a person past the count.
  write_records(wf, "FAMILY.ADR", std::vector<AddressRecord>{address(1, 1), address(2, 16), address(3, 30)});
  std::vector<TextRecord> t{TextRecord::appended(1), TextRecord::appended(2)};
  t[0].pedigree_ref = 1;
  t[1].pedigree_ref = 45;
  write_records(wf, "FAMILY.TXT", t);
  // With 21 persons written, the count 20 leaves record 21 over and puts person 5's mother link 21
  // past the count although that record exists.
  set_record_counts(wf, 20, 5, 3);
}

// Ordered by file, then by record number. Persons 8 and 19 are also absent from the group of the
// parent they name, but only the parent's sex is expected here.
std::vector<std::string> check_fixture_findings() {
  return {
      "Pedigree 4: father link 40 is past the count 20.",
      "Pedigree 5: mother link 21 is past the count 20.",
      "Pedigree 6: spouse 1 link 7 points to a missing record.",
      "Pedigree 7: empty record within the count 20.",
      "Pedigree 8: father 2 has sex \"F\", not \"M\".",
      "Pedigree 10: birth date \"02/23/1984\" is not a date of format 1 (MM-DD-YYYY).",
      "Pedigree 11: not listed as a child in Group 3 of its father 12.",
      "Pedigree 11: not listed as a child in Group 4 of its mother 13.",
      "Pedigree 14: not listed as a child in Group 3 of its father 12.",
      "Pedigree 16: spouse 17 does not name 16 as a spouse.",
      "Pedigree 19: mother 12 has sex \"M\", not \"F\".",
      "Pedigree 21: record past the count 20.",
      "Group 1: child 15 names father 18 and mother 0, not the owner 1 and spouse 2.",
      "Group 2: child 1 link 50 is past the count 20.",
      "Group 2: child 2 link 51 is past the count 20.",
      "Group 3: LD date \"02/23/1984\" is not a date of format 1 (MM-DD-YYYY).",
      "Group 5: owner link 1 differs from Pedigree 20, which points to it.",
      "Address 2: person link 16 differs from Pedigree 17, which points to it.",
      "Address 3: person link 30 is past the count 20.",
      "Text 2: person link 45 is past the count 20.",
  };
}

// Links 40, 30 and 45 go to 0, while link 21, whose record is in the file, stays. Group 3 has no
// children, so 11 becomes child 1; group 4 already holds 14, so 11 becomes child 2.
std::vector<std::string> check_fixture_repairs() {
  return {
      "Pedigree 4: father link 40 set to 0.",
      "Group 2: child 50 (past the count 20) taken out of the child links.",
      "Group 2: child 51 (past the count 20) taken out of the child links.",
      "Address 3: person link 30 set to 0.",
      "Text 2: person link 45 set to 0.",
      "Pedigree 17: spouse 1 link set to 16.",
      "Group 3: child 1 link set to 11.",
      "Group 4: child 2 link set to 11.",
  };
}

std::vector<std::string> check_fixture_left() {
  std::vector<std::string> left;
  // rfind with position 0 matches only at the start of the line, and the colon keeps a number from
  // matching a longer one. Of the 20 findings 8 are dropped and 12 stay, Pedigree 14 among them.
  for (const std::string& f : check_fixture_findings())
    if (f.rfind("Pedigree 4:", 0) != 0 && f.rfind("Pedigree 11:", 0) != 0 && f.rfind("Pedigree 16:", 0) != 0 &&
        f.rfind("Group 2:", 0) != 0 && f.rfind("Address 3:", 0) != 0 && f.rfind("Text 2:", 0) != 0)
      left.push_back(f);
  return left;
}

}  // namespace gnx::test
