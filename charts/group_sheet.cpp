/*
 * Turns a couple into the blocks of text that make up its family group sheet. A Couple comes from
 * one person through couple_of, or from a pass over the group records in all_families, and holds
 * record numbers, not pointers. group_sheet then reads both persons, gets the children from
 * couple_children and the notes from a NoteIndex, and returns the blocks without printing. Bad
 * links met on the way are noted in the BadPointers behind the shared Records.
 */
#include "charts/group_sheet.h"

#include <algorithm>
#include <set>

#include "framework/text_files.h"

namespace gnx::charts {

namespace {

constexpr std::size_t kLabelWidth = 14;  // "  Christened  "

// "Born" becomes two blanks, the word and eight blanks, 14 characters, which is also the indent
// labelled gives to wrapped lines.
std::string label(const char* text) {
  std::string l = std::string("  ") + text;
  if (l.size() < kLabelWidth) l += std::string(kLabelWidth - l.size(), ' ');
  return l;
}

// A labelled line, wrapped under its value.
void labelled(std::vector<std::string>& out, const char* name, const std::string& value, std::size_t width) {
  for (std::string& l : wrap(label(name) + value, width, kLabelWidth)) out.push_back(std::move(l));
}

// A blank or any other letter makes both is_male and is_female false; group_sheet relies on that
// for its PARTNER headings.
bool is_male(const PedigreeRecord& p) { return clean(p.sex) == "M" || clean(p.sex) == "m"; }
bool is_female(const PedigreeRecord& p) { return clean(p.sex) == "F" || clean(p.sex) == "f"; }

}  // namespace

// ------------------------------------------------------------ couples
Couple couple_of(Records& records, int person) {
  // A missing person leaves group and partner at their defaults, with the owner's number still
  // set.
  Couple c;
  c.owner = person;
  const PedigreeRecord* p = records.person(person);
  if (!p) return c;
  if (const GroupRecord* g = records.group_of(*p)) {
    // Set before link 1 is checked, so the group's children can be found even when its partner
    // link is bad.
    c.group = p->group_record;
    const int link = g->group_link(GroupRecord::kSpouseLink);
    if (records.linked_person(link, "GRP", c.group, "link 1")) c.partner = link;
  }
  return c;
}

std::vector<Couple> all_families(Records& records) {
  std::vector<Couple> out;
  std::set<std::pair<int, int>> seen;
  const Source& src = records.source();
  for (int n = 1; n <= records.group_count(); ++n) {
    // Lets the store go once per group record. That is possible because `out` and `seen` keep
    // numbers, not pointers to records.
    records.checkpoint();
    // The links only: from the bytes when the source gives them.
    GroupRecord links;
    if (src.group_bytes) {
      const std::string bytes = src.group_bytes(n);
      if (bytes.empty() || bytes[0] != 'G') continue;
      // Links are two bytes each and counted from 1, so link 1 lies at kLinksOffset and link 4 six
      // bytes after it.
      for (int k = 1; k <= GroupRecord::kLinkCount; ++k)
        links.set_group_link(k, get_int16(bytes, GroupRecord::kLinksOffset + 2 * static_cast<std::size_t>(k - 1)));
    } else {
      const GroupRecord* g = records.group(n);
      if (!g) continue;
      links = *g;
    }
    const int owner = links.group_link(GroupRecord::kOwnerLink);
    // A record without a usable owner gives no family, since the sheet is built around the owner.
    if (owner == 0 || !records.linked_person(owner, "GRP", n, "link 4")) continue;
    int partner = links.group_link(GroupRecord::kSpouseLink);
    // A bad partner link is noted and then treated as no partner; the family still counts if it
    // has a child link.
    if (!records.linked_person(partner, "GRP", n, "link 1")) partner = 0;
    bool children = false;
    // Any child link other than 0 is enough here. Whether the child exists is checked later, in
    // couple_children.
    for (int s = 1; s <= GroupRecord::kChildSlots; ++s) children = children || links.child(s) != 0;
    if (partner == 0 && !children) continue;
    // Husband and wife can each have a group record for the same marriage. Persons 12 and 7 give
    // the key {7, 12} from either record, so the first one found is kept and the second dropped.
    // Without a partner the key is the owner and the negated group number, which cannot match a
    // couple's key and keeps each such record separate.
    const std::pair<int, int> key = partner ? std::pair<int, int>{std::min(owner, partner), std::max(owner, partner)}
                                            : std::pair<int, int>{owner, -n};
    if (!seen.insert(key).second) continue;
    out.push_back({owner, n, partner});
  }
  return out;
}

// The order of the sources sets the order on the sheet: the group's own links, then the partner's
// group record, then children known only by their father and mother links. `have` drops a child
// that comes up again.
std::vector<int> couple_children(Records& records, const ChildIndex& index, const Couple& c) {
  std::vector<int> out;
  std::set<int> have;
  // A child of group record `from`'s link `link`, or (link 0) found through
  // its own parent links.
  auto add = [&](int child, int from, int link) {
    if (child == 0 || have.count(child)) return;
    if (!records.person(child)) {
      // Only group links are noted as bad; numbers from the index arrive with link 0.
      if (link) records.bad().note("GRP", from, "link " + std::to_string(link), child);
      return;
    }
    have.insert(child);
    out.push_back(child);
  };
  auto from_links = [&](int group_no) {
    const GroupRecord* g = records.group(group_no);
    if (!g) return;
    for (int s = 1; s <= GroupRecord::kChildSlots; ++s)
      add(g->child(s), group_no, GroupRecord::kFirstChildLink + s - 1);
  };
  if (c.group) from_links(c.group);
  if (c.partner) {
    if (const PedigreeRecord* q = records.person(c.partner)) {
      if (q->group_record > 0 && q->group_record != c.group) {
        const GroupRecord* h = records.group(q->group_record);
        // The partner's group record counts only if it names the owner as its partner; otherwise
        // its children belong to another marriage.
        if (h && h->group_link(GroupRecord::kSpouseLink) == c.owner) from_links(q->group_record);
      }
    }
  }
  // The owner may be father or mother, so both orders are tried. With partner 0 this finds the
  // children whose other parent is not recorded.
  for (int k : index.of(c.owner, c.partner)) add(k, 0, 0);
  for (int k : index.of(c.partner, c.owner)) add(k, 0, 0);
  return out;
}

// ------------------------------------------------------------ notes
NoteIndex::NoteIndex(int count, Reader reader, BytesReader bytes) : reader_(std::move(reader)) {
  // `count` is an upper limit: the first empty record ends the pass. Record numbers are added in
  // rising order, so a person's notes come out in file order.
  for (int n = 1; n <= count; ++n) {
    if (bytes) {
      // Only the status letter and pedigree_ref are needed here.
      const std::string b = bytes(n);
      if (b.empty() || b[0] == '\0') break;
      const int ref = get_int16(b, TextRecord::kPedigreeRefOffset);
      if (b.size() > 1 && b[1] == 'A' && ref > 0) refs_[ref].push_back(n);
      continue;
    }
    const TextRecord t = reader_(n);
    if (t.is_empty()) break;
    if (t.is_active() && t.pedigree_ref > 0) refs_[t.pedigree_ref].push_back(n);
  }
}

// The index keeps record numbers only, so the text records are read again at each call.
std::vector<std::string> NoteIndex::lines_of(int person, std::size_t max_lines) const {
  std::vector<std::string> out;
  auto it = refs_.find(person);
  if (it == refs_.end()) return out;
  for (int n : it->second) {
    const text::WorkingLines w = text::working_lines(reader_(n));
    for (int k = 0; k < kTextLineCount; ++k) {
      // Lines not present are skipped, but one that is present and blank is kept as an empty line
      // and counts towards max_lines.
      if (!w.present[static_cast<std::size_t>(k)]) continue;
      std::string l = w.line[static_cast<std::size_t>(k)];
      while (!l.empty() && l.back() == ' ') l.pop_back();
      if (out.size() >= max_lines) return out;
      out.push_back(std::move(l));
    }
  }
  return out;
}

// ------------------------------------------------------------ the sheet
std::vector<std::vector<std::string>> group_sheet(Records& records, const ChildIndex& index, const Couple& c,
                                                  const NoteIndex* notes, const SheetOptions& o) {
  std::vector<std::vector<std::string>> blocks;
  // These pointers are used to the end of the function. Neither it nor couple_children calls
  // checkpoint(), and such a call in between would leave them dangling.
  const PedigreeRecord* owner = records.person(c.owner);
  const PedigreeRecord* partner = c.partner ? records.person(c.partner) : nullptr;
  // Who is HUSBAND and who WIFE.
  const PedigreeRecord *first = owner, *second = partner;
  // PARTNER stays for two persons when their sexes are equal or one is unknown; the owner then
  // comes first.
  const char* first_label = "PARTNER";
  const char* second_label = "PARTNER";
  const bool om = owner && is_male(*owner), of = owner && is_female(*owner);
  const bool pm = partner && is_male(*partner), pf = partner && is_female(*partner);
  if (partner) {
    if (om && pf) {
      first_label = "HUSBAND";
      second_label = "WIFE";
    } else if (of && pm) {
      std::swap(first, second);
      first_label = "HUSBAND";
      second_label = "WIFE";
    }
  } else if (om) {
    first_label = "HUSBAND";
    second_label = "WIFE";
  } else if (of) {
    // A woman alone goes into the second block, and `first` becomes null, which prints an empty
    // HUSBAND block.
    std::swap(first, second);
    first_label = "HUSBAND";
    second_label = "WIFE";
  }
  auto person_block = [&](const char* title, const PedigreeRecord* p) {
    std::vector<std::string> b;
    const std::string head = std::string(title) + std::string(kLabelWidth - std::string(title).size(), ' ');
    // Without a person the block keeps its labels with nothing after them.
    if (!p) {
      b.push_back(title);
      for (const char* l : {"Born", "Christened", "Married", "Died", "Buried", "Father", "Mother"})
        b.push_back(std::string("  ") + l);
      b.push_back("");
      return b;
    }
    const int n = p->record_number;
    b.push_back(left_right(head + chart_name(*p), "PED " + std::to_string(n), o.width));
    const GroupRecord* g = records.group_of(*p);
    GroupRecord none;
    // The empty record stands in when there is no group record. Christening, burial and the
    // marriage place come from the group record and stay blank then; the marriage date is in the
    // person's own record.
    const GroupRecord& gr = g ? *g : none;
    labelled(b, "Born", event_text(p->birth_date, place_text(p->birth_place_1, p->birth_place_2, p->birth_place_3)),
             o.width);
    labelled(b, "Christened", g ? event_text(gr.date_cd, place_text(gr.place_cp_1, gr.place_cp_2, gr.place_cp_3)) : "",
             o.width);
    labelled(b, "Married", event_text(p->date_md, g ? place_text(gr.place_mp_1, gr.place_mp_2, gr.place_mp_3) : ""),
             o.width);
    labelled(b, "Died", event_text(p->death_date, place_text(p->death_place_1, p->death_place_2, p->death_place_3)),
             o.width);
    labelled(b, "Buried", g ? event_text(gr.date_ud, place_text(gr.place_up_1, gr.place_up_2, gr.place_up_3)) : "",
             o.width);
    const auto father = records.linked_person(p->father, "PED", n, "father");
    const auto mother = records.linked_person(p->mother, "PED", n, "mother");
    labelled(b, "Father", father ? chart_name(*father) + "  (PED " + std::to_string(p->father) + ")" : "", o.width);
    labelled(b, "Mother", mother ? chart_name(*mother) + "  (PED " + std::to_string(p->mother) + ")" : "", o.width);
    std::string others;
    for (int s : {static_cast<int>(p->spouse_2), static_cast<int>(p->spouse_3)}) {
      const auto q = records.linked_person(s, "PED", n, "spouse");
      if (!q) continue;
      if (!others.empty()) others += "; ";
      others += chart_name(*q) + "  (PED " + std::to_string(s) + ")";
    }
    if (!others.empty()) labelled(b, "Other spouses", others, o.width);
    if (o.lds && g) {
      labelled(b, "LDS Baptism", date_text(gr.date_ld), o.width);
      // clean() is used here because date_text() would drop an entry without a digit, such as a
      // word in place of a date.
      labelled(b, "Endowment", event_text(clean(gr.date_ed), clean(gr.text_et)), o.width);
      labelled(b, "Sealed/par.", event_text(clean(gr.date_pd), clean(gr.text_pt)), o.width);
      labelled(b, "Sealed/sp.", event_text(clean(gr.date_sd), clean(gr.text_st)), o.width);
    }
    b.push_back("");
    return b;
  };
  blocks.push_back(person_block(first_label, first));
  blocks.push_back(person_block(second_label, second));

  // Children.
  const std::vector<int> kids = couple_children(records, index, c);
  blocks.push_back({"CHILDREN"});
  int k = 0;
  for (int child : kids) {
    const PedigreeRecord* p = records.person(child);
    if (!p) continue;
    std::vector<std::string> b;
    std::string no = std::to_string(++k);
    std::string sex = clean(p->sex);
    // Two blanks, four characters for the number and four for the sex put the name after 10
    // characters, as in "  3   M   Name". A number of four or more digits is followed by one
    // blank.
    std::string head = "  " + no + std::string(no.size() < 4 ? 4 - no.size() : 1, ' ') + sex +
                       std::string(sex.size() < 4 ? 4 - sex.size() : 1, ' ') + chart_name(*p);
    b.push_back(left_right(head, "PED " + std::to_string(child), o.width));
    auto sub = [&](const char* l, const std::string& v) {
      // The 10 blanks line the text up under the name, and the eight-character labels bring the
      // value to 18, the indent of wrapped lines.
      for (std::string& x : wrap(std::string(10, ' ') + l + v, o.width, 18)) b.push_back(std::move(x));
    };
    sub("Born    ", event_text(p->birth_date, place_text(p->birth_place_1, p->birth_place_2, p->birth_place_3)));
    sub("Died    ", event_text(p->death_date, place_text(p->death_place_1, p->death_place_2, p->death_place_3)));
    if (const auto s = records.linked_person(p->spouse_1, "PED", child, "spouse")) {
      std::string v = chart_name(*s);
      const std::string m = date_text(p->date_md);
      if (!m.empty()) v += ", m. " + m;
      sub("Spouse  ", v);
    }
    blocks.push_back(std::move(b));
  }
  // With no child printed, the last block is still the CHILDREN heading.
  if (k == 0) blocks.back().push_back("  (none)");
  blocks.push_back({""});

  // Notes.
  if (notes && !notes->empty()) {
    std::vector<std::string> lines;
    for (int who : {c.owner, c.partner}) {
      // Both persons share one allowance of lines, the owner first. With a limit of 10 and 7 lines
      // used by the owner, the partner is asked for at most 3.
      if (who == 0 || lines.size() >= o.notes_max_lines) continue;
      for (std::string& l : notes->lines_of(who, o.notes_max_lines - lines.size()))
        for (std::string& w : wrap("  " + l, o.width, 2)) lines.push_back(std::move(w));
    }
    // Wrapping can turn one note line into several, so the limit is applied once more. The heading
    // is added afterwards and does not count.
    if (lines.size() > o.notes_max_lines) lines.resize(o.notes_max_lines);
    if (!lines.empty()) {
      lines.insert(lines.begin(), "NOTES");
      blocks.push_back(std::move(lines));
    }
  }
  return blocks;
}

}  // namespace gnx::charts
