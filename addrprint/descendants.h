// The descendant search of the Address Print program, over record readers so
// that it runs on any set of records: the family group of a person, the first
// generation (the ancestor, the children and the children's spouses) and each
// following generation (children only).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "addrprint/labels.h"
#include "dbfiles/records.h"

namespace gnx::addrprint {

// The room of each working list of the search.
inline constexpr std::size_t kListRoom = 2000;
// Generations searched after the first (the second to the twelfth).
inline constexpr int kNextGenerations = 11;

using PersonReader = std::function<PedigreeRecord(int)>;
using GroupReader = std::function<GroupRecord(int)>;

// The headings of the generations after the first, "02-..." to "12-...".
const std::array<const char*, kNextGenerations>& generation_headings();

struct FamilyGroup {
  enum Status {
    kFound,     // a family group: its child slots are taken
    kNoGroup,   // group number 0 or less: no group, no children
    kNotFound,  // the group record is empty
    kTextData,  // the group record is of type "P" or "C"
  } status = kNoGroup;
  int group_number = 0;
  std::array<int16_t, GroupRecord::kChildSlots> children{};  // slot 1 first
  bool broken() const { return status == kNotFound || status == kTextData; }
};

// Reads group `group_number` (only when it is 1 or more) and takes its 20
// child slots.
FamilyGroup read_family_group(int group_number, const GroupReader& read_group);

// The first generation: `generation` is the ancestor, then for each child
// slot with a number of 1 or more the child followed by the child's spouses 1
// to 3 that are 1 or more; every such child also goes into `parents`. Both
// lists are emptied first; a full list takes no more (see overflowed()).
void find_first_generation(int ancestor, const FamilyGroup& group, const PersonReader& read_person,
                           NumberList& generation, NumberList& parents);

// One following generation from `parents`: the children of each parent's
// family group go into `generation`; a child whose own group record exists
// and has child slot 1 filled also goes into `next_parents`. Both lists are
// emptied first. `on_group` is called with each parent's group number before
// that group is read (the progress mark). Returns the first broken group met
// (the search stops there), or a group with status kFound when none was.
FamilyGroup find_next_generation(const NumberList& parents, const PersonReader& read_person,
                                 const GroupReader& read_group, NumberList& generation, NumberList& next_parents,
                                 const std::function<void(int)>& on_group = {});

}  // namespace gnx::addrprint
