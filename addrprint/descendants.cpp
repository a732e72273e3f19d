/*
 * Finds the descendants of a person one generation at a time, filling number lists through reader
 * functions passed in by the caller. The first generation is built from a group already read; each
 * later one takes the previous parents and yields both the children and the parents for the next
 * call. A broken group is handed back as the return value, leaving the message to the caller.
 */
#include "addrprint/descendants.h"

namespace gnx::addrprint {

const std::array<const char*, kNextGenerations>& generation_headings() {
  // The array size is fixed by kNextGenerations. Fewer texts than that would compile but leave
  // null pointers at the end.
  static const std::array<const char*, kNextGenerations> headings = {
      "02-Searching for g-children",
      "03-Searching for g-g-children",
      "04-Searching for g-g-g-children",
      "05-Searching for g-g-g-g-children",
      "06-Searching for g-g-g-g-g-children",
      "07-Searching for g-g-g-g-g-g-children",
      "08-Searching for g-g-g-g-g-g-g-children",
      "09-Searching for g-g-g-g-g-g-g-g-children",
      "10-Searching for g-g-g-g-g-g-g-g-g-children",
      "11-Searching for g-g-g-g-g-g-g-g-g-g-children",
      "12-Searching for g-g-g-g-g-g-g-g-g-g-g-children",
  };
  return headings;
}

FamilyGroup read_family_group(int group_number, const GroupReader& read_group) {
  FamilyGroup g;
  // The number is stored before any test, so that the caller can name the group in a message even
  // when the read fails.
  g.group_number = group_number;
  if (group_number <= 0) {
    g.status = FamilyGroup::kNoGroup;
    return g;
  }
  const GroupRecord rec = read_group(group_number);
  if (rec.is_empty()) {
    g.status = FamilyGroup::kNotFound;
  } else if (rec.is_text_data()) {
    g.status = FamilyGroup::kTextData;
  } else {
    g.status = FamilyGroup::kFound;
    for (int slot = 1; slot <= GroupRecord::kChildSlots; ++slot)
      g.children[static_cast<std::size_t>(slot - 1)] = rec.child(slot);
  }
  return g;
}

void find_first_generation(int ancestor, const FamilyGroup& group, const PersonReader& read_person,
                           NumberList& generation, NumberList& parents) {
  generation.clear();
  parents.clear();
  // The ancestor goes in before the group is looked at, so the list is never without it. Ancestor
  // 10 with child 21, whose spouse is 30, and child 22 gives 10, 21, 30, 22, with 21 and 22 as
  // parents.
  generation.add(static_cast<int16_t>(ancestor));
  if (group.status != FamilyGroup::kFound) return;
  for (int16_t child : group.children) {
    if (child < 1) continue;
    generation.add(child);
    parents.add(child);
    const PedigreeRecord rec = read_person(child);
    for (int16_t spouse : {rec.spouse_1, rec.spouse_2, rec.spouse_3})
      if (spouse >= 1) generation.add(spouse);
  }
}

FamilyGroup find_next_generation(const NumberList& parents, const PersonReader& read_person,
                                 const GroupReader& read_group, NumberList& generation, NumberList& next_parents,
                                 const std::function<void(int)>& on_group) {
  generation.clear();
  next_parents.clear();
  FamilyGroup none;
  // The default status is kNoGroup, so kFound is set to report a search that met no broken group.
  none.status = FamilyGroup::kFound;
  for (int16_t parent : parents.items()) {
    const PedigreeRecord person = read_person(parent);
    if (person.is_empty()) continue;
    if (person.group_record > 0 && on_group) on_group(person.group_record);
    const FamilyGroup group = read_family_group(person.group_record, read_group);
    if (group.broken()) return group;
    if (group.status == FamilyGroup::kNoGroup) continue;
    for (int16_t child : group.children) {
      if (child < 1) continue;
      // A full generation takes no more children; nor then does the list of
      // their parents need them.
      if (!generation.add(child)) break;
      const PedigreeRecord child_rec = read_person(child);
      if (child_rec.group_record < 1) continue;
      const GroupRecord own = read_group(child_rec.group_record);
      // Looking ahead keeps childless persons out of the next round. A child whose group record is
      // empty is dropped here too, so that link is not reported as broken later.
      if (!own.is_empty() && own.child(1) >= 1) next_parents.add(child);
    }
    // A list that is exactly full goes on to the next parent; the search stops only once a number
    // has been refused.
    if (generation.full() && generation.overflowed()) break;
  }
  return none;
}

}  // namespace gnx::addrprint
