/*
 * Reads a whole database into memory, lists what does not fit together in it, and mends part of
 * that. read_for_check fills a CheckedDatabase, and check_database runs a Checker over it and
 * returns the findings in record order. repair_database changes the copy in memory and notes the
 * touched record numbers in a RepairResult; write_repairs then puts just those records back into
 * the files, so it must get the same repaired copy. Check and repair both look at the data through
 * View and so hold links to the same counts. The two report functions turn the results into lines
 * of text.
 */
#include "framework/db_check.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <map>
#include <utility>

#include "dbfiles/database.h"
#include "dbfiles/family_links.h"
#include "dbfiles/fields.h"
#include "dbfiles/text_record.h"
#include "framework/dates.h"

namespace gnx {

namespace {

constexpr int kTextFileNo = 4;
// Where an address record keeps its person and group links (its layout in
// dbfiles/records.cpp).
constexpr std::size_t kAddressPersonOffset = 225, kAddressGroupOffset = 227;

// Runs `body`, turning a run-time error into a CheckError naming `file`.
template <class F>
void on_file(const std::string& file, F&& body) {
  // Other exceptions, a CheckError included, pass through unchanged. A body that throws skips its
  // own close_file, so the reading and writing code closes a file number before it opens a file on
  // it.
  try {
    body();
  } catch (const BasicError& e) {
    throw CheckError(file + ": " + error_words(e.number));
  }
}

// A value as it may be shown: control characters as "?".
std::string shown(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char keeps bytes above 127 as they are; where char is signed they would
  // be negative and would count as control characters.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return out;
}

std::string trimmed_right(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

const char* kind_name(RecordKind k) {
  switch (k) {
    case RecordKind::kInfo:
      return "Info line";
    case RecordKind::kPedigree:
      return "Pedigree";
    case RecordKind::kGroup:
      return "Group";
    case RecordKind::kAddress:
      return "Address";
    case RecordKind::kText:
      return "Text";
  }
  return "";
}

std::string at(RecordKind k, int n) { return std::string(kind_name(k)) + " " + std::to_string(n); }

bool is_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
// Expects digits only, which the callers make sure of first. They pass two or four characters, so
// the int cannot overflow.
int number_of(std::string_view s) {
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v;
}
// dates.h has no test for the placeholder of the month letters, so its three forms are spelled out
// here.
bool is_month_letters_placeholder(std::string_view s) { return s == "..." || s == "   " || s == "MMM"; }

// `month` must be 1 to 12, as it indexes the table; the caller leaves a month of 0 out.
int days_in_month(int month, int year, bool year_known) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month != 2) return kDays[month - 1];
  // 29 February is accepted when the year is unknown, since some year has that day.
  if (!year_known) return 29;
  // 2000 is a leap year because it divides by 400; 1900 divides by 100 but not by 400 and has 28
  // days in February.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return leap ? 29 : 28;
}

// A negative link is no record number, so comparisons with partners and parents treat it as 0, not
// entered.
int positive(int v) { return v > 0 ? v : 0; }

// Whether a count line reads as a number: blanks aside, an optional sign,
// digits with an optional decimal point, an optional exponent.
bool reads_as_number(std::string_view line) {
  // Blanks and tabs go first, inside the text too: "1 2" is judged as "12".
  std::string t;
  for (char c : line)
    if (c != ' ' && c != '\t') t += c;
  const auto digit = [&](std::size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; };
  std::size_t i = 0, digits = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  for (; digit(i); ++i) ++digits;
  if (i < t.size() && t[i] == '.')
    for (++i; digit(i); ++i) ++digits;
  // The digits before and after the point count together, so "5." and ".5" pass, while "." and
  // "E5" are refused.
  if (digits == 0) return false;
  if (i < t.size() && std::strchr("EeDd", t[i]) != nullptr) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    // An exponent letter needs at least one digit after its sign: "12E" and "12E+" are refused.
    if (!digit(i)) return false;
    while (digit(i)) ++i;
  }
  // Text left over makes the line no number: "12abc" stops at the "a".
  return i == t.size();
}

std::string trimmed(std::string s) {
  s = trimmed_right(std::move(s));
  // For an empty text find_first_not_of gives npos, and std::min cuts that down to the size.
  s.erase(0, std::min(s.find_first_not_of(' '), s.size()));
  return s;
}

// A record of nothing but zero bytes, blanks and dots: fill, no data.
bool fill_only(std::string_view bytes) {
  // An empty text counts as fill as well.
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0' || c == ' ' || c == '.'; });
}

// The links of a record that the check follows and the repair may zero: a
// pointer to the field, what it is called, and the file it points into.
struct PersonLink {
  int16_t PedigreeRecord::*field;
  const char* what;
  RecordKind target;
};
// Checker::persons and the zeroing step of repair_database both walk this table, so an entry added
// here is checked and repaired alike. Its order is the order of the findings within one record.
constexpr std::array<PersonLink, 7> kPersonLinks = {{
    {&PedigreeRecord::father, "father", RecordKind::kPedigree},
    {&PedigreeRecord::mother, "mother", RecordKind::kPedigree},
    {&PedigreeRecord::group_record, "group", RecordKind::kGroup},
    {&PedigreeRecord::address_record, "address", RecordKind::kAddress},
    {&PedigreeRecord::spouse_1, "spouse 1", RecordKind::kPedigree},
    {&PedigreeRecord::spouse_2, "spouse 2", RecordKind::kPedigree},
    {&PedigreeRecord::spouse_3, "spouse 3", RecordKind::kPedigree},
}};
// The order is also the order in which the repair looks for a free spouse slot; index k is shown
// to the user as spouse k + 1.
constexpr std::array<int16_t PedigreeRecord::*, 3> kSpouseFields = {
    &PedigreeRecord::spouse_1, &PedigreeRecord::spouse_2, &PedigreeRecord::spouse_3};

