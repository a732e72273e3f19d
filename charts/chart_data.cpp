/*
 * Turns pedigree and group records into the pieces a paged text chart needs: linked records,
 * children, short texts and laid-out lines. Records reads through the source's callbacks, caches
 * what it read and hands out pointers into the cache; a link that leads to no usable record is
 * noted in BadPointers, whose list is later wrapped into lines. ChildIndex reads all persons once,
 * up front, to turn parent links round into lists of children. PageWriter counts the lines on a
 * page and needs finish() after the last one to eject it.
 */
#include "charts/chart_data.h"

#include <algorithm>
#include <cctype>
#include <tuple>

#include "framework/dates.h"

namespace gnx::charts {

// ------------------------------------------------------------ bad pointers
void BadPointers::note(std::string_view kind, int record, std::string_view what, int value) {
  std::string item =
      std::string(kind) + " " + std::to_string(record) + " " + std::string(what) + " " + std::to_string(value);
  // The set drops repeats, while the vector keeps the order in which the pointers were first met.
  if (seen_.insert(item).second) items_.push_back(std::move(item));
}

std::vector<std::string> BadPointers::lines(std::size_t width) const {
  if (items_.empty()) return {};
  std::string text = "Record pointers to check:";
  for (std::size_t i = 0; i < items_.size(); ++i) text += (i == 0 ? " " : ", ") + items_[i];
  return wrap(text, width, 2);
}

void BadPointers::clear() {
  items_.clear();
  seen_.clear();
}

// ------------------------------------------------------------ records
const PedigreeRecord* Records::person(int n) {
  // Record numbers start at 1. An empty record is cached too, so asking for it again returns null
  // without another read.
  if (n < 1 || n > src_.person_count) return nullptr;
  auto it = persons_.find(n);
  if (it == persons_.end()) it = persons_.emplace(n, src_.read_person(n)).first;
  return it->second.is_empty() ? nullptr : &it->second;
}

// Clearing a cache invalidates the pointers that person(), group() and their callers got from it,
// so call this only between steps, when none is still in use.
void Records::checkpoint() {
  if (persons_.size() > kKeep) persons_.clear();
  if (groups_.size() > kKeep) groups_.clear();
}

const PedigreeRecord* Records::linked_person(int value, std::string_view from_kind, int from, std::string_view what) {
  // Zero means no link and is not reported; a nonzero number that is out of range or names an
  // empty record is.
  if (value == 0) return nullptr;
  const PedigreeRecord* p = person(value);
  if (!p) bad_.note(from_kind, from, what, value);
  return p;
}

const GroupRecord* Records::group(int n) {
  if (n < 1 || n > src_.group_count) return nullptr;
  auto it = groups_.find(n);
  if (it == groups_.end()) it = groups_.emplace(n, src_.read_group(n)).first;
  // A group of another kind gives null as well, so group_of() notes it just like a missing one.
  return it->second.is_family_group() ? &it->second : nullptr;
}

const GroupRecord* Records::group_of(const PedigreeRecord& p) {
  if (p.group_record == 0 || !src_.group_file) return nullptr;
  const GroupRecord* g = group(p.group_record);
  if (!g) bad_.note("PED", p.record_number, "group", p.group_record);
  return g;
}

// ------------------------------------------------------------ texts
std::string clean(std::string_view field) {
  std::size_t e = field.size();
  while (e > 0 && (field[e - 1] == ' ' || field[e - 1] == '.' || field[e - 1] == '\0')) --e;
  std::size_t b = 0;
  while (b < e && (field[b] == ' ' || field[b] == '\0')) ++b;
  std::string out(field.substr(b, e - b));
  for (char& c : out)
    if (c == '\0') c = ' ';
  return out;
}

std::string date_text(std::string_view date) {
  // A field without a single digit counts as no date, even if it holds words or separators.
  if (std::none_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; })) return {};
  std::size_t e = date.size();
  while (e > 0 && (date[e - 1] == ' ' || date[e - 1] == '\0')) --e;
  std::size_t b = 0;
  while (b < e && date[b] == ' ') ++b;
  return std::string(date.substr(b, e - b));
}

std::string year_of(std::string_view date, std::string_view date_format) {
  if (date_text(date).empty()) return {};
  if (auto parts = split_date(date, date_format, "D")) {
    const std::string& y = parts->year;
    // Only a full four-digit year is accepted; a shorter or partly unknown one gives an empty
    // string.
    if (y.size() == 4 && std::all_of(y.begin(), y.end(), [](char c) { return c >= '0' && c <= '9'; })) return y;
    return {};
  }
  return {};
}

