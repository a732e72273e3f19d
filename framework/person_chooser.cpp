/*
 * Lets the user pick a person by record number or by the beginning of a name. choose reads an
 * entry and parse_person_query sorts it into one of the two kinds: a number goes through checked,
 * a name through find and then the paged list of pick. Both the prompt and the list read keys
 * through the module's shared entry routine, whose last_key and typed_text are overwritten by each
 * enter_text call. A refused entry leads back to the question, and Esc at the prompt returns
 * nothing.
 */
#include "framework/person_chooser.h"

#include <algorithm>

#include "framework/numbers.h"

namespace gnx {

namespace {

constexpr int kPgUp = 73;
constexpr int kPgDn = 81;
constexpr int kMaxRecord = 32767;

// Strips blanks and dots at both ends, and NUL characters at the back only; those inside the text
// stay.
std::string without_fill(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && (s[e - 1] == ' ' || s[e - 1] == '.' || s[e - 1] == '\0')) --e;
  std::size_t b = 0;
  while (b < e && (s[b] == ' ' || s[b] == '.')) ++b;
  return std::string(s.substr(b, e - b));
}

std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

// The prefix must already be in upper case, as parse_person_query leaves it; only the field is
// converted here. An empty prefix matches any field.
bool starts_with_ci(std::string_view field, std::string_view prefix) {
  const std::string f = upper(without_fill(field));
  return f.compare(0, prefix.size(), prefix) == 0 && f.size() >= prefix.size();
}

std::string date_or_blank(std::string_view d) {
  // A date field without a single digit counts as no date and becomes ten blanks, which keeps the
  // columns of the list in line.
  const bool digit = std::any_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
  std::string out = digit ? std::string(d.substr(0, 10)) : std::string();
  out.resize(10, ' ');
  return out;
}

}  // namespace

std::optional<PersonQuery> parse_person_query(std::string_view text) {
  const std::string t = without_fill(text);
  if (t.empty()) return std::nullopt;
  PersonQuery q;
  // Only an entry made wholly of digits is a number; "12a" is searched as a surname. The 999999
  // for long entries lies above kMaxRecord, so checked refuses it as too high.
  if (std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    // Long digit strings stay above the range rather than wrapping.
    q.number = t.size() > 6 ? 999999 : std::stoi(t);
    return q;
  }
  const std::size_t comma = t.find(',');
  // "smith, jo" gives SMITH and JO. Without a comma the whole text is the surname, and ",jo"
  // leaves the surname empty, so that any surname matches.
  q.surname = upper(without_fill(t.substr(0, comma)));
  if (comma != std::string::npos) q.given = upper(without_fill(t.substr(comma + 1)));
  if (q.surname.empty() && q.given.empty()) return std::nullopt;
  return q;
}

bool person_matches(const PedigreeRecord& p, const PersonQuery& q) {
  // Empty records are dropped here, so find needs no test of its own.
  if (p.is_empty() || q.by_number()) return false;
  return starts_with_ci(p.surname, q.surname) && starts_with_ci(p.given_name, q.given);
}

std::string person_list_name(const PedigreeRecord& p) {
  std::string given = without_fill(p.given_name);
  const std::string middle = without_fill(p.middle_name);
  if (!middle.empty()) given += (given.empty() ? "" : " ") + middle;
  std::string name = upper(without_fill(p.surname));
  if (!given.empty()) name += (name.empty() ? "" : ", ") + given;
  return name;
}