struct GroupLink {
  int number;  // link number 1 to 29
  std::string what;
  RecordKind target;
};
// The list is built at the first call and shared by the later ones. Child slot 1 has the link
// number kFirstChildLink, so slot s is link kFirstChildLink + s - 1; groups() and the repair use
// that range to tell children from the other links.
const std::vector<GroupLink>& group_links_checked() {
  static const std::vector<GroupLink> links = [] {
    std::vector<GroupLink> v{{GroupRecord::kSpouseLink, "spouse", RecordKind::kPedigree},
                             {GroupRecord::kOwnerLink, "owner", RecordKind::kPedigree},
                             {GroupRecord::kAddressLink, "address", RecordKind::kAddress}};
    for (int slot = 1; slot <= GroupRecord::kChildSlots; ++slot)
      v.push_back({GroupRecord::kFirstChildLink + slot - 1, "child " + std::to_string(slot), RecordKind::kPedigree});
    for (int j = 1; j <= GroupRecord::kRelatedLinks; ++j)
      v.push_back({GroupRecord::kFirstRelatedLink + j - 1, "related group " + std::to_string(j), RecordKind::kGroup});
    return v;
  }();
  return links;
}

struct DateField {
  std::string PedigreeRecord::*field;
  const char* what;
};
constexpr std::array<DateField, 5> kPersonDates = {{{&PedigreeRecord::birth_date, "birth date"},
                                                    {&PedigreeRecord::date_md, "MD date"},
                                                    {&PedigreeRecord::death_date, "death date"},
                                                    {&PedigreeRecord::extra_date_1, "extra date 1"},
                                                    {&PedigreeRecord::extra_date_2, "extra date 2"}}};
// `optional` marks the dates that are checked only when the database has optional_group_dates set.
struct GroupDateField {
  std::string GroupRecord::*field;
  const char* what;
  bool optional;
};
constexpr std::array<GroupDateField, 6> kGroupDates = {{{&GroupRecord::date_ld, "LD date", false},
                                                        {&GroupRecord::date_cd, "CD date", false},
                                                        {&GroupRecord::date_ud, "UD date", false},
                                                        {&GroupRecord::date_pd, "PD date", true},
                                                        {&GroupRecord::date_ed, "ED date", true},
                                                        {&GroupRecord::date_sd, "SD date", true}}};

// The parts of the database the rules look at, by record kind.
class View {
 public:
  // The view keeps a reference, not a copy. The database must outlive it, and changes made by
  // repair_database show through it at once.
  explicit View(const CheckedDatabase& db) : db_(db) {}

  // The person file is always in use; the group and address files depend on the file option read
  // from the info file. A text record counts as in use even when there is no text file, and then
  // no such record is held.
  bool in_use(RecordKind k) const {
    if (k == RecordKind::kGroup) return db_.group_file;
    if (k == RecordKind::kAddress) return db_.address_file;
    return true;
  }
  // Text records have no count line, so their count here is 0 and present() is false for them.
  int count(RecordKind k) const {
    switch (k) {
      case RecordKind::kPedigree:
        return db_.counts.person_count;
      case RecordKind::kGroup:
        return db_.counts.group_count;
      case RecordKind::kAddress:
        return db_.counts.address_count;
      default:
        return 0;
    }
  }
  int held(RecordKind k) const {
    switch (k) {
      case RecordKind::kPedigree:
        return static_cast<int>(db_.persons.size());
      case RecordKind::kGroup:
        return static_cast<int>(db_.groups.size());
      case RecordKind::kAddress:
        return static_cast<int>(db_.addresses.size());
      case RecordKind::kText:
        return static_cast<int>(db_.text_person_links.size());
      default:
        return 0;
    }
  }
  // The records checked: those within the count that the file holds.
  int checked(RecordKind k) const { return std::min(count(k), held(k)); }
  // Whether the file holds record n with data, within the count or past it.
  bool holds_data(RecordKind k, int n) const {
    // Link values come here as they stand in the files and may be 0, negative or too large. This
    // test keeps the accessors below inside their vectors.
    if (n < 1 || n > held(k)) return false;
    switch (k) {
      case RecordKind::kPedigree:
        return !person(n).is_empty();
      case RecordKind::kGroup:
        return !group(n).is_empty();
      case RecordKind::kAddress:
        return !address(n).is_empty();
      default:
        return false;
    }
  }
  // Whether record n is there with data within the count.
  bool present(RecordKind k, int n) const { return n <= checked(k) && holds_data(k, n); }
  // Record numbers start at 1 and the vectors at 0. The three accessors do not test n: it must be
  // from 1 to held(), which present() or holds_data() has to settle first.
  const PedigreeRecord& person(int n) const { return db_.persons[static_cast<std::size_t>(n - 1)]; }
  const GroupRecord& group(int n) const { return db_.groups[static_cast<std::size_t>(n - 1)]; }
  const AddressLinks& address(int n) const { return db_.addresses[static_cast<std::size_t>(n - 1)]; }
  const CheckedDatabase& db() const { return db_; }

  // Whether a sex code is that of a father ("M") or a mother ("F"): that
  // code or the database's default sex code.
  bool sex_fits(const PedigreeRecord& p, char wanted) const {
    // An empty sex code counts as a blank. read_for_check stores a blank for an empty default as
    // well, so the two then match.
    const char sex = p.sex.empty() ? ' ' : p.sex[0];
    return sex == wanted || sex == db_.default_sex[0];
  }

 private:
  const CheckedDatabase& db_;
};

// Each rule method appends its findings to out_ and leaves the database alone. run() moves the
// list out at the end, so a Checker serves for one run.
class Checker {
 public:
  explicit Checker(const CheckedDatabase& db) : v_(db) {}

  std::vector<CheckFinding> run() {
    info();
    persons();
    groups();
    addresses();
    texts();
    // A rule may find a problem in the record a link points to: the lines
    // go by kind and record number all the same.
    std::stable_sort(out_.begin(), out_.end(), [](const CheckFinding& a, const CheckFinding& b) {
      // The kinds sort in the order in which RecordKind declares them. Because the sort is stable,
      // findings for the same record keep the order in which the rules made them.
      return a.kind != b.kind ? a.kind < b.kind : a.record < b.record;
    });
    // out_ is a member, so without std::move the whole list would be copied.
    return std::move(out_);
  }

