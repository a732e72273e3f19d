// The family group sheet: a HUSBAND and a WIFE block (PARTNER and PARTNER
// when the sexes are unknown or the same), the CHILDREN and the NOTES; and
// the list of all families, each couple once.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "charts/chart_data.h"
#include "dbfiles/text_record.h"

namespace gnx::charts {

// A couple: the person whose group record the sheet starts from, that
// record (0: none) and the partner of its link 1 (0: none).
struct Couple {
  int owner = 0;
  int group = 0;
  int partner = 0;
};

// Every group record whose owner (link 4) has a link-1 partner or children,
// in group record order; a couple whose partners both have a group record is
// taken once, at the first of them.
std::vector<Couple> all_families(Records& records);
// The couple of a person: its own group record and that record's partner.
Couple couple_of(Records& records, int person);

// The text records that name a person by pedigree_ref, by record number.
class NoteIndex {
 public:
  using Reader = std::function<TextRecord(int)>;
  using BytesReader = std::function<std::string(int)>;
  NoteIndex() = default;
  // One pass over records 1..count (through their bytes when `bytes` is
  // given), up to the first empty record.
  NoteIndex(int count, Reader reader, BytesReader bytes = {});
  // The active lines of the records naming `person`, in record order, at
  // most `max_lines`.
  std::vector<std::string> lines_of(int person, std::size_t max_lines) const;
  bool empty() const { return refs_.empty(); }

 private:
  Reader reader_;
  std::map<int, std::vector<int>> refs_;
};

struct SheetOptions {
  std::size_t width = 80;
  bool lds = false;
  std::string date_format = "1";
  std::size_t notes_max_lines = 50;  // one page
};

// The sheet as blocks of lines to be kept together on a page.
std::vector<std::vector<std::string>> group_sheet(Records& records, const ChildIndex& children, const Couple& couple,
                                                  const NoteIndex* notes, const SheetOptions& options);

// The children of a couple: group links 6 to 25 of the owner's record, then
// those of the partner's record when its link 1 is the owner, then any person
// whose father and mother are the two, each once.
std::vector<int> couple_children(Records& records, const ChildIndex& children, const Couple& couple);

}  // namespace gnx::charts
