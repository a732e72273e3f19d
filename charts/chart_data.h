// What the three chart programs share: reading persons and groups through
// checked links (a link past the counts or to a missing record counts as
// unknown and is noted for the "Record pointers to check" list), the texts of
// a person as the charts show them, the index of children by their parents,
// line wrapping and the page writer with page numbers.
//
// Values in, values out: the records come through reader functions, the
// output goes to a sink, so everything here is tested without screens.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dbfiles/records.h"

namespace gnx::charts {

// The highest record number and the most charts a run makes.
inline constexpr int kMaxRecord = 32767;

// Where the records come from: a record number 1..count in, the record out.
struct Source {
  int person_count = 0;
  int group_count = 0;
  // Whether the database has a group file (without one, group links are
  // not followed and not reported).
  bool group_file = true;
  std::function<PedigreeRecord(int)> read_person;
  std::function<GroupRecord(int)> read_group;
  // The records' bytes, for the passes over a whole file that need only a
  // few fields (may be left empty: the records are decoded then).
  std::function<std::string(int)> person_bytes;
  std::function<std::string(int)> group_bytes;
  std::string date_format = "1";
};

// The father and mother links of a person record's bytes.
std::pair<int, int> parent_links(std::string_view person_bytes);

// The links that point past the counts or to a missing record, each noted
// once, in the order found.
class BadPointers {
 public:
  // `from`: "PED 12" or "GRP 7"; `what`: "father"; `value`: the link.
  void note(std::string_view kind, int record, std::string_view what, int value);
  bool empty() const { return items_.empty(); }
  const std::vector<std::string>& items() const { return items_; }
  // "Record pointers to check: PED 12 father 99, ..." wrapped at `width`.
  std::vector<std::string> lines(std::size_t width) const;
  void clear();

 private:
  std::vector<std::string> items_;
  std::set<std::string> seen_;
};

// Checked access to the records of a Source.
class Records {
 public:
  Records(const Source& source, BadPointers& bad) : src_(source), bad_(bad) {}
  Records(const Records&) = delete;
  const Source& source() const { return src_; }
  BadPointers& bad() { return bad_; }
  int person_count() const { return src_.person_count; }
  int group_count() const { return src_.group_count; }

  // Records are handed out as pointers (nullptr: none) into the store.
  // The person of a link found in record `from` of kind `from_kind`
  // ("PED"/"GRP") as its field `what`: nothing for 0; nothing, and noted, for
  // a number outside 1..person_count or a missing record.
  const PedigreeRecord* linked_person(int value, std::string_view from_kind, int from, std::string_view what);
  // Person n when it is there (no note): for record numbers the user typed.
  const PedigreeRecord* person(int n);
  // The family group ("G") of a person's group_record, checked the same way.
  const GroupRecord* group_of(const PedigreeRecord& p);
  const GroupRecord* group(int n);
  // A point where no record handed out earlier is in use: the store of read
  // records is emptied when it has grown large.
  void checkpoint();

 private:
  static constexpr std::size_t kKeep = 2048;
  // Records read since the last checkpoint, by number (a sheet or chart
  // reads the same persons and groups several times); the pointers handed
  // out stay valid until checkpoint() lets the store go.
  std::unordered_map<int, PedigreeRecord> persons_;
  std::unordered_map<int, GroupRecord> groups_;
  const Source& src_;
  BadPointers& bad_;
};

// ---- texts of a person
// A field without its fill: trailing blanks, dots and zero bytes cut, leading
// blanks cut.
std::string clean(std::string_view field);
// A date as shown: empty when it holds no digit (an empty date in any fill
// style), else the cleaned text.
std::string date_text(std::string_view date);
// The year of a date in the database's format ("" when it has none).
std::string year_of(std::string_view date, std::string_view date_format);
// The three parts of a place joined with ", ", empty parts left out.
std::string place_text(std::string_view p1, std::string_view p2, std::string_view p3);
// "Given Middle SURNAME".
std::string chart_name(const PedigreeRecord& p);
// Date and place joined by a blank; either may be empty.
std::string event_text(std::string_view date, std::string_view place);
// "(1889-1962)", "(b. 1889)", "(d. 1962)" or "".
std::string life_years(const PedigreeRecord& p, std::string_view date_format);
// The text cut to `width` characters.
std::string cut(std::string_view text, std::size_t width);

// ---- children by their parents
// One pass over every person: the persons whose father and mother links are
// a given pair, in record order. Used for the children missing from the
// group links.
class ChildIndex {
 public:
  ChildIndex() = default;
  explicit ChildIndex(const Source& source);
  // Children with father `f` and mother `m` (either may be 0).
  const std::vector<int>& of(int f, int m) const;
  // Children of `parent` with any other parent, in record order.
  const std::vector<int>& of_parent(int parent) const;

 private:
  std::map<std::pair<int, int>, std::vector<int>> pairs_;
  std::map<int, std::vector<int>> single_;
  static const std::vector<int> kNone;
};

// ---- lines and pages
// `text` broken at blanks into lines of at most `width` characters; lines
// after the first start with `indent` blanks. A word longer than the room is
// cut into pieces. An empty text gives one empty line.
std::vector<std::string> wrap(std::string_view text, std::size_t width, std::size_t indent);

// Writes lines in pages of `page_length` lines with a page header (the title
// on the left, "Page n" at column 80 or the narrower width, an empty line) and a page eject
// after each page. The first header is written with the first line.
class PageWriter {
 public:
  using LineSink = std::function<void(std::string_view)>;
  using EjectSink = std::function<void()>;
  PageWriter(LineSink line, EjectSink eject, int page_length, std::size_t width);

  void set_title(std::string title) { title_ = std::move(title); }
  // One line (longer lines are cut at the width; wrap them first).
  void line(std::string_view text = {});
  // Lines that must stay together: a new page first when they do not fit.
  void block(const std::vector<std::string>& lines);
  // A new page before the next line (nothing when the page is still empty).
  void new_page();
  // Ends the last page (its eject); nothing when no line was written.
  void finish();
  int pages() const { return page_; }
  int lines_left() const;
  std::size_t width() const { return width_; }
  int page_length() const { return page_length_; }
  // Header lines of a page.
  static constexpr int kHeaderLines = 2;

 private:
  void header();
  LineSink line_;
  EjectSink eject_;
  int page_length_;
  std::size_t width_;
  std::string title_;
  int page_ = 0;
  int on_page_ = 0;  // lines on the current page, 0: no page begun
};

// The text right-aligned at column `width` after `left` (at least one blank
// between; the left text is cut when both do not fit).
std::string left_right(std::string_view left, std::string_view right, std::size_t width);

}  // namespace gnx::charts
