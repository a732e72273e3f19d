/*
 * Builds the descendant list by walking down from one person, depth first. Walker::person writes a
 * person's line and calls families, which gathers the partners and children and calls person again
 * for each child not yet numbered. The numbers given so far are shared by the whole walk, which is
 * how a person reached twice becomes a "see" line. descendant_summary then turns the counts of the
 * finished list into closing lines.
 */
#include "charts/descendants.h"

#include <algorithm>
#include <set>

namespace gnx::charts {

namespace {

// Good for one list: take() moves the result out. number_ has one slot more than there are
// persons, so a record number is its own index and slot 0 stays unused.
class Walker {
 public:
  Walker(Records& r, const ChildIndex& c, int generations)
      : rec_(r),
        index_(c),
        generations_(std::clamp(generations, 1, kMaxGenerations)),
        number_(static_cast<std::size_t>(r.person_count()) + 1) {
    out_.per_generation.assign(static_cast<std::size_t>(generations_), 0);
  }

  // `p` is a copy: the store of read records may be emptied while the
  // person's descendants are listed.
  void person(int n, const PedigreeRecord p, const std::string& number, int depth) {
    rec_.checkpoint();
    // Set before the descendants are walked, so a person who turns up again below himself through
    // circular links gets a "see" line instead of endless recursion.
    number_[static_cast<std::size_t>(n)] = number;
    std::string line = std::string(static_cast<std::size_t>(2 * depth), ' ') + number + " " + chart_name(p);
    const std::string years = life_years(p, rec_.source().date_format);
    if (!years.empty()) line += " " + years;
    out_.lines.push_back(line);
    // The root has depth 0 and is not counted; its children have depth 1 and count in
    // per_generation[0].
    if (depth > 0) {
      ++out_.per_generation[static_cast<std::size_t>(depth - 1)];
      ++out_.total;
    }
    // Persons of the last generation get their own line, but their partners and children are not
    // gathered.
    if (depth >= generations_) return;
    families(n, p, number, depth);
  }

  DescendantList take() { return std::move(out_); }

 private:
  struct Family {
    int partner = 0;
    std::vector<std::pair<int, PedigreeRecord>> children;
  };

  // A person record holds one marriage date, so it is used only when that person's group record
  // names the other as its link-1 partner. The record of `a` is tried first, then that of `b`;
  // otherwise the date stays empty.
  std::string married(int a, const PedigreeRecord& pa, int b) {
    if (b == 0) return {};
    if (auto g = rec_.group(pa.group_record); g && g->group_link(GroupRecord::kSpouseLink) == b)
      return date_text(pa.date_md);
    if (auto q = rec_.person(b)) {
      if (auto h = rec_.group(q->group_record); h && h->group_link(GroupRecord::kSpouseLink) == a)
        return date_text(q->date_md);
    }
    return {};
  }