std::string place_text(std::string_view p1, std::string_view p2, std::string_view p3) {
  std::string out;
  for (std::string_view p : {p1, p2, p3}) {
    std::string c = clean(p);
    if (c.empty()) continue;
    if (!out.empty()) out += ", ";
    out += c;
  }
  return out;
}

std::string chart_name(const PedigreeRecord& p) {
  std::string out;
  auto add = [&](std::string s) {
    if (s.empty()) return;
    if (!out.empty()) out += ' ';
    out += s;
  };
  add(clean(p.given_name));
  add(clean(p.middle_name));
  std::string sur = clean(p.surname);
  // Only ASCII letters are raised; other bytes, such as accented letters, stay as they are.
  for (char& c : sur)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  add(sur);
  return out;
}

std::string event_text(std::string_view date, std::string_view place) {
  std::string d = date_text(date);
  std::string p(place);
  if (d.empty()) return p;
  if (p.empty()) return d;
  return d + " " + p;
}

std::string life_years(const PedigreeRecord& p, std::string_view date_format) {
  const std::string b = year_of(p.birth_date, date_format), d = year_of(p.death_date, date_format);
  if (!b.empty() && !d.empty()) return "(" + b + "-" + d + ")";
  if (!b.empty()) return "(b. " + b + ")";
  if (!d.empty()) return "(d. " + d + ")";
  return {};
}

std::string cut(std::string_view text, std::size_t width) { return std::string(text.substr(0, width)); }

// ------------------------------------------------------------ children
const std::vector<int> ChildIndex::kNone;

// Picks the two links out of a raw record without decoding the rest. The offsets are looked up by
// field name in the layout on the first call and then kept.
std::pair<int, int> parent_links(std::string_view bytes) {
  static const std::pair<std::size_t, std::size_t> offsets = [] {
    std::size_t f = 0, m = 0;
    for (const FieldInfo& i : PedigreeRecord::layout()) {
      if (i.name == "father") f = i.offset;
      if (i.name == "mother") m = i.offset;
    }
    return std::pair<std::size_t, std::size_t>{f, m};
  }();
  return {get_int16(bytes, offsets.first), get_int16(bytes, offsets.second)};
}

ChildIndex::ChildIndex(const Source& source) {
  for (int n = 1; n <= source.person_count; ++n) {
    int father = 0, mother = 0;
    // Raw bytes are preferred when the source offers them; a NUL first byte then marks the empty
    // record.
    if (source.person_bytes) {
      const std::string bytes = source.person_bytes(n);
      if (bytes.empty() || bytes[0] == '\0') continue;
      std::tie(father, mother) = parent_links(bytes);
    } else {
      const PedigreeRecord p = source.read_person(n);
      if (p.is_empty()) continue;
      father = p.father;
      mother = p.mother;
    }
    // A link outside the file counts as unknown here and is not noted. With 50 persons, links (12,
    // 99) are filed under the pair (12, 0).
    const int f = father > 0 && father <= source.person_count ? father : 0;
    const int m = mother > 0 && mother <= source.person_count ? mother : 0;
    if (f == 0 && m == 0) continue;
    pairs_[{f, m}].push_back(n);
    if (f) single_[f].push_back(n);
    // The test keeps a child from being listed twice when both links name the same person.
    if (m && m != f) single_[m].push_back(n);
  }
}

// The order of the pair matters, and 0 stands for an unknown parent: of(12, 0) finds only children
// whose mother link is missing or unusable. The lists run in record order.
const std::vector<int>& ChildIndex::of(int f, int m) const {
  auto it = pairs_.find({f, m});
  return it == pairs_.end() ? kNone : it->second;
}

const std::vector<int>& ChildIndex::of_parent(int parent) const {
  auto it = single_.find(parent);
  return it == single_.end() ? kNone : it->second;
}

