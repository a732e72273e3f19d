// The links between persons and family groups, kept both ways. A group record
// lists the children that its owner (link 4) has with the partner of its
// link 1; a person's spouse links name the other person, who names this one.
//
// The rule works on record values only: the caller hands in the records a
// change reaches (by record number) and writes back the ones it changed, so
// Data Entry, a chart program and a database check apply the same rule.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "dbfiles/records.h"

namespace gnx {

// Records by record number. A number not held, or an empty record, is a
// record that is not there; a group record counts only when it is a family
// group.
struct FamilyRecords {
  std::map<int, PedigreeRecord> persons;
  std::map<int, GroupRecord> groups;

  PedigreeRecord* person(int n);
  GroupRecord* group(int n);
};

// What a change of links does to the other records.
struct LinkUpdate {
  FamilyRecords changed;              // the records changed, to be written back
  std::vector<std::string> messages;  // what could not be done, one line each
};

// The person's name: the words of the three name fields that are not fill
// characters ("." or blanks), joined by one blank; "" for none.
std::string person_name(const PedigreeRecord& r);
// Whether none of the three name fields holds a letter of a name.
inline bool has_no_name(const PedigreeRecord& r) { return person_name(r).empty(); }

// Whether a group record is the one to list a child of its owner whose other
// parent is `other_parent` (0: not entered): its link 1 is that parent or 0.
bool group_takes_child(const GroupRecord& g, int other_parent);

// The persons whose records the rules below read: the parents and spouses a
// person links to before and after the change; for a group, its owner and
// its link 1 before and after. Their group records are read as well (the
// person's own group record too).
std::vector<int> persons_reached(const PedigreeRecord& before, const PedigreeRecord& after);
std::vector<int> persons_reached(const GroupRecord& before, const GroupRecord& after);

// Person n changed from `before` to `after` (a new person: `before` empty).
// A changed father or mother: the child is added, in the next free child
// link, to each parent's group record that takes it (group_takes_child with
// the other parent) and taken out of the parents' group records that hold it
// and no longer take it, the later children moving up. A spouse entered:
// the spouse names person n in its next free spouse link, and both persons'
// group records get the other person in link 1 when it is 0. Person n's own
// record is never changed: no free link, or no group record, is a message.
LinkUpdate person_links_changed(int n, const PedigreeRecord& before, const PedigreeRecord& after,
                                const FamilyRecords& records);

// Group n changed from `before` to `after`. A spouse entered in link 1: the
// owner and the spouse name each other in their spouse links, and the other
// group record of each (when not group n) gets the other person in link 1
// when it is 0. Group n itself is never changed.
LinkUpdate group_links_changed(int n, const GroupRecord& before, const GroupRecord& after,
                               const FamilyRecords& records);

}  // namespace gnx
