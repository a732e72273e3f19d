// Persons and groups held in memory for the chart logic tests, and the
// sample family read from a working folder.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "charts/chart_data.h"
#include "tests/harness/db_fixture.h"
#include "tests/harness/harness.h"

namespace gnx::charts::test {

struct MemDb {
  std::vector<PedigreeRecord> persons;  // [0] is person 1
  std::vector<GroupRecord> groups;
  Source src;

  MemDb() { bind(); }
  MemDb(const MemDb&) = delete;

  void bind() {
    src.read_person = [this](int n) {
      return n >= 1 && n <= static_cast<int>(persons.size()) ? persons[static_cast<std::size_t>(n - 1)]
                                                             : PedigreeRecord{};
    };
    src.read_group = [this](int n) {
      return n >= 1 && n <= static_cast<int>(groups.size()) ? groups[static_cast<std::size_t>(n - 1)] : GroupRecord{};
    };
    sync();
  }
  void sync() {
    src.person_count = static_cast<int>(persons.size());
    src.group_count = static_cast<int>(groups.size());
  }
  // Person n (the list grows as needed), named "G<n>" with surname `sur`.
  PedigreeRecord& person(int n, std::string_view given = "", std::string_view sex = "M", int father = 0,
                         int mother = 0) {
    while (static_cast<int>(persons.size()) < n) persons.emplace_back();
    PedigreeRecord& p = persons[static_cast<std::size_t>(n - 1)];
    p.record_id = 'P';
    p.record_number = static_cast<int16_t>(n);
    p.set(&PedigreeRecord::given_name, given.empty() ? "G" + std::to_string(n) : std::string(given));
    p.set(&PedigreeRecord::surname, "Sur" + std::to_string(n));
    p.set(&PedigreeRecord::sex, sex);
    p.father = static_cast<int16_t>(father);
    p.mother = static_cast<int16_t>(mother);
    sync();
    return p;
  }
  // Group record n owned by `owner` with partner `partner` and `children`;
  // the owner's group_record set to n.
  GroupRecord& group(int n, int owner, int partner, std::vector<int> children = {}) {
    while (static_cast<int>(groups.size()) < n) groups.emplace_back();
    GroupRecord& g = groups[static_cast<std::size_t>(n - 1)];
    g.record_id = 'G';
    g.record_number = static_cast<int16_t>(n);
    g.set_group_link(GroupRecord::kOwnerLink, static_cast<int16_t>(owner));
    g.set_group_link(GroupRecord::kSpouseLink, static_cast<int16_t>(partner));
    for (std::size_t i = 0; i < children.size(); ++i)
      g.set_child(static_cast<int>(i) + 1, static_cast<int16_t>(children[i]));
    if (owner >= 1 && owner <= static_cast<int>(persons.size()))
      persons[static_cast<std::size_t>(owner - 1)].group_record = static_cast<int16_t>(n);
    sync();
    return g;
  }
  // A couple: each partner owns a group record of its own number listing
  // the children (as the system writes them for a couple).
  void couple(int husband, int wife, std::vector<int> children) {
    group(husband, husband, wife, children);
    group(wife, wife, husband, children);
    persons[static_cast<std::size_t>(husband - 1)].spouse_1 = static_cast<int16_t>(wife);
    persons[static_cast<std::size_t>(wife - 1)].spouse_1 = static_cast<int16_t>(husband);
    for (int c : children) {
      persons[static_cast<std::size_t>(c - 1)].father = static_cast<int16_t>(husband);
      persons[static_cast<std::size_t>(c - 1)].mother = static_cast<int16_t>(wife);
    }
  }
};

// The sample family of `gnxinit --sample` read into memory.
struct SampleDb : MemDb {
  gnx::test::WorkFolder wf{true};
  SampleDb() {
    persons = gnx::test::read_records<PedigreeRecord>(wf, "FAMILY.PED");
    groups = gnx::test::read_records<GroupRecord>(wf, "FAMILY.GRP");
    sync();
  }
};

}  // namespace gnx::charts::test