 private:
  void add(RecordKind k, int n, const std::string& text) { out_.push_back({k, n, at(k, n) + ": " + text + "."}); }

  // A link of record n (of kind `from`) to `target`: true when it points to
  // a record there; a finding when it points nowhere. 0 is no link.
  bool link(RecordKind from, int n, const std::string& what, int value, RecordKind target) {
    // True also tells the caller that record `value` may be read through View. False covers both
    // no link and a bad link. A link into a file the database does not use is passed over without
    // a finding.
    if (value == 0 || !v_.in_use(target)) return false;
    const std::string l = what + " link " + std::to_string(value);
    if (value < 0) {
      add(from, n, l + " is not a record number");
      return false;
    }
    // This comes before the test for a missing record because present() looks at the count too.
    // With a count of 50, link 60 is reported as past the count, whether or not the file holds a
    // record 60.
    if (value > v_.count(target)) {
      add(from, n, l + " is past the count " + std::to_string(v_.count(target)));
      return false;
    }
    if (!v_.present(target, value)) {
      add(from, n, l + " points to a missing record");
      return false;
    }
    return true;
  }

  void info() {
    const CheckedDatabase& db = v_.db();
    static constexpr RecordKind kinds[] = {RecordKind::kPedigree, RecordKind::kGroup, RecordKind::kAddress};
    static constexpr const char* exts[] = {".PED", ".GRP", ".ADR"};
    for (int i = 0; i < 3; ++i) {
      const RecordKind k = kinds[i];
      if (!v_.in_use(k)) continue;
      // The three count lines follow each other in the info file, so i picks the line, the record
      // kind, the extension and the count together. The arrays must keep the same order.
      const int line = static_cast<int>(InfoLine::person_count) + i;
      const CountValue& c = db.count_lines[i];
      // For a count out of range read_for_check has put the number of held records in its place,
      // and that is the number the message gives as checked. The count then cannot be past the
      // held records, so one finding per line is enough.
      if (!c.in_range)
        add(RecordKind::kInfo, line,
            "the count " +
                (reads_as_number(db.count_texts[i]) ? std::to_string(c.value)
                                                    : "\"" + shown(trimmed(db.count_texts[i])) + "\"") +
                " is not a record count (0 to 32767); " + std::to_string(v_.count(k)) + " records are checked");
      else if (v_.count(k) > v_.held(k))
        add(RecordKind::kInfo, line,
            "the count " + std::to_string(v_.count(k)) + " is past the " + std::to_string(v_.held(k)) + " records of " +
                db.name + exts[i]);
    }
    if (!is_date_format(db.date_format))
      add(RecordKind::kInfo, static_cast<int>(InfoLine::info_date_format),
          "no date format 1 to 4 is in force; the dates are not checked");
  }

  // The records past the count that hold data, each run of them on one
  // line; empty records there (a file padded with fill) are no problem.
  void past_count(RecordKind k) {
    if (!v_.in_use(k)) return;
    const int count = v_.count(k), held = v_.held(k);
    for (int n = count + 1; n <= held; ++n) {
      if (!v_.holds_data(k, n)) continue;
      // With a count of 10 and data in records 11, 12 and 14, this gives one line for 11 to 12 and
      // another for 14. Setting n to `last` at the end keeps the run from being reported again.
      int last = n;
      while (last < held && v_.holds_data(k, last + 1)) ++last;
      if (last == n)
        add(k, n, "record past the count " + std::to_string(count));
      else
        out_.push_back({k, n,
                        at(k, n) + " to " + std::to_string(last) + ": records past the count " +
                            std::to_string(count) + "."});
      n = last;
    }
  }

  // The incomplete record a file cut short ends with.
  void tail(RecordKind k, int file, const char* ext, std::size_t length) {
    // `file` is the index used in read_for_check: 0 for .PED, 1 for .GRP, 2 for .ADR and 3 for
    // .TXT. A tail with record 0 means that the file ends on a whole record.
    const CheckedDatabase::Tail& t = v_.db().tails[file];
    if (t.record == 0 || !v_.in_use(k)) return;
    add(k, t.record,
        "incomplete record at the end of " + v_.db().name + ext + " (" + std::to_string(t.bytes) + " of " +
            std::to_string(length) + " bytes)");
  }

  void empty_record(RecordKind k, int n) { add(k, n, "empty record within the count " + std::to_string(v_.count(k))); }

  void date(RecordKind k, int n, const char* what, const std::string& value) {
    const std::string& code = v_.db().date_format;
    // Without a known format nothing can be judged; info() has then reported that once, in place
    // of a finding for each date.
    if (!is_date_format(code) || date_valid_in_format(value, code)) return;
    add(k, n,
        std::string(what) + " \"" + shown(value) + "\" is not a date of format " + code + " (" +
            trimmed_right(date_format_name(code)) + ")");
  }