std::string person_list_row(int number, const PedigreeRecord& p) {
  std::string no = std::to_string(number);
  // The number is right-aligned in 6 columns and the name starts in column 9. The heading in pick
  // is spaced for these widths, so change both together.
  std::string row = std::string(6 - std::min<std::size_t>(no.size(), 6), ' ') + no + "  ";
  std::string name = person_list_name(p).substr(0, 38);
  name.resize(38, ' ');
  row += name + " " + date_or_blank(p.birth_date) + "  " + date_or_blank(p.death_date);
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

PersonChooser::PersonChooser(Module& module, int person_count, Reader read)
    : m_(module), count_(std::clamp(person_count, 0, kMaxRecord)), read_(std::move(read)) {}

std::vector<int> PersonChooser::find(const PersonQuery& q) const {
  std::vector<int> out;
  // Reads the records one by one from 1, so the matches come out in rising record number.
  for (int n = 1; n <= count_; ++n)
    if (person_matches(read_(n), q)) out.push_back(n);
  return out;
}

void PersonChooser::message(const std::string& text) {
  Runtime& rt = m_.rt;
  rt.beep();
  rt.print_line();
  rt.print_line(text);
}

std::optional<int> PersonChooser::checked(int n) {
  // The range is tested before the read, so read_ is called here only with 1 to count_. Each
  // refusal shows its message and returns nothing, upon which choose asks again.
  if (n < 1) {
    message(m_.record_texts.zero_negative);
  } else if (n > count_) {
    message(m_.record_texts.too_high + num_print(count_));
  } else if (read_(n).is_empty()) {
    message("***** PED record" + num_print(n) + "not found, check your record pointers");
  } else {
    return n;
  }
  return std::nullopt;
}

std::optional<int> PersonChooser::choose(std::string_view prompt) {
  Runtime& rt = m_.rt;
  for (;;) {
    if (rt.cursor_row() >= 24) rt.clear_screen();
    rt.print_text(prompt);
    m_.enter_text(30);
    rt.print_line();
    // Esc must be tested before the text is parsed, or whatever was typed before it would be taken
    // as an answer.
    if (m_.entry.last_key == "\x1b") return std::nullopt;
    const std::optional<PersonQuery> q = parse_person_query(m_.entry.typed_text);
    if (!q) {
      rt.beep();
      continue;
    }
    if (q->by_number()) {
      if (const std::optional<int> n = checked(q->number)) return n;
      continue;
    }
    const std::vector<int> matches = find(*q);
    if (matches.empty()) {
      message("***** No person found by the name " + without_fill(m_.entry.typed_text));
      continue;
    }
    // without_fill makes a copy that lives until pick returns. pick shows this text on each
    // redraw, while its own enter_text calls replace typed_text. Esc in the list only leads back
    // to the prompt.
    const std::optional<int> n = pick(matches, without_fill(m_.entry.typed_text));
    rt.clear_screen();
    if (n) return n;
  }
}

std::optional<int> PersonChooser::pick(const std::vector<int>& matches, std::string_view query_text) {
  Runtime& rt = m_.rt;
  // Rounds up so that a part-filled last page counts. choose calls this only with at least one
  // match, so there is at least one page.
  const int pages = (static_cast<int>(matches.size()) + kRowsPerPage - 1) / kRowsPerPage;
  int page = 0;
  std::string note;
  // PgUp and PgDn end the entry; any other extended key is refused.
  m_.entry.extended_key_handler = [](const Key& k) { return scan_code(k) == kPgUp || scan_code(k) == kPgDn; };
  // Removes the handler on each way out of this method, so that the page keys do not end later
  // entries elsewhere.
  struct Restore {
    EntryRoutine& e;
    ~Restore() { e.extended_key_handler = nullptr; }
  } restore{m_.entry};
  for (;;) {
    rt.clear_screen();
    rt.locate(1, 1);
    rt.print_text(
        ("Persons found for " + std::string(query_text) + ":" + num_print(static_cast<double>(matches.size())))
            .substr(0, 79));
    rt.locate(2, 1);
    rt.print_text("Record  Name                                   Born        Died");
    const std::size_t first = static_cast<std::size_t>(page * kRowsPerPage);
    for (std::size_t i = first; i < matches.size() && i < first + kRowsPerPage; ++i) {
      // The list begins on row 4, so a kRowsPerPage above 18 would run into the page line on row
      // 22.
      rt.locate(3 + static_cast<int>(i - first) + 1, 1);
      rt.print_text(person_list_row(matches[i], read_(matches[i])).substr(0, 79));
    }
    rt.locate(22, 1);
    rt.print_text("Page" + num_print(page + 1) + "of" + num_print(pages) + "   <PgUp>/<PgDn> to turn the page");
    if (!note.empty()) {
      rt.locate(23, 1);
      rt.print_text(note);
      note.clear();
    }
    rt.locate(24, 1);
    rt.print_text("Type the record number of the person (or <Esc>)  ");
    m_.enter_text(6);
    const Key k = m_.entry.last_key;
    if (k == "\x1b") return std::nullopt;
    // The page keys are looked at before the typed text, so digits typed ahead of them are
    // dropped.
    if (scan_code(k) == kPgDn) {
      if (page + 1 < pages)
        ++page;
      else
        rt.beep();
      continue;
    }
    if (scan_code(k) == kPgUp) {
      if (page > 0)
        --page;
      else
        rt.beep();
      continue;
    }
    const std::optional<PersonQuery> q = parse_person_query(m_.entry.typed_text);
    // A number from any page of the matches is accepted, not just from the page on screen; other
    // existing records are refused.
    if (q && q->by_number() && std::find(matches.begin(), matches.end(), q->number) != matches.end()) return q->number;
    rt.beep();
    // Kept for the next pass, because the loop clears the screen first; it is then shown once on
    // row 23.
    note = "***** Type one of the record numbers listed";
  }
}

}  // namespace gnx
