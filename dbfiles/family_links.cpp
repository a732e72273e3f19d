/*
 * Carries a change of one person's or group's links over to the other records that must agree with
 * it, working in memory only. Each of the two entry points copies the records into a Work, drops
 * the edited record from the copy, changes the others and notes their numbers, so that result()
 * hands back just those. Lookups give null for a record that is not there, which add_spouse and
 * fill_partner take as nothing to do. A link that finds no room becomes a message, and the
 * remaining steps still run.
 */
#include "dbfiles/family_links.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>

namespace gnx {

namespace {

// A record number as the run-time prints numbers in messages: a blank (or
// the sign) before and a blank after (" 12 ").
std::string num(int n) { return (n < 0 ? "-" : " ") + std::to_string(n < 0 ? -n : n) + " "; }

std::array<int16_t PedigreeRecord::*, 3> spouse_links() {
  return {&PedigreeRecord::spouse_1, &PedigreeRecord::spouse_2, &PedigreeRecord::spouse_3};
}

bool names_spouse(const PedigreeRecord& r, int other) {
  for (auto s : spouse_links())
    if (r.*s == other) return true;
  return false;
}

// Slots count from 1, which leaves 0 to mean that the child is not listed. A child listed twice
// gives its first slot.
int child_slot_of(const GroupRecord& g, int child) {
  for (int slot = 1; slot <= GroupRecord::kChildSlots; ++slot)
    if (g.child(slot) == child) return slot;
  return 0;
}

int free_child_slot(const GroupRecord& g) {
  for (int slot = 1; slot <= GroupRecord::kChildSlots; ++slot)
    if (g.child(slot) == 0) return slot;
  return 0;
}

// Takes every entry of `child` out of the child links; the later children
// move up, so the list has no gap (readers look at child 1 to see whether a
// group has children at all).
void remove_child(GroupRecord& g, int child) {
  std::vector<int16_t> kept;
  for (int slot = 1; slot <= GroupRecord::kChildSlots; ++slot)
    if (g.child(slot) != child) kept.push_back(g.child(slot));
  // Brings the list back to its full length with zeros at the end: links that begin 5, 8, 9, 0
  // begin 5, 9, 0, 0 once 8 is taken out.
  kept.resize(GroupRecord::kChildSlots, 0);
  for (int slot = 1; slot <= GroupRecord::kChildSlots; ++slot) g.set_child(slot, kept[static_cast<size_t>(slot - 1)]);
}

int positive(int v) { return v > 0 ? v : 0; }

// The records being worked on: a copy of the records handed in, and the
// numbers of those changed.
struct Work {
  FamilyRecords records;
  std::set<int> changed_persons, changed_groups;
  // Copies the records as they stand at the end, so one changed in several steps appears once,
  // with all its changes.
  LinkUpdate result() {
    LinkUpdate u;
    for (int p : changed_persons) u.changed.persons[p] = records.persons[p];
    for (int g : changed_groups) u.changed.groups[g] = records.groups[g];
    return u;
  }
};

// Person `who` names `other` in its next free spouse link; false when all
// three hold someone else.
bool add_spouse(Work& w, int who, int other) {
  PedigreeRecord* p = w.records.person(who);
  // True also when the record is not there or the link exists already: nothing is left to enter,
  // so the caller gives no message.
  if (!p || names_spouse(*p, other)) return true;
  for (auto s : spouse_links()) {
    if (p->*s != 0) continue;
    p->*s = static_cast<int16_t>(other);
    w.changed_persons.insert(who);
    return true;
  }
  return false;
}

// Link 1 of group g becomes `partner` when it is 0.
void fill_partner(Work& w, int g, int partner) {
  GroupRecord* r = w.records.group(g);
  // A partner already in link 1 stays, even when it is someone else.
  if (!r || r->group_link(GroupRecord::kSpouseLink) != 0) return;
  r->set_group_link(GroupRecord::kSpouseLink, static_cast<int16_t>(partner));
  w.changed_groups.insert(g);
}

std::string no_free_spouse(int who, int other) {
  return "***** PED record" + num(who) + "has no free SPOUSE link: PED record" + num(other) + "not added";
}

}  // namespace

PedigreeRecord* FamilyRecords::person(int n) {
  auto it = persons.find(n);
  return it == persons.end() || it->second.is_empty() ? nullptr : &it->second;
}

GroupRecord* FamilyRecords::group(int n) {
  auto it = groups.find(n);
  return it == groups.end() || !it->second.is_family_group() ? nullptr : &it->second;
}

// Dots are cut only at the end of a field: "John...", "......" and "Smith." give "John Smith",
// while a dot before a letter stays.
std::string person_name(const PedigreeRecord& r) {
  std::string name;
  for (const std::string* part : {&r.given_name, &r.middle_name, &r.surname}) {
    std::string w = *part;
    while (!w.empty() && (w.back() == ' ' || w.back() == '\0' || w.back() == '.')) w.pop_back();
    while (!w.empty() && (w.front() == ' ' || w.front() == '\0')) w.erase(0, 1);
    if (w.empty()) continue;
    if (!name.empty()) name += ' ';
    name += w;
  }
  return name;
}

// With link 1 at 7, a child whose other parent is 7 is taken, but one whose other parent is 8 or
// not entered is refused.
bool group_takes_child(const GroupRecord& g, int other_parent) {
  const int partner = g.group_link(GroupRecord::kSpouseLink);
  return partner == 0 || partner == positive(other_parent);
}

std::vector<int> persons_reached(const PedigreeRecord& before, const PedigreeRecord& after) {
  std::set<int> s;
  for (const PedigreeRecord* r : {&before, &after})
    for (int v : {r->father, r->mother, r->spouse_1, r->spouse_2, r->spouse_3})
      if (v > 0) s.insert(v);
  return {s.begin(), s.end()};
}

std::vector<int> persons_reached(const GroupRecord& before, const GroupRecord& after) {
  std::set<int> s;
  for (const GroupRecord* r : {&before, &after})
    for (int k : {GroupRecord::kSpouseLink, GroupRecord::kOwnerLink})
      if (r->group_link(k) > 0) s.insert(r->group_link(k));
  return {s.begin(), s.end()};
}

// The child step comes before the spouse step, so group_takes_child sees link 1 as it was before
// fill_partner may set it. Both steps work on the same copy, so a group changed by both comes back
// with both changes.
LinkUpdate person_links_changed(int n, const PedigreeRecord& before, const PedigreeRecord& after,
                                const FamilyRecords& records) {
  Work w{records, {}, {}};
  // The edited person is `after`, never the copy handed in.
  w.records.persons.erase(n);
  std::vector<std::string> messages;

  // ---- the child in its parents' group records
  const int father = positive(after.father), mother = positive(after.mother);
  if (positive(before.father) != father || positive(before.mother) != mother) {
    std::set<int> wanted;     // the group records that are to list the child
    std::set<int> reachable;  // the parents' group records, before and after
    std::vector<int> other_couples;
    bool told = false;
    // Each parent's group is tested against the other parent. With father 3 (group 10, link 1 is
    // 4) and mother 4 (group 11, link 1 is 0), both 10 and 11 are wanted.
    const int parents[][2] = {{father, mother}, {mother, father}};
    for (const auto& pair : parents) {
      const int parent = pair[0], other = pair[1];
      if (parent == 0 || parent == n) continue;
      const PedigreeRecord* p = w.records.person(parent);
      if (!p) continue;  // a link to a record that is not there is refused before
      const int g = positive(p->group_record);
      const GroupRecord* grp = w.records.group(g);
      if (!grp) {
        messages.push_back("***** PED record" + num(parent) + "has no GRP record: child" + num(n) + "not added");
        told = true;
        continue;
      }
      reachable.insert(g);
      if (group_takes_child(*grp, other))
        wanted.insert(g);
      else
        other_couples.push_back(g);
    }
    // The former parents' groups become reachable but not wanted, so the loop below takes the
    // child out of them, unless a present parent made the same group wanted.
    for (int old_parent : {positive(before.father), positive(before.mother)}) {
      const PedigreeRecord* p = old_parent && old_parent != n ? w.records.person(old_parent) : nullptr;
      if (p && w.records.group(positive(p->group_record))) reachable.insert(p->group_record);
    }
    for (int g : reachable) {
      GroupRecord& grp = *w.records.group(g);
      const bool listed = child_slot_of(grp, n) != 0;
      if (wanted.count(g) && !listed) {
        const int slot = free_child_slot(grp);
        if (slot == 0) {
          messages.push_back("***** GRP record" + num(g) + "has no free CHILD link: child" + num(n) + "not added");
          told = true;
          continue;
        }
        grp.set_child(slot, static_cast<int16_t>(n));
        w.changed_groups.insert(g);
      } else if (!wanted.count(g) && listed) {
        remove_child(grp, n);
        w.changed_groups.insert(g);
      }
    }
    // One group that takes the child is enough: a refusal is reported only when no group was
    // wanted and no earlier message told why.
    if (wanted.empty() && !told)
      for (int g : other_couples)
        messages.push_back("***** GRP record" + num(g) + "lists children with PED record" +
                           num(w.records.group(g)->group_link(GroupRecord::kSpouseLink)) + ": child" + num(n) +
                           "not added");
  }

  // ---- spouses entered
  for (auto s : spouse_links()) {
    const int spouse = positive(after.*s);
    // Only a spouse not named before counts as entered. Moving one to another of the three links
    // therefore changes nothing, and one taken out stays in the other records.
    if (spouse == 0 || spouse == n || names_spouse(before, spouse)) continue;
    const PedigreeRecord* sp = w.records.person(spouse);
    if (!sp) continue;
    const int spouse_group = positive(sp->group_record);
    if (!add_spouse(w, spouse, n)) messages.push_back(no_free_spouse(spouse, n));
    // Runs even when the spouse had no free link. If spouses 7 and 9 are entered together, in that
    // order, and link 1 is 0, it becomes 7 and the turn of 9 leaves it so.
    fill_partner(w, positive(after.group_record), spouse);
    fill_partner(w, spouse_group, n);
  }

  LinkUpdate u = w.result();
  u.messages = std::move(messages);
  return u;
}

LinkUpdate group_links_changed(int n, const GroupRecord& before, const GroupRecord& after,
                               const FamilyRecords& records) {
  Work w{records, {}, {}};
  w.records.groups.erase(n);
  std::vector<std::string> messages;
  const int owner = positive(after.group_link(GroupRecord::kOwnerLink));
  const int spouse = positive(after.group_link(GroupRecord::kSpouseLink));
  // Only a new number in link 1 starts the work; a changed owner alone does not.
  if (spouse != 0 && owner != 0 && spouse != owner && spouse != positive(before.group_link(GroupRecord::kSpouseLink))) {
    const PedigreeRecord* o = w.records.person(owner);
    const PedigreeRecord* s = w.records.person(spouse);
    // When either person is not there, neither side is linked and no message is given.
    if (o && s) {
      const int owner_group = positive(o->group_record), spouse_group = positive(s->group_record);
      if (!add_spouse(w, owner, spouse)) messages.push_back(no_free_spouse(owner, spouse));
      if (!add_spouse(w, spouse, owner)) messages.push_back(no_free_spouse(spouse, owner));
      if (owner_group != n) fill_partner(w, owner_group, spouse);
      if (spouse_group != n) fill_partner(w, spouse_group, owner);
    }
  }
  LinkUpdate u = w.result();
  u.messages = std::move(messages);
  return u;
}

}  // namespace gnx