  void persons() {
    const RecordKind P = RecordKind::kPedigree;
    for (int n = 1; n <= v_.checked(P); ++n) {
      const PedigreeRecord& r = v_.person(n);
      if (r.is_empty()) {
        empty_record(P, n);
        continue;
      }
      for (const PersonLink& l : kPersonLinks) {
        const int value = r.*(l.field);
        // Only links into the person file can name the person itself; a group or address record
        // may well have the same number n. Skipping the rest keeps a record from being compared
        // with itself as its own parent or spouse.
        if (l.target == P && value == n) {
          add(P, n, std::string(l.what) + " link " + std::to_string(n) + " names the person itself");
          continue;
        }
        if (!link(P, n, l.what, value, l.target)) continue;
        if (l.field == &PedigreeRecord::father && !v_.sex_fits(v_.person(value), 'M'))
          add(P, n, "father " + std::to_string(value) + " has sex \"" + shown(v_.person(value).sex) + "\", not \"M\"");
        if (l.field == &PedigreeRecord::mother && !v_.sex_fits(v_.person(value), 'F'))
          add(P, n, "mother " + std::to_string(value) + " has sex \"" + shown(v_.person(value).sex) + "\", not \"F\"");
        if (l.field == &PedigreeRecord::group_record) {
          // link() was true, so the group exists. An owner that differs is reported under the
          // group: if persons 5 and 9 both point to group 3 and its owner is 5, person 9 leads to
          // the finding "Group 3: owner link 5 differs from Pedigree 9, which points to it."
          const GroupRecord& g = v_.group(value);
          if (!g.is_family_group())
            add(P, n,
                "group link " + std::to_string(value) + " points to a text data record (type \"" +
                    shown(std::string(1, g.record_id)) + "\")");
          else if (g.group_link(GroupRecord::kOwnerLink) != n)
            add(RecordKind::kGroup, value,
                "owner link " + std::to_string(g.group_link(GroupRecord::kOwnerLink)) + " differs from Pedigree " +
                    std::to_string(n) + ", which points to it");
        }
        // As with the group's owner, the finding goes to the address record, where the differing
        // link stands.
        if (l.field == &PedigreeRecord::address_record && v_.address(value).person_record != n)
          add(RecordKind::kAddress, value,
              "person link " + std::to_string(v_.address(value).person_record) + " differs from Pedigree " +
                  std::to_string(n) + ", which points to it");
        // The spouse links are picked by leaving out father and mother. Another link into the
        // person file added to kPersonLinks would therefore be treated as a spouse here.
        if (l.target == P && l.field != &PedigreeRecord::father && l.field != &PedigreeRecord::mother) {
          const PedigreeRecord& s = v_.person(value);
          // The slot does not matter: spouse 1 of one person may be answered by spouse 3 of the
          // other.
          const bool mutual =
              std::any_of(kSpouseFields.begin(), kSpouseFields.end(), [&](auto f) { return s.*f == n; });
          if (!mutual)
            add(P, n, "spouse " + std::to_string(value) + " does not name " + std::to_string(n) + " as a spouse");
        }
      }
      child_listed(n, r);
      for (const DateField& d : kPersonDates) date(P, n, d.what, r.*(d.field));
    }
    past_count(P);
    tail(P, 0, ".PED", kPedigreeRecordLength);
  }

  // The child in the group record of each parent that takes it (the family
  // link rule: link 1 is the other parent, or 0).
  void child_listed(int n, const PedigreeRecord& r) {
    if (!v_.in_use(RecordKind::kGroup)) return;
    // Each parent is paired with the other one. For child 7 with father 2 and mother 3, the group
    // of person 2 is looked at with 3 as the other parent, then the group of person 3 with 2.
    const int parents[2][2] = {{r.father, r.mother}, {r.mother, r.father}};
    for (int i = 0; i < 2; ++i) {
      const int parent = parents[i][0], other = parents[i][1];
      // present() is false for 0 and negative numbers, so an unknown parent is skipped here, and
      // so is a parent without a group two lines below.
      if (parent == n || !v_.present(RecordKind::kPedigree, parent)) continue;
      const int g = v_.person(parent).group_record;
      if (!v_.present(RecordKind::kGroup, g) || !v_.group(g).is_family_group()) continue;
      const GroupRecord& grp = v_.group(g);
      // A group that does not take children by this other parent is not expected to list the
      // child.
      if (!group_takes_child(grp, other)) continue;
      bool listed = false;
      for (int slot = 1; slot <= GroupRecord::kChildSlots; ++slot) listed = listed || grp.child(slot) == n;
      if (!listed)
        add(RecordKind::kPedigree, n,
            "not listed as a child in Group " + std::to_string(g) + " of its " + (i == 0 ? "father " : "mother ") +
                std::to_string(parent));
    }
  }

  void groups() {
    const RecordKind G = RecordKind::kGroup;
    if (!v_.in_use(G)) return;
    for (int n = 1; n <= v_.checked(G); ++n) {
      const GroupRecord& g = v_.group(n);
      if (g.is_empty()) {
        empty_record(G, n);
        continue;
      }
      // The links and dates of the text data records ("P", "C") are their
      // own programs' business.
      if (!g.is_family_group()) continue;
      // A negative owner or spouse gets its own finding from link() in the loop below; for judging
      // the children it counts as not entered.
      const int owner = positive(g.group_link(GroupRecord::kOwnerLink));
      const int spouse = positive(g.group_link(GroupRecord::kSpouseLink));
      for (const GroupLink& l : group_links_checked()) {
        const int value = g.group_link(l.number);
        // Only a child link that holds goes on past the next test, which is what makes the reading
        // of the child's person record valid.
        if (!link(G, n, l.what, value, l.target)) continue;
        if (l.number < GroupRecord::kFirstChildLink ||
            l.number >= GroupRecord::kFirstChildLink + GroupRecord::kChildSlots)
          continue;
        // A listed child belongs to the couple when each parent it names is
        // one of the two partners. A link of 0 names no one, and a partner
        // not entered (0) may be any other parent: the family-link rule lets
        // such a group take the owner's child by anyone (group_takes_child).
        const PedigreeRecord& c = v_.person(value);
        int others = 0;
        for (const int p : {static_cast<int>(c.father), static_cast<int>(c.mother)})
          if (p != 0 && p != owner && p != spouse) ++others;
        // With owner 5 and no spouse, a child of father 5 and mother 9 has one stranger and one is
        // allowed, so it passes. With spouse 6 none is allowed and the child is reported.
        if (others <= (owner == 0) + (spouse == 0)) continue;
        // At least one partner is known here: with both at 0, two strangers are allowed, and a
        // child cannot name more than two. The text therefore is not empty.
        std::string couple = owner ? "the owner " + std::to_string(owner) : "";
        if (spouse) couple += (owner ? " and spouse " : "the spouse ") + std::to_string(spouse);
        add(G, n,
            "child " + std::to_string(value) + " names father " + std::to_string(c.father) + " and mother " +
                std::to_string(c.mother) + ", not " + couple);
      }
      for (const GroupDateField& d : kGroupDates) {
        if (d.optional && !v_.db().optional_group_dates) continue;
        if (d.field == &GroupRecord::date_pd && date_pd_kept_as_text(g.date_pd)) continue;
        date(G, n, d.what, g.*(d.field));
      }
    }
    past_count(G);
    tail(G, 1, ".GRP", kGroupRecordLength);
  }