  void families(int n, const PedigreeRecord& p, const std::string& number, int depth) {
    std::vector<Family> fams;
    std::set<int> listed;
    // A child from group record `from`'s link `link`, or (link 0) found
    // through its own parent links; kept as a copy, as the store of read
    // records may be emptied while the children before it are listed.
    auto add_child = [&](Family& f, int child, int from, int link) {
      // `listed` spans all families of this person, so a child stays with the first family that
      // claims it.
      if (child == 0 || listed.count(child)) return;
      const PedigreeRecord* c = rec_.person(child);
      if (!c) {
        if (link) rec_.bad().note("GRP", from, "link " + std::to_string(link), child);
        return;
      }
      listed.insert(child);
      f.children.emplace_back(child, *c);
    };
    // The index is keyed father first, and person n may be either parent, so both orders are
    // looked up.
    auto pair_children = [&](Family& f, int q) {
      for (int k : index_.of(n, q)) add_child(f, k, 0, 0);
      for (int k : index_.of(q, n)) add_child(f, k, 0, 0);
    };
    // The link-1 partner and the group's children.
    Family first;
    // `g` points into the store of read records. It stays valid while the families are gathered
    // because nothing here calls checkpoint() before the recursion below.
    const GroupRecord* g = rec_.group_of(p);
    if (g) {
      const int link = g->group_link(GroupRecord::kSpouseLink);
      if (rec_.linked_person(link, "GRP", p.group_record, "link 1")) first.partner = link;
      for (int s = 1; s <= GroupRecord::kChildSlots; ++s)
        add_child(first, g->child(s), p.group_record, GroupRecord::kFirstChildLink + s - 1);
    }
    // The first spouse link stands in when the group record gives no usable partner.
    if (first.partner == 0 && rec_.linked_person(p.spouse_1, "PED", n, "spouse")) first.partner = p.spouse_1;
    if (first.partner) pair_children(first, first.partner);
    fams.push_back(std::move(first));
    for (int s : {static_cast<int>(p.spouse_1), static_cast<int>(p.spouse_2), static_cast<int>(p.spouse_3)}) {
      // Passes over a spouse who already heads a family, such as spouse_1 when link 1 names the
      // same person.
      if (s == 0 || std::any_of(fams.begin(), fams.end(), [&](const Family& f) { return f.partner == s; })) continue;
      if (!rec_.linked_person(s, "PED", n, "spouse")) continue;
      Family f;
      f.partner = s;
      pair_children(f, s);
      fams.push_back(std::move(f));
    }
    // Children whose other parent is no partner listed.
    Family rest;
    for (int k : index_.of_parent(n)) add_child(rest, k, 0, 0);
    if (!rest.children.empty()) fams.push_back(std::move(rest));

    const std::string indent(static_cast<std::size_t>(2 * depth), ' ');
    // Counts on across the families: two children with the first partner and one with the second
    // become .1, .2 and .3.
    int k = 0;
    for (const Family& f : fams) {
      if (f.partner) {
        // Read anew, since listing the children of the family before may have emptied the store.
        const PedigreeRecord* q = rec_.person(f.partner);
        if (q) {
          std::string line = indent + "+ " + chart_name(*q);
          const std::string m = married(n, p, f.partner);
          if (!m.empty()) line += ", m. " + m;
          // Partners get no number of their own; one found here means the partner was already
          // listed as a descendant.
          const std::string& seen = number_[static_cast<std::size_t>(f.partner)];
          if (!seen.empty()) line += " see " + seen;
          out_.lines.push_back(line);
        }
      }
      for (const auto& [child, record] : f.children) {
        // A child shown as "see" uses up its number too, so the next child's number does not
        // depend on it.
        const std::string num = number + "." + std::to_string(++k);
        const std::string& seen = number_[static_cast<std::size_t>(child)];
        if (!seen.empty()) {
          out_.lines.push_back(std::string(static_cast<std::size_t>(2 * depth + 2), ' ') + num + " " +
                               chart_name(record) + " see " + seen);
          continue;
        }
        person(child, record, num, depth + 1);
      }
    }
  }

  Records& rec_;
  const ChildIndex& index_;
  int generations_;
  std::vector<std::string> number_;  // the d'Aboville number a person got
  DescendantList out_;
};

}  // namespace

// A root that is not there gives a list without lines and with all counts 0. `generations` is
// brought into 1 to 20.
DescendantList descendant_list(Records& records, const ChildIndex& children, int root, int generations) {
  Walker w(records, children, generations);
  if (const PedigreeRecord* p = records.person(root)) w.person(root, *p, "1", 0);
  return w.take();
}

std::vector<std::string> descendant_summary(const DescendantList& list) {
  std::vector<std::string> out;
  out.push_back("Descendants printed: " + std::to_string(list.total));
  for (std::size_t g = 0; g < list.per_generation.size(); ++g) {
    // Each person counted has a parent counted one generation higher, so nothing can follow an
    // empty generation.
    if (list.per_generation[g] == 0) break;
    out.push_back("  Generation " + std::to_string(g + 1) + ": " + std::to_string(list.per_generation[g]));
  }
  return out;
}

}  // namespace gnx::charts