// ------------------------------------------------------------ lines
std::vector<std::string> wrap(std::string_view text, std::size_t width, std::size_t indent) {
  if (width == 0) width = 1;
  if (text.size() <= width) {
    // Fits: the text without its trailing blanks.
    std::size_t e = text.size();
    while (e > 0 && text[e - 1] == ' ') --e;
    std::size_t lead = 0;
    while (lead < e && text[lead] == ' ') ++lead;
    return {lead == e ? std::string() : std::string(text.substr(0, e))};
  }
  // Leaves at least one column for text on each continuation line; otherwise the splitting of long
  // words below would never advance.
  if (indent >= width) indent = width - 1;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  // The text's own leading blanks are its first line's indent.
  std::string cur(std::min(i, width - 1), ' ');
  // base is the indent of the current line, so cur.size() > base means that it already holds a
  // word.
  std::size_t base = cur.size();
  std::vector<std::string> out;
  auto next_line = [&] {
    out.push_back(cur);
    cur.assign(indent, ' ');
    base = indent;
  };
  while (i < text.size()) {
    std::size_t g = i;
    while (i < text.size() && text[i] == ' ') ++i;
    std::string_view gap = text.substr(g, i - g);
    std::size_t w = i;
    while (i < text.size() && text[i] != ' ') ++i;
    std::string_view word = text.substr(w, i - w);
    if (word.empty()) break;  // trailing blanks
    while (!word.empty()) {
      // The original run of blanks is kept between words on one line and dropped where the line
      // breaks.
      const std::string_view sep = cur.size() > base ? gap : std::string_view{};
      if (cur.size() + sep.size() + word.size() <= width) {
        cur += sep;
        cur += word;
        word = {};
      } else if (cur.size() > base) {
        next_line();
      } else {
        // A word too long even for a fresh line is split. "abcdefgh" with width 5 and indent 2
        // gives "abcde" and "  fgh".
        const std::size_t room = width - cur.size();
        cur += word.substr(0, room);
        word.remove_prefix(room);
        next_line();
      }
    }
  }
  // Text of blanks alone still yields one empty line, so the result is never empty.
  if (cur.size() > base || out.empty()) out.push_back(cur.size() > base ? cur : std::string());
  return out;
}

// The right part has priority and the left is cut to leave a blank between them: "Title" and "Page
// 12" in 10 columns give "Ti Page 12".
std::string left_right(std::string_view left, std::string_view right, std::size_t width) {
  std::string r(right.substr(0, width));
  std::size_t room = width > r.size() + 1 ? width - r.size() - 1 : 0;
  std::string l(left.substr(0, room));
  return l + std::string(width - l.size() - r.size(), ' ') + r;
}

// The page length is raised if needed so that at least one line fits below the header; otherwise
// each header would already fill its page.
PageWriter::PageWriter(LineSink line, EjectSink eject, int page_length, std::size_t width)
    : line_(std::move(line)),
      eject_(std::move(eject)),
      page_length_(std::max(page_length, kHeaderLines + 1)),
      width_(width) {}

void PageWriter::header() {
  ++page_;
  // The header keeps to 80 columns in any width: the first one follows the
  // run's printer codes, which count towards the printer's 132 columns.
  line_(left_right(title_, "Page " + std::to_string(page_), std::min<std::size_t>(width_, 80)));
  line_("");
  on_page_ = kHeaderLines;
}

// on_page_ is 0 while no page is open; the count is then what a new page will hold below its
// header.
int PageWriter::lines_left() const { return on_page_ == 0 ? page_length_ - kHeaderLines : page_length_ - on_page_; }

void PageWriter::line(std::string_view text) {
  // A full page is ejected only when another line arrives, so output that ends exactly at the
  // bottom leaves no extra page with just a header.
  if (on_page_ >= page_length_) {
    eject_();
    on_page_ = 0;
  }
  if (on_page_ == 0) header();
  std::string_view t = text.substr(0, std::min(text.size(), width_));
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  line_(t);
  ++on_page_;
}

void PageWriter::block(const std::vector<std::string>& lines) {
  const int n = static_cast<int>(lines.size());
  // Moves the block to a new page only if it fits there whole: with five lines left, a block of
  // six moves. One longer than a page starts where it is and line() breaks it.
  if (on_page_ > kHeaderLines && n <= page_length_ - kHeaderLines && n > lines_left()) new_page();
  for (const std::string& l : lines) line(l);
}

void PageWriter::new_page() {
  if (on_page_ <= kHeaderLines && on_page_ != 0) return;  // the page is still empty
  // With no page open there is nothing to eject; the next line() writes the header.
  if (on_page_ == 0) return;
  eject_();
  on_page_ = 0;
}

// Ejects the last page even if it is not full. A second call does nothing, and page numbers run on
// if more lines follow.
void PageWriter::finish() {
  if (on_page_ == 0) return;
  eject_();
  on_page_ = 0;
}

}  // namespace gnx::charts