  void addresses() {
    const RecordKind A = RecordKind::kAddress;
    if (!v_.in_use(A)) return;
    for (int n = 1; n <= v_.checked(A); ++n) {
      const AddressLinks& a = v_.address(n);
      if (a.is_empty()) {
        empty_record(A, n);
        continue;
      }
      // The result is not needed: whether the person and the address agree is judged in persons(),
      // from the person's side.
      link(A, n, "person", a.person_record, RecordKind::kPedigree);
      // The order of the two tests matters, as v_.group() may be read only after link() has
      // returned true.
      if (link(A, n, "group", a.group_record, RecordKind::kGroup) && !v_.group(a.group_record).is_family_group())
        add(A, n,
            "group link " + std::to_string(a.group_record) + " points to a text data record (type \"" +
                shown(std::string(1, v_.group(a.group_record).record_id)) + "\")");
    }
    past_count(A);
    tail(A, 2, ".ADR", kAddressRecordLength);
  }

  void texts() {
    const auto& refs = v_.db().text_person_links;
    // The record number is the index plus 1, because read_for_check stores these links without
    // gaps from record 1 on.
    for (std::size_t i = 0; i < refs.size(); ++i)
      link(RecordKind::kText, static_cast<int>(i + 1), "person", refs[i], RecordKind::kPedigree);
    if (v_.db().text_file) tail(RecordKind::kText, 3, ".TXT", kTextRecordLength);
  }

  View v_;
  std::vector<CheckFinding> out_;
};

}  // namespace

bool date_valid_in_format(std::string_view date, std::string_view code) {
  std::string d(date.substr(0, std::min<std::size_t>(date.size(), kDateWidth)));
  d.resize(kDateWidth, ' ');
  // A blank date is valid whatever the code, even an unknown one, because this comes before the
  // code is looked at.
  if (d == std::string(kDateWidth, ' ')) return true;
  std::string day, month, letters, year;
  // Formats 1 and 2 take their separator or a blank (the GEDCOM import
  // writes blanks with the blank fill style).
  const auto separators = [&](char sep) { return (d[2] == sep || d[2] == ' ') && (d[5] == sep || d[5] == ' '); };
  // Unlike split_date, this function insists on separators and trailing blanks: "01.02.1990" is
  // refused in format 1.
  if (code == "1") {
    if (!separators('-')) return false;
    month = d.substr(0, 2), day = d.substr(3, 2), year = d.substr(6, 4);
  } else if (code == "2") {
    if (!separators('/')) return false;
    day = d.substr(0, 2), month = d.substr(3, 2), year = d.substr(6, 4);
  } else if (code == "3") {
    if (d[9] != ' ') return false;
    day = d.substr(0, 2), letters = d.substr(2, 3), year = d.substr(5, 4);
  } else if (code == "4") {
    if (d[8] != ' ' || d[9] != ' ') return false;
    year = d.substr(0, 4), month = d.substr(4, 2), day = d.substr(6, 2);
  } else {
    return false;
  }
  // m stays 0 while the month is a placeholder, and the day is then held to 31 only.
  int m = 0;
  if (code == "3") {
    if (const auto no = month_number(letters))
      m = number_of(*no);
    else if (!is_month_letters_placeholder(letters))
      return false;
  } else if (is_digits(month)) {
    m = number_of(month);
    if (m < 1 || m > 12) return false;
  } else if (!is_month_no_placeholder(month)) {
    return false;
  }
  // The year is four digits or a whole placeholder; a half-known year such as "199." is neither
  // and is refused.
  const bool year_known = is_digits(year);
  if (!year_known && !is_year_placeholder(year)) return false;
  if (is_digits(day)) {
    const int dd = number_of(day);
    if (dd < 1 || dd > 31) return false;
    // In format 1, "04-31-1990" fails since April has 30 days, "..-31-1990" passes because the
    // month is unknown, and "02-29-...." passes because the year is.
    if (m != 0 && dd > days_in_month(m, year_known ? number_of(year) : 0, year_known)) return false;
  } else if (!is_day_placeholder(day)) {
    return false;
  }
  return true;
}

// The info file is read first, because its file option and count lines decide which files are
// opened next and how their records are judged. A run-time error while one of the files is read
// ends the function with a CheckError naming that file.
CheckedDatabase read_for_check(Runtime& rt, std::string_view info_name, const ProgramDefaults& defaults) {
  CheckedDatabase db;
  const std::string info(info_name);
  // "C:\DATA\SMITH.INF" is cut into the prefix "C:\DATA\" and the name "SMITH"; "A:SMITH.INF"
  // gives the prefix "A:". Without either character the prefix is empty. Only the name is turned
  // to upper case.
  const auto cut = info.find_last_of("\\:");
  const std::string prefix = cut == std::string::npos ? std::string() : info.substr(0, cut + 1);
  const std::string file = cut == std::string::npos ? info : info.substr(cut + 1);
  db.name = file.substr(0, file.find('.'));
  for (char& c : db.name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::vector<std::string> lines;
  on_file(info, [&] { lines = rt.read_text_file(info); });
  // The settings below are fetched by line number, so a file with too few lines is refused before
  // that.
  if (lines.size() < static_cast<std::size_t>(kInfoLineCount)) throw CheckError(info + ": not readable");
  db.date_format =
      info_or_default(lines, InfoLine::info_date_format, InfoLine::info_date_format_set, defaults.date_format);
  const int option = parse_file_option(
      info_or_default(lines, InfoLine::info_file_option, InfoLine::info_file_option_set, defaults.file_option));
  db.group_file = has_group_file(option);
  db.address_file = has_address_file(option);
  const std::string& sex = info_line(lines, InfoLine::info_default_sex);
  // Never left empty, because View::sex_fits reads its first character.
  db.default_sex = sex.empty() ? " " : sex.substr(0, 1);
  db.optional_group_dates = optional_group_dates(info_line(lines, InfoLine::info_extra_usage));
  for (int i = 0; i < 3; ++i) {
    // The raw text is kept beside the parsed value so that info() can quote a line that is no
    // number.
    db.count_texts[i] = info_line(lines, static_cast<int>(InfoLine::person_count) + i);
    db.count_lines[i] = parse_count(db.count_texts[i]);
    // The programs read such a line as 0; the check holds the links to the
    // records the file holds instead, as for a count out of range.
    if (!reads_as_number(db.count_texts[i])) db.count_lines[i].in_range = false;
  }

  const DatabaseFileNames names = database_file_names("", prefix, db.name);
  rt.close_file(kPedigreeFileNo);
  rt.close_file(kGroupFileNo);
  rt.close_file(kAddressFileNo);
  rt.close_file(kTextFileNo);
  // The whole records a file holds (a record of fill only as an empty one),
  // and the incomplete record it may end with.
  const auto tail_of = [&](int fileno, std::size_t length) {
    // With records of 500 bytes, a file of 1050 bytes has two whole records and 50 bytes over: the
    // tail is record 3 with 50 bytes. A file that divides evenly gives the empty tail.
    const long bytes = rt.file_length(fileno);
    const long whole = bytes / static_cast<long>(length), part = bytes % static_cast<long>(length);
    return part == 0 ? CheckedDatabase::Tail{} : CheckedDatabase::Tail{static_cast<int>(whole + 1), part};
  };
  const auto read_all = [&](const std::string& name, auto open, int fileno, std::size_t length, auto& records,
                            int which, auto parse) {
    // A database without records of a kind yet may have no file for them.
    const CountValue& count = db.count_lines[which];
    // A missing file is accepted only for a good count of 0. With another count the open goes
    // ahead, and a run-time error from it names the file.
    if (count.in_range && count.value == 0 && !rt.exists(name)) return;
    on_file(name, [&] {
      open(rt, name, fileno);
      // Records past kMaxRecordCount are not read, so neither the check nor the repair sees them.
      const long held = std::min<long>(whole_records(rt, fileno, static_cast<int>(length)), kMaxRecordCount);
      records.reserve(static_cast<std::size_t>(held));
      for (long n = 1; n <= held; ++n) {
        const std::string bytes = rt.get_record(fileno, n);
        // A record of fill still takes its place in the list; leaving it out would shift the later
        // records, and index n - 1 would no longer be record n.
        records.push_back(fill_only(bytes) ? decltype(parse(bytes)){} : parse(bytes));
      }
      db.tails[which] = tail_of(fileno, length);
      rt.close_file(fileno);
    });
  };
  read_all(names.pedigree, open_pedigree_file, kPedigreeFileNo, kPedigreeRecordLength, db.persons, 0,
           [](std::string_view b) { return PedigreeRecord::from_bytes(b); });
  if (db.group_file)
    read_all(names.group, open_group_file, kGroupFileNo, kGroupRecordLength, db.groups, 1,
             [](std::string_view b) { return GroupRecord::from_bytes(b); });
  if (db.address_file)
    read_all(names.address, open_address_file, kAddressFileNo, kAddressRecordLength, db.addresses, 2,
             [](std::string_view b) {
               // Only the record id and the two links are kept in memory. write_repairs therefore
               // has to read an address record again before it can write it back.
               const AddressRecord a = AddressRecord::from_bytes(b);
               return AddressLinks{a.record_id, a.person_record, a.group_record};
             });

  // The counts the links are held to.
  const std::size_t held[3] = {db.persons.size(), db.groups.size(), db.addresses.size()};
  int16_t* counts[3] = {&db.counts.person_count, &db.counts.group_count, &db.counts.address_count};
  // A count in range is taken as it stands, even when the file holds fewer records; View::checked
  // then takes the smaller number. A count out of range gives way to the number of records held,
  // so that all of those are checked.
  for (int i = 0; i < 3; ++i)
    *counts[i] =
        static_cast<int16_t>(db.count_lines[i].in_range ? db.count_lines[i].value : static_cast<long long>(held[i]));

  // The text file of the database, when there is one: the person link of
  // each record up to the first empty one (the text file's count).
  const std::string text = prefix + db.name + ".TXT";
  on_file(text, [&] {
    if (!rt.exists(text)) return;
    db.text_file = true;
    rt.open_random(text, kTextFileNo, static_cast<int>(kTextRecordLength));
    const long whole = std::min<long>(whole_records(rt, kTextFileNo, static_cast<int>(kTextRecordLength)),
                                      kMaxRecordCount);
    for (long n = 1; n <= whole; ++n) {
      const std::string bytes = rt.get_record(kTextFileNo, n);
      // Stopping at the first empty record, and not skipping it, keeps index i equal to record i +
      // 1. The tail below comes from the file length and does not depend on where the loop
      // stopped.
      if (bytes.empty() || bytes[0] == '\0') break;
      db.text_person_links.push_back(TextRecord::from_bytes(bytes).pedigree_ref);
    }
    db.tails[3] = tail_of(kTextFileNo, kTextRecordLength);
    rt.close_file(kTextFileNo);
  });
  return db;
}

std::vector<CheckFinding> check_database(const CheckedDatabase& db) { return Checker(db).run(); }

// The order of the steps matters: links to nowhere are zeroed first, which frees spouse and child
// slots that the later steps can fill. Nothing is written to disk here. The vectors keep their
// size throughout, so the references into them stay valid.
RepairResult repair_database(CheckedDatabase& db) {
  RepairResult r;
  const View v(db);
  const auto person = [&](int n) -> PedigreeRecord& { return db.persons[static_cast<std::size_t>(n - 1)]; };
  const auto group = [&](int n) -> GroupRecord& { return db.groups[static_cast<std::size_t>(n - 1)]; };
  // A link past its file's count to no record with data. A link past a
  // count that is too small, to a real record the file holds, is not
  // destroyed: the count may be what is wrong, and the check lists the link
  // for the user to judge.
  const auto beyond = [&](int value, RecordKind target) {
    // With a count of 50 and 60 records held, link 55 stays if record 55 has data and goes if that
    // record is empty; link 70 goes in any case. A negative link, or a link to an empty record
    // within the count, is left for the check to list.
    return v.in_use(target) && value > v.count(target) && !v.holds_data(target, value);
  };

  // ---- links past the counts become 0
  for (int n = 1; n <= v.checked(RecordKind::kPedigree); ++n) {
    PedigreeRecord& p = person(n);
    if (p.is_empty()) continue;
    for (const PersonLink& l : kPersonLinks) {
      if (!beyond(p.*(l.field), l.target)) continue;
      // The line for the report is made before the field is zeroed, because it quotes the old
      // value.
      r.done.push_back(at(RecordKind::kPedigree, n) + ": " + l.what + " link " + std::to_string(p.*(l.field)) +
                       " set to 0.");
      p.*(l.field) = 0;
      r.persons.insert(n);
    }
  }
  for (int n = 1; n <= v.checked(RecordKind::kGroup); ++n) {
    GroupRecord& g = group(n);
    // Text data records are left out here as they are in the check.
    if (!g.is_family_group()) continue;
    for (const GroupLink& l : group_links_checked()) {
      const bool child = l.number >= GroupRecord::kFirstChildLink &&
                         l.number < GroupRecord::kFirstChildLink + GroupRecord::kChildSlots;
      // Children are left to the loop below, since taking one out moves the others.
      if (child) continue;
      const int value = g.group_link(l.number);
      if (!beyond(value, l.target)) continue;
      g.set_group_link(l.number, 0);
      r.done.push_back(at(RecordKind::kGroup, n) + ": " + l.what + " link " + std::to_string(value) + " set to 0.");
      r.groups.insert(n);
    }
    // A child taken out lets the later children move up, so the list has no
    // gap; the slot is then looked at again.
    for (int slot = 1; slot <= GroupRecord::kChildSlots;) {
      const int value = g.child(slot);
      if (!beyond(value, RecordKind::kPedigree)) {
        ++slot;
        continue;
      }
      // If 99 is to go, the children 4, 99, 7 become 4, 7, 0, and the same slot is tested again,
      // now with 7. Each removal puts a 0 into the last slot and beyond() is false for 0, so the
      // loop ends.
      for (int k = slot; k < GroupRecord::kChildSlots; ++k) g.set_child(k, g.child(k + 1));
      g.set_child(GroupRecord::kChildSlots, 0);
      r.done.push_back(at(RecordKind::kGroup, n) + ": child " + std::to_string(value) + " (past the count " +
                       std::to_string(v.count(RecordKind::kPedigree)) + ") taken out of the child links.");
      r.groups.insert(n);
    }
  }
  if (v.in_use(RecordKind::kAddress))
    for (int n = 1; n <= v.checked(RecordKind::kAddress); ++n) {
      AddressLinks& a = db.addresses[static_cast<std::size_t>(n - 1)];
      if (a.is_empty()) continue;
      const std::pair<int16_t AddressLinks::*, RecordKind> links[] = {
          {&AddressLinks::person_record, RecordKind::kPedigree}, {&AddressLinks::group_record, RecordKind::kGroup}};
      for (const auto& [field, target] : links) {
        if (!beyond(a.*field, target)) continue;
        r.done.push_back(at(RecordKind::kAddress, n) + ": " + (target == RecordKind::kPedigree ? "person" : "group") +
                         " link " + std::to_string(a.*field) + " set to 0.");
        a.*field = 0;
        r.addresses.insert(n);
      }
    }
  // No test for the text file is needed: without one the list is empty.
  for (std::size_t i = 0; i < db.text_person_links.size(); ++i) {
    int16_t& ref = db.text_person_links[i];
    if (!beyond(ref, RecordKind::kPedigree)) continue;
    const int n = static_cast<int>(i + 1);
    r.done.push_back(at(RecordKind::kText, n) + ": person link " + std::to_string(ref) + " set to 0.");
    ref = 0;
    r.texts.insert(n);
  }

  // ---- the other side of a spouse link, where that side is free
  for (int n = 1; n <= v.checked(RecordKind::kPedigree); ++n) {
    if (person(n).is_empty()) continue;
    for (auto f : kSpouseFields) {
      const int s = person(n).*f;
      // A person named as their own spouse, or a spouse record that is missing, offers nothing to
      // link back to and stays as found.
      if (s == n || !v.present(RecordKind::kPedigree, s)) continue;
      PedigreeRecord& other = person(s);
      if (std::any_of(kSpouseFields.begin(), kSpouseFields.end(), [&](auto g) { return other.*g == n; })) continue;
      for (std::size_t k = 0; k < kSpouseFields.size(); ++k) {
        // Only a slot of 0 is filled. If person 5 names 8 and person 8 has the spouses 3, 0, 0,
        // then spouse 2 of person 8 becomes 5, and it is record 8 that is marked for writing. With
        // three spouses already there nothing changes, and the check goes on listing the link.
        if (other.*kSpouseFields[k] != 0) continue;
        other.*kSpouseFields[k] = static_cast<int16_t>(n);
        r.persons.insert(s);
        r.done.push_back(at(RecordKind::kPedigree, s) + ": spouse " + std::to_string(k + 1) + " link set to " +
                         std::to_string(n) + ".");
        break;
      }
    }
  }

  // ---- a child listed nowhere, into its parents' group records
  if (v.in_use(RecordKind::kGroup)) {
    // A child found in one family group, whichever it is, is left alone by this step, even if the
    // other parent's group lacks it; the check still reports that case.
    std::set<int> listed;
    for (int g = 1; g <= v.checked(RecordKind::kGroup); ++g)
      if (group(g).is_family_group())
        for (int slot = 1; slot <= GroupRecord::kChildSlots; ++slot)
          if (group(g).child(slot) > 0) listed.insert(group(g).child(slot));
    for (int n = 1; n <= v.checked(RecordKind::kPedigree); ++n) {
      const PedigreeRecord& c = person(n);
      if (c.is_empty() || listed.count(n)) continue;
      // `listed` is not updated inside the loop, so a child listed nowhere can be entered in the
      // father's group and in the mother's group in the same pass.
      const int parents[2][2] = {{c.father, c.mother}, {c.mother, c.father}};
      for (const auto& pair : parents) {
        const int parent = pair[0], other = positive(pair[1]);
        if (parent == n || !v.present(RecordKind::kPedigree, parent)) continue;
        const int g = person(parent).group_record;
        if (!v.present(RecordKind::kGroup, g) || !group(g).is_family_group()) continue;
        GroupRecord& grp = group(g);
        // This is stricter than the check: the group's spouse must be exactly the other parent.
        // With father 2 and mother 3, a group of person 2 without a spouse is not filled in; it
        // takes only a child whose other parent is unknown.
        if (grp.group_link(GroupRecord::kSpouseLink) != other || !group_takes_child(grp, other)) continue;
        for (int slot = 1; slot <= GroupRecord::kChildSlots; ++slot) {
          // When both parents share one group record, the second turn meets the child entered by
          // the first and stops, so it is not entered twice.
          if (grp.child(slot) == n) break;
          // The first free slot is taken; a full list stays as it is.
          if (grp.child(slot) != 0) continue;
          grp.set_child(slot, static_cast<int16_t>(n));
          r.groups.insert(g);
          r.done.push_back(at(RecordKind::kGroup, g) + ": child " + std::to_string(slot) + " link set to " +
                           std::to_string(n) + ".");
          break;
        }
      }
    }
  }
  return r;
}

// `info_name` must be the one given to read_for_check, as the folder is taken from it again. A
// file without changed records is not opened. An error stops the work with a CheckError naming the
// file, and the files handled before it have already been written.
void write_repairs(Runtime& rt, std::string_view info_name, const CheckedDatabase& db, const RepairResult& r) {
  const std::string info(info_name);
  const auto cut = info.find_last_of("\\:");
  const std::string prefix = cut == std::string::npos ? std::string() : info.substr(0, cut + 1);
  const DatabaseFileNames names = database_file_names("", prefix, db.name);
  if (!r.persons.empty())
    on_file(names.pedigree, [&] {
      rt.close_file(kPedigreeFileNo);
      open_pedigree_file(rt, names.pedigree, kPedigreeFileNo);
      // Person and group records were read whole, so they are written whole from memory; the
      // address and text records below are patched in place.
      for (int n : r.persons) write_person(rt, n, db.persons[static_cast<std::size_t>(n - 1)], kPedigreeFileNo);
      rt.close_file(kPedigreeFileNo);
    });
  if (!r.groups.empty())
    on_file(names.group, [&] {
      rt.close_file(kGroupFileNo);
      open_group_file(rt, names.group, kGroupFileNo);
      for (int n : r.groups) write_group(rt, n, db.groups[static_cast<std::size_t>(n - 1)], kGroupFileNo);
      rt.close_file(kGroupFileNo);
    });
  // Of an address or text record only the two bytes of a link change; the
  // rest is written back as read.
  const auto patch = [&](int fileno, long n, std::initializer_list<std::pair<std::size_t, int16_t>> links) {
    // The record is read afresh because memory holds no more than its links. The file must be open
    // on `fileno`.
    std::string bytes = rt.get_record(fileno, n);
    for (const auto& [offset, value] : links) put_int16(bytes, offset, value);
    rt.put_record(fileno, n, bytes);
  };
  if (!r.addresses.empty())
    on_file(names.address, [&] {
      rt.close_file(kAddressFileNo);
      open_address_file(rt, names.address, kAddressFileNo);
      for (int n : r.addresses) {
        const AddressLinks& a = db.addresses[static_cast<std::size_t>(n - 1)];
        // Both links are written even if only one was repaired; the other has the value that was
        // read.
        patch(kAddressFileNo, n, {{kAddressPersonOffset, a.person_record}, {kAddressGroupOffset, a.group_record}});
      }
      rt.close_file(kAddressFileNo);
    });
  if (!r.texts.empty()) {
    const std::string text = prefix + db.name + ".TXT";
    on_file(text, [&] {
      rt.close_file(kTextFileNo);
      rt.open_random(text, kTextFileNo, static_cast<int>(kTextRecordLength));
      for (int n : r.texts)
        patch(kTextFileNo, n,
              {{TextRecord::kPedigreeRefOffset, db.text_person_links[static_cast<std::size_t>(n - 1)]}});
      rt.close_file(kTextFileNo);
    });
  }
}

std::vector<std::string> check_report(std::string_view db_name, std::string_view today,
                                      const std::vector<CheckFinding>& findings) {
  std::vector<std::string> out{"Database check of " + std::string(db_name) + ", " + std::string(today), ""};
  for (const CheckFinding& f : findings) out.push_back(f.text);
  // The blank line sets the findings off from the closing line. Without findings the one after the
  // heading is enough, and the report is three lines long.
  if (!findings.empty()) out.emplace_back();
  const std::size_t n = findings.size();
  out.push_back(n == 0 ? "No problems found." : std::to_string(n) + (n == 1 ? " problem found." : " problems found."));
  return out;
}

// No check is made here: `left` has to hold the findings of the database after the repair, or the
// closing lines would be wrong.
std::vector<std::string> repair_report(const RepairResult& r, const std::vector<CheckFinding>& left) {
  std::vector<std::string> out{"", "Repaired:"};
  for (const std::string& d : r.done) out.push_back(d);
  out.emplace_back();
  if (left.empty()) {
    out.emplace_back("No problems left.");
    return out;
  }
  out.emplace_back("Left as found:");
  for (const CheckFinding& f : left) out.push_back(f.text);
  out.emplace_back();
  // n is at least 1 here, because an empty list has returned above, so just the singular needs a
  // case of its own.
  const std::size_t n = left.size();
  out.push_back(std::to_string(n) + (n == 1 ? " problem left." : " problems left."));
  return out;
}

}  // namespace gnx
