/*
 * Turns the individuals of a parsed GEDCOM document into database records, one bundle of pedigree,
 * group, address and text records per person, and hands each bundle to the caller's write
 * function. Record numbers follow the order of the INDI records, so links to persons not yet
 * reached can be filled in ahead of time. For each person the lines that fit a field are stored
 * and noted as handled; what is left, or was cut or only partly understood, is written out as
 * labelled text lines. Cuts, transliterations, broken pointers and limits are logged as changes.
 * The person's bundle and the parsed records are reused from one person to the next, so references
 * to them are short-lived.
 */
#include "gedcom/import.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "dbfiles/info_file.h"
#include "framework/dates.h"
#include "gedcom/export.h"
#include "gedcom/gedcom_dates.h"

namespace gnx::gedcom {

namespace {

using P = PedigreeRecord;
using G = GroupRecord;
using A = AddressRecord;

struct Label {
  const char* tag;
  const char* text;
};
// Searched from the top by label_of, first match wins; several tags may share a text, as NOTE and
// SNOTE do. A tag that is not in the table is shown to the reader as it stands, so a missing entry
// loses nothing.
constexpr Label kLabels[] = {
    {"BIRT", "Birth"},
    {"CHR", "Christening"},
    {"DEAT", "Death"},
    {"BURI", "Burial"},
    {"CREM", "Cremation"},
    {"ADOP", "Adoption"},
    {"BAPM", "Baptism"},
    {"BARM", "Bar mitzvah"},
    {"BASM", "Bas mitzvah"},
    {"BLES", "Blessing"},
    {"CHRA", "Adult christening"},
    {"CONF", "Confirmation"},
    {"FCOM", "First communion"},
    {"ORDN", "Ordination"},
    {"NATU", "Naturalization"},
    {"EMIG", "Emigration"},
    {"IMMI", "Immigration"},
    {"CENS", "Census"},
    {"PROB", "Probate"},
    {"WILL", "Will"},
    {"GRAD", "Graduation"},
    {"RETI", "Retirement"},
    {"EVEN", "Event"},
    {"CAST", "Caste"},
    {"DSCR", "Description"},
    {"EDUC", "Education"},
    {"IDNO", "Id number"},
    {"NATI", "Nationality"},
    {"NCHI", "Children"},
    {"NMR", "Marriages"},
    {"OCCU", "Occupation"},
    {"PROP", "Property"},
    {"RELI", "Religion"},
    {"RESI", "Residence"},
    {"SSN", "Social security number"},
    {"TITL", "Title"},
    {"FACT", "Fact"},
    {"MARR", "Marriage"},
    {"DIV", "Divorce"},
    {"DIVF", "Divorce filed"},
    {"ENGA", "Engagement"},
    {"MARB", "Marriage banns"},
    {"MARC", "Marriage contract"},
    {"MARL", "Marriage licence"},
    {"MARS", "Marriage settlement"},
    {"ANUL", "Annulment"},
    {"DATE", "Date"},
    {"PLAC", "Place"},
    {"NOTE", "Note"},
    {"SNOTE", "Note"},
    {"SOUR", "Source"},
    {"PAGE", "Page"},
    {"AGE", "Age"},
    {"TYPE", "Type"},
    {"CAUS", "Cause"},
    {"ADDR", "Address"},
    {"PHON", "Phone"},
    {"EMAIL", "Email"},
    {"WWW", "Web"},
    {"FAX", "Fax"},
    {"NAME", "Name"},
    {"NICK", "Nickname"},
    {"NPFX", "Name prefix"},
    {"NSFX", "Name suffix"},
    {"GIVN", "Given names"},
    {"SURN", "Surname"},
    {"SPFX", "Surname prefix"},
    {"REFN", "Reference"},
    {"TEMP", "Temple"},
    {"STAT", "Status"},
    {"FAMC", "Parents"},
    {"FAMS", "Family"},
    {"BAPL", "LDS baptism"},
    {"ENDL", "LDS endowment"},
    {"SLGC", "LDS sealing to parents"},
    {"SLGS", "LDS sealing to spouse"},
    {"CONL", "LDS confirmation"},
    {"INIL", "LDS initiatory"},
    {"OBJE", "Media"},
    {"FILE", "File"},
    {"FORM", "Form"},
    {"ASSO", "Associate"},
    {"RELA", "Relation"},
    {"ALIA", "Alias"},
    {"QUAY", "Quality"},
    {"DATA", "Data"},
    {"TEXT", "Text"},
    {"AUTH", "Author"},
    {"PUBL", "Publication"},
    {"ABBR", "Abbreviation"},
    {"PEDI", "Pedigree"},
    {"SEX", "Sex"},
    {"CITY", "City"},
    {"STAE", "State"},
    {"POST", "Postal code"},
    {"CTRY", "Country"},
    {"ADR1", "Address"},
    {"ADR2", "Address"},
    {"ADR3", "Address"},
    {"HUSB", "Husband"},
    {"WIFE", "Wife"},
    {"CHIL", "Child"},
    {"PHRASE", "Phrase"},
    {"ROLE", "Role"},
    {"AGNC", "Agency"},
    {"RESN", "Restriction"},
    {"LANG", "Language"},
    {"ROMN", "Romanised"},
    {"FONE", "Phonetic"},
    {"MAP", "Map"},
    {"LATI", "Latitude"},
    {"LONG", "Longitude"},
    {"EXID", "External id"},
    {"UID", "Unique id"},
    {"_UID", "Unique id"},
    {"RIN", "Record id"},
    {"AFN", "Ancestral file number"},
    {"RFN", "Record file number"},
    {"CREA", "Created"},
    {"SDATE", "Sort date"},
};

std::string label_of(std::string_view tag) {
  for (const auto& l : kLabels)
    if (tag == l.tag) return l.text;
  return std::string(tag);
}

// Takes off blanks and tabs but not line breaks, which mark the lines of a longer value. The
// result points into s and must not outlive it.
std::string_view trim_view(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

std::string trim(std::string_view s) { return std::string(trim_view(s)); }

std::vector<std::string> split_words(std::string_view s) {
  std::vector<std::string> w;
  std::string cur;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\n') {
      // A string that was moved from has no promised content, so the clear below is what makes cur
      // empty for the next word.
      if (!cur.empty()) w.push_back(std::move(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) w.push_back(std::move(cur));
  return w;
}

// A start past the last word gives an empty text: with {"John"} and from 1 there are no middle
// names.
std::string join(const std::vector<std::string>& w, std::size_t from, std::string_view sep = " ") {
  std::string out;
  for (std::size_t i = from; i < w.size(); ++i) {
    if (i > from) out += sep;
    out += w[i];
  }
  return out;
}

// Holds the state of one import: the numbering, the log, the cached families and the records being
// filled. Build one for each run, because the counters and the log are not set back. The document
// and the settings are kept by reference and must outlive it.
class Importer {
 public:
  Importer(const Document& doc, const ImportSettings& s) : doc_(doc), s_(s) {
    empty_ = empty_date(s.date_format, s.date_fill_style);
    // ordinal_ gives each document record its place among the INDI records, counted from 0, or -1
    // for other records. It is complete before the first person is made, which lets a link name a
    // person who comes later in the file.
    ordinal_.assign(doc.records().size(), -1);
    int k = 0;
    for (std::size_t i = 0; i < doc.records().size(); ++i)
      if (doc.records()[i].tag == "INDI") ordinal_[i] = k++;
    individuals_ = k;
    group_file_ = has_group_file(s.file_option);
    address_file_ = has_address_file(s.file_option);
    fam_logged_.assign(doc.records().size(), false);
    // -1 marks a free slot; record indexes start at 0, so a slot left at its default of 0 would
    // pass for the first record.
    for (auto& e : fam_cache_) e.first = -1;
  }

  ImportResult run(const std::function<bool(const ImportedPerson&)>& write) {
    ImportResult res;
    res.individuals = individuals_;
    for (const auto& p : doc_.damaged_top_lines()) change(p.line_no, p.text);
    log_families_of_no_one();
    int written = 0;
    text_next_ = s_.text_count;
    for (std::size_t i = 0; i < doc_.records().size(); ++i) {
      if (ordinal_[i] < 0) continue;
      // Persons are taken in file order and none is skipped before the loop ends, so written
      // equals the person's ordinal and this number equals what person_number_of gave to earlier
      // links. Skipping a person and going on would shift the numbers and make those links point
      // to the wrong records.
      const int number = s_.person_count + written + 1;
      const int group_no = group_file_ ? s_.group_count + written + 1 : 0;
      if (number > kMaxRecordCount || group_no > kMaxRecordCount) {
        res.stopped_at_limit = true;
        break;
      }
      // The address limit shows itself only while the records are being made, hence the test after
      // the call. By then the person's log lines are already in, but the bundle is not handed
      // over.
      ImportedPerson& p = person(static_cast<int>(i), number, group_no);
      // A person whose address record would pass the limit is not written either.
      if (address_over_limit_) {
        res.stopped_at_limit = true;
        break;
      }
      // The answer false stops the import after this person, who still counts as written. count
      // must run before the next person is made, because the next address number is taken from its
      // total.
      const bool go_on = write(p);
      ++written;
      count(p);
      if (!go_on) {
        res.stopped_by_user = true;
        break;
      }
    }
    counts_.persons = written;
    res.counts = counts_;
    // Covers both ways of stopping: with 100 individuals and 40 written, 60 are left out. A stop
    // after the very last person leaves out 0 and adds no line to the log.
    res.left_out = individuals_ - written;
    if (res.stopped_at_limit)
      change(0, "the import stopped at record 32767: " + std::to_string(res.left_out) + " persons left out");
    else if (res.stopped_by_user && res.left_out > 0)
      change(0, "the import was stopped with Esc: " + std::to_string(res.left_out) + " persons left out");
    res.changes = std::move(changes_);
    return res;
  }

 private:
  void count(const ImportedPerson& p) {
    if (p.group) ++counts_.groups;
    if (p.address) ++counts_.addresses;
    counts_.texts += static_cast<int>(p.texts.size());
  }

  // A family that names no partner and no child belongs to no person, and
  // no record of the database can hold it: the log says so, and what it held.
  void log_families_of_no_one() {
    // Works in two passes for speed: a scan of raw lines that ends at the first pointer to a
    // person, then a full parse for the few families where the scan found none. The parse collects
    // the labels for the log, each once and without CHAN, as in "(it held: Marriage, Note)". A
    // pointer counts only if it leads to an INDI record.
    for (std::size_t i = 0; i < doc_.records().size(); ++i) {
      const RecordRef& ref = doc_.records()[i];
      if (ref.tag != "FAM") continue;
      auto is_person = [&](std::string_view ptr) {
        const int r = doc_.find(ptr);
        return r >= 0 && doc_.records()[static_cast<std::size_t>(r)].tag == "INDI";
      };
      // Most families name a partner on one of their first lines.
      bool named = false;
      doc_.scan(static_cast<int>(i), [&](const RawLine& l) {
        if (l.level == 1 && (l.tag == "HUSB" || l.tag == "WIFE" || l.tag == "CHIL") && is_person(pointer_of(l.value)))
          named = true;
        return !named;
      });
      if (named) continue;
      doc_.parse(static_cast<int>(i), scratch_, nullptr);
      const FlatNode& f = scratch_.root();
      bool linked = false;
      std::vector<std::string> labels;
      for (const auto& c : f.children()) {
        if (c.is("HUSB") || c.is("WIFE") || c.is("CHIL")) {
          if (is_person(c.pointer())) {
            linked = true;
            break;
          }
        } else if (!c.is("CHAN")) {
          const std::string l = label_of(c.tag);
          if (std::find(labels.begin(), labels.end(), l) == labels.end()) labels.push_back(l);
        }
      }
      if (linked) continue;
      const std::string held = join(labels, 0, ", ");
      const std::string name = ref.xref.empty() ? std::string("a family") : "family @" + std::string(ref.xref) + "@";
      change(ref.line_no, name + " names no partner and no child: skipped" +
                              (held.empty() ? std::string() : " (it held: " + held + ")"));
    }
  }

  void change(int line, const std::string& text) {
    changes_.push_back(line > 0 ? "line " + std::to_string(line) + ": " + text : text);
  }

  // A value as code page 437, with a log line when a character had to change.
  std::string cp(std::string_view v, int line) {
    bool changed = false;
    std::string out = to_cp437(v, doc_.charset(), &changed);
    if (changed) change(line, "transliterated \"" + to_utf8(v, doc_.charset()) + "\" as \"" + out + "\"");
    return out;
  }

  // Stores a text into a field; a longer text is cut and logged, and its
  // whole is kept in the person's text lines. Returns whether it was cut.
  template <typename R>
  bool store(R& rec, std::string R::*field, std::string_view text, int line, const char* what) {
    // A blank text leaves the field as the prototype set it, so the fill characters stay. The true
    // result matters to callers: they must then keep the source line out of handled, or the part
    // cut off would survive in the log alone.
    const std::string_view v = trim_view(text);
    if (v.empty()) return false;
    rec.set(field, v);
    if (v.size() > R::width(field)) {
      change(line, std::string(what) + " cut to " + std::to_string(R::width(field)) + " characters: \"" +
                       std::string(v) + "\"");
      return true;
    }
    return false;
  }

  // Sets lossy but never clears it, so one flag can gather the losses of several lines. "ABT 1850"
  // still fills the field with 1850 and sets lossy, so the qualifier is kept in the text; a value
  // with no usable date gives the empty date and a log line as well.
  std::string date_field(std::string_view value, int line, bool* lossy) {
    const GedcomDate d = parse_gedcom_date(value);
    if (!d.exact) {
      *lossy = true;
      if (d.empty()) change(line, "date \"" + trim(value) + "\" kept as text only");
    }
    return to_field_date(d, s_.date_format, s_.date_fill_style);
  }

  // Place parts: the first, the second, and the rest joined with ", ".
  template <typename R>
  bool store_place(R& rec, std::string R::*f1, std::string R::*f2, std::string R::*f3, std::string value, int line) {
    // "Springfield, Sangamon, Illinois, USA" gives "Springfield", "Sangamon" and "Illinois, USA".
    // An empty part keeps its position: in "Paris, , France" the second field stays filled and
    // France goes to the third.
    std::replace(value.begin(), value.end(), '\n', ' ');
    const std::string_view v = value;
    // The first part, the second, and the others joined again.
    const std::size_t c1 = v.find(',');
    const std::size_t c2 = c1 == std::string_view::npos ? c1 : v.find(',', c1 + 1);
    bool cut = store(rec, f1, trim_view(v.substr(0, c1)), line, "place part 1");
    if (c1 == std::string_view::npos) return cut;
    // The |= evaluates its right side whatever cut already is; a short-circuit || would skip the
    // storing of this part once part 1 had been cut.
    cut |= store(rec, f2, trim_view(v.substr(c1 + 1, c2 == std::string_view::npos ? c2 : c2 - c1 - 1)), line,
                 "place part 2");
    if (c2 == std::string_view::npos) return cut;
    std::string rest;
    for (std::size_t at = c2 + 1;;) {
      const std::size_t next = v.find(',', at);
      if (at > c2 + 1) rest += ", ";
      rest += trim_view(v.substr(at, next == std::string_view::npos ? next : next - at));
      if (next == std::string_view::npos) break;
      at = next + 1;
    }
    cut |= store(rec, f3, rest, line, "place part 3");
    return cut;
  }

  // The record a pointer names, or -1 (logged) when there is none.
  int target(std::string_view ptr, int line, const char* want) {
    if (ptr == "VOID") return -1;  // the null pointer of 7.0
    const int r = doc_.find(ptr);
    if (r < 0 || doc_.records()[static_cast<std::size_t>(r)].tag != want) {
      change(line, "pointer @" + std::string(ptr) + "@ to no " + want + " record: 0 taken");
      return -1;
    }
    return r;
  }

  // With 100 persons already in the database the third individual, ordinal 2, gets 103. The result
  // is 0, meaning no link, for a record that is no person and for a number above the limit, so the
  // casts to int16_t at the callers cannot wrap.
  int person_number_of(int rec) const {
    if (rec < 0 || ordinal_[static_cast<std::size_t>(rec)] < 0) return 0;
    const int n = s_.person_count + ordinal_[static_cast<std::size_t>(rec)] + 1;
    return n > kMaxRecordCount ? 0 : n;
  }

  // A family record, taken apart once for the few persons in a row that
  // name it.
  const FlatNode& family(int rec) {
    for (const auto& [r, n] : fam_cache_)
      if (r == rec) return n.root();
    std::vector<Problem> problems;
    // Slots are filled in turn, the oldest giving way. A family pushed out may be parsed again
    // later; fam_logged_ keeps its problems from being logged a second time.
    auto& slot = fam_cache_[fam_next_++ % fam_cache_.size()];
    slot.first = rec;
    doc_.parse(rec, slot.second, &problems);
    if (!fam_logged_[static_cast<std::size_t>(rec)]) {
      fam_logged_[static_cast<std::size_t>(rec)] = true;
      for (const auto& p : problems) change(p.line_no, p.text);
    }
    return slot.second.root();
  }

  // The name of a person record for a text line ("John Smith (record 12)").
  std::string person_label(int rec) {
    if (rec < 0) return "(unknown)";
    // Parsed into a record of its own, since the caller may be in the middle of indi_rec_ or a
    // cached family, whose nodes must not change under it.
    FlatRecord own;
    doc_.parse(rec, own, nullptr);
    const FlatNode& n = own.root();
    std::string name;
    if (const FlatNode* nm = n.child("NAME")) {
      // "John /Smith/" becomes "John Smith"; splitting and joining again removes the double blanks
      // that the slashes may leave.
      for (char c : cp(nm->value, nm->line_no))
        if (c != '/') name += c;
      name = join(split_words(name), 0);
    }
    if (name.empty()) name = "(no name)";
    const int no = person_number_of(rec);
    return no ? name + " (record " + std::to_string(no) + ")" : name;
  }

  // A pointer value written out for a reader: the name, title or text of the
  // record it points to.
  std::string pointer_text(const FlatNode& n) {
    const std::string_view ptr = n.pointer();
    const int r = doc_.find(ptr);
    if (r < 0) return "@" + std::string(ptr) + "@ (not in the file)";
    const std::string_view tag = doc_.records()[static_cast<std::size_t>(r)].tag;
    if (tag == "INDI") return person_label(r);
    FlatRecord own;
    doc_.parse(r, own, nullptr);
    const FlatNode& rec = own.root();
    if (tag == "FAM") {
      std::string a, b;
      if (const FlatNode* h = rec.child("HUSB")) a = person_label(doc_.find(h->pointer()));
      if (const FlatNode* w = rec.child("WIFE")) b = person_label(doc_.find(w->pointer()));
      // Both partners known gives "A and B", one gives that name alone, and none gives "(family)".
      if (!a.empty() && !b.empty()) return a + " and " + b;
      return a.empty() ? (b.empty() ? std::string("(family)") : b) : a;
    }
    if (tag == "NOTE" || tag == "SNOTE") {
      // A TEXT line below the record takes precedence over the record's own value.
      std::string text(rec.value);
      if (const FlatNode* t = rec.child("TEXT")) text = t->value;
      return cp(text, rec.line_no);
    }
    for (const char* t : {"TITL", "NAME", "FILE", "ABBR"})
      if (const FlatNode* c = rec.child(t)) return cp(c->value, c->line_no);
    if (const FlatNode* f = rec.child("FILE"))
      if (const FlatNode* t = f->child("TITL")) return cp(t->value, t->line_no);
    return "@" + std::string(ptr) + "@";
  }

  // A structure as readable lines: "Label: value", the lines below indented.
  void render(const FlatNode& n, int depth, std::vector<std::string>& out) {
    if (n.is("CHAN")) return;
    std::string value = n.pointer().empty() ? cp(n.value, n.line_no) : pointer_text(n);
    if (n.is("NAME")) {  // a name as it is read: without the surname's slashes
      std::string plain;
      for (char c : value)
        if (c != '/') plain += c;
      value = join(split_words(plain), 0);
    }
    std::string lead(static_cast<std::size_t>(2 * depth), ' ');
    std::string head = lead + label_of(n.tag);
    std::size_t start = 0;
    bool first = true;
    do {
      std::size_t nl = value.find('\n', start);
      std::string part = value.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      if (first) {
        out.push_back(part.empty() ? head : head + ": " + part);
        first = false;
      } else {
        out.push_back(lead + "  " + part);
      }
      if (nl == std::string::npos) break;
      start = nl + 1;
    } while (true);
    for (const auto& c : n.children()) render(c, depth + 1, out);
  }

  // A person's new records: a copy of the prototype (made once, as
  // make_prototype sets them) with the record numbers.
  // The person's records made again from the prototype, in the records of
  // the last person (their strings keep their room: no allocation).
  ImportedPerson& fresh(int number, int group_no) {
    if (!proto_ready_) {
      make_prototype(proto_);
      proto_address_ = make_address();
      proto_ready_ = true;
    }
    ImportedPerson& p = out_;
    p.person = proto_.person;
    p.group = proto_.group;
    // The old address moves to the spare so that its strings can be used again, and the reset
    // keeps a person without an address from inheriting the last person's.
    if (p.address) {
      spare_address_ = std::move(*p.address);
      p.address.reset();
    }
    p.texts.clear();
    p.person.record_number = static_cast<int16_t>(number);
    p.person.group_record = static_cast<int16_t>(group_no);
    if (p.group) {
      p.group->record_number = static_cast<int16_t>(group_no);
      p.group->set_group_link(G::kOwnerLink, static_cast<int16_t>(number));
    }
    return p;
  }

  // The person's address record, made from the prototype.
  AddressRecord& new_address(ImportedPerson& p, int number, int group_no) {
    // The moved-in record still holds an earlier person's values; copying the prototype over it
    // replaces them.
    p.address.emplace(std::move(spare_address_));
    A& a = *p.address;
    a = proto_address_;
    a.person_record = static_cast<int16_t>(number);
    a.group_record = static_cast<int16_t>(group_no);
    return a;
  }

  void make_prototype(ImportedPerson& p) {
    // Placeholders: fresh and new_address put the real numbers into each copy, so the prototype's
    // own are never handed out.
    const int number = 0, group_no = 0;
    const char F = s_.fill;
    P& r = p.person;
    r.record_id = 'P';
    r.edit_flags = "I...";
    r.record_number = static_cast<int16_t>(number);
    r.set(&P::sex, s_.default_sex);
    for (auto f : {&P::given_name, &P::middle_name, &P::surname, &P::birth_place_1, &P::birth_place_2,
                   &P::birth_place_3, &P::death_place_1, &P::death_place_2, &P::death_place_3, &P::log_id})
      r.fill(f, F);
    for (auto f : {&P::birth_date, &P::date_md, &P::death_date, &P::extra_date_1, &P::extra_date_2}) r.set(f, empty_);
    r.filler = std::string(kPedigreeFiller);
    r.group_record = static_cast<int16_t>(group_no);
    if (group_file_) {
      G g;
      g.record_id = 'G';
      g.edit_flags = "I...";
      g.record_number = static_cast<int16_t>(group_no);
      for (auto f : {&G::date_ld, &G::date_cd, &G::date_ud, &G::date_pd, &G::date_ed, &G::date_sd}) g.set(f, empty_);
      // Runs after the empty dates were set and replaces three of them by plain fill, so the order
      // of the two steps matters.
      if (s_.optional_fill)
        for (auto f : {&G::date_pd, &G::date_ed, &G::date_sd}) g.fill(f, F);
      for (auto f : {&G::place_cp_1, &G::place_cp_2, &G::place_cp_3, &G::place_mp_1, &G::place_mp_2, &G::place_mp_3,
                     &G::place_up_1, &G::place_up_2, &G::place_up_3, &G::text_pt, &G::text_et, &G::text_st})
        g.fill(f, F);
      g.set_group_link(G::kOwnerLink, static_cast<int16_t>(number));
      p.group = g;
    }
  }

  AddressRecord make_address() {
    const int number = 0, group_no = 0;
    const char F = s_.fill;
    A a;
    a.record_id = 'A';
    a.edit_flags = "I...";
    a.print_flag = "Y";
    a.fill(&A::address_line_1, F);
    a.fill(&A::address_line_2, F);
    // Both templates come to 30 characters: 14 + 6 + 10 here and 14 + 4 + 12 in the next line.
    // They remain visible where the import has nothing to store in that line.
    a.set(&A::address_line_3, std::string(14, F) + " State" + std::string(10, F));
    a.set(&A::address_line_4, std::string(14, F) + " Zip" + std::string(12, F));
    for (auto f : {&A::phone, &A::address_extra_1, &A::address_extra_2, &A::address_extra_3, &A::address_extra_4,
                   &A::address_extra_5, &A::address_extra_6})
      a.fill(f, F);
    a.filler = std::string(kAddressFiller);
    a.person_record = static_cast<int16_t>(number);
    a.group_record = static_cast<int16_t>(group_no);
    return a;
  }

  // The LDS text of an optional group field: a date when the database keeps
  // dates there, else the text cut to 10.
  void lds_date(G& g, std::string G::*field, const FlatNode& ord, bool* lossy) {
    const FlatNode* d = ord.child("DATE");
    if (!d) return;
    if (s_.optional_dates) {
      g.set(field, date_field(d->value, d->line_no, lossy));
    } else if (store(g, field, cp(d->value, d->line_no), d->line_no, "LDS date")) {
      *lossy = true;
    }
  }

  // Person `rec`'s records (valid until the next person's).
  ImportedPerson& person(int rec, int number, int group_no) {
    // Works in a fixed order: names, sex and reference, events, parents, families as a spouse,
    // ordinances, address, and last the text for what remains. Steps that store a line completely
    // put its node into handled, and the last step writes out those not listed there. A new step
    // that forgets this loses no data; it only shows it twice.
    std::vector<Problem> problems;
    doc_.parse(rec, indi_rec_, &problems);
    const FlatNode& indi = indi_rec_.root();
    for (const auto& pr : problems) change(pr.line_no, pr.text);
    ImportedPerson& p = fresh(number, group_no);
    P& r = p.person;
    G* g = p.group ? &*p.group : nullptr;
    std::vector<std::string> text;
    // Compared by address, not by content, so two equal lines are told apart. The nodes belong to
    // indi_rec_ and are good until the next person is parsed.
    std::vector<const FlatNode*> handled;  // nodes fully stored (no text needed)
    std::vector<const FlatNode*> shown;    // nodes written out whole

    bool name_done = false, sex_done = false, refn_done = false;
    const FlatNode *birt = nullptr, *deat = nullptr, *chr = nullptr, *buri = nullptr;
    for (const auto& c : indi.children()) {
      if (c.is("BIRT") && !birt) birt = &c;
      if (c.is("DEAT") && !deat) deat = &c;
      if (c.is("CHR") && !chr) chr = &c;
      if (c.is("BURI") && !buri) buri = &c;
    }
    for (const auto& c : indi.children()) {
      // A second pass, so that a CHR or BURI anywhere in the record wins over a BAPM or CREM that
      // stands before it.
      if (c.is("BAPM") && !chr) chr = &c;
      if (c.is("CREM") && !buri) buri = &c;
    }

    // Names.
    std::string label_name;
    for (const auto& c : indi.children()) {
      if (c.is("NAME") && !name_done) {
        name_done = true;
        bool lossy = false;
        const std::string v = cp(c.value, c.line_no);
        std::string given, surname, after;
        // "John Paul /Smith/ Jr." splits into "John Paul ", "Smith" and "Jr.". What follows the
        // second slash has no field, so it makes the name lossy and the full line goes to the text
        // too. Without slashes the whole value counts as given names.
        const auto s1 = v.find('/');
        if (s1 != std::string::npos) {
          given = v.substr(0, s1);
          const auto s2 = v.find('/', s1 + 1);
          surname = v.substr(s1 + 1, s2 == std::string::npos ? std::string::npos : s2 - s1 - 1);
          if (s2 != std::string::npos) after = trim(v.substr(s2 + 1));
        } else {
          given = v;
        }
        // The parts below NAME only fill gaps: GIVN when nothing stands before the surname, SURN
        // when the value has no slashes at all.
        if (trim(given).empty())
          if (const FlatNode* gv = c.child("GIVN")) given = cp(gv->value, gv->line_no);
        if (s1 == std::string::npos)
          if (const FlatNode* sn = c.child("SURN")) surname = cp(sn->value, sn->line_no);
        if (!after.empty()) lossy = true;
        const auto w = split_words(given);
        // The given name is the first word, the middle names the others;
        // a GIVN that writes the same words as comma-separated pieces (the
        // export's form for a given name of two words) gives the first piece
        // as the given name instead.
        std::string first_given = w.empty() ? std::string() : w[0], middles = join(w, 1);
        // With the name "Mary Ann Louise /Smith/" and GIVN "Mary Ann,Louise" the words agree once
        // the comma is a blank, so the given name is "Mary Ann" and the middle name "Louise". If
        // the words differ, the split at the first word stands.
        if (const FlatNode* gv = c.child("GIVN"); gv && gv->value.find(',') != std::string::npos) {
          const std::string pieces = cp(gv->value, gv->line_no);
          std::string plain = pieces;
          std::replace(plain.begin(), plain.end(), ',', ' ');
          const auto pw = split_words(plain);
          if (trim(pieces) != trim(given) && pw == w) {
            const auto comma = pieces.find(',');
            first_given = join(split_words(pieces.substr(0, comma)), 0);
            // The comma was replaced by one blank, so its position in pieces is the same in plain.
            // Further commas are blanks here, which turns later pieces into plain words.
            middles = join(split_words(plain.substr(comma + 1)), 0);
          }
        }
        if (!first_given.empty()) lossy |= store(r, &P::given_name, first_given, c.line_no, "given name");
        if (!middles.empty()) lossy |= store(r, &P::middle_name, middles, c.line_no, "middle name");
        // Stored through |= like the other parts, so a cut in one of them keeps the full name for
        // the text.
        lossy |= store(r, &P::surname, join(split_words(surname), 0), c.line_no, "surname");
        // Kept for the first line of the address record, which is filled much later.
        label_name = join(split_words(join(w, 0) + " " + surname), 0);
        for (const auto& sub : c.children())
          if (!sub.is("GIVN") && !sub.is("SURN")) lossy = true;
        if (!lossy) handled.push_back(&c);
      } else if (c.is("SEX") && !sex_done) {
        sex_done = true;
        // Only a single M or F, in either case, changes the default. Another value, or a line with
        // something below it, is not marked handled and so appears in the text.
        const std::string v = trim(c.value);
        if (v.size() == 1 && (std::toupper(static_cast<unsigned char>(v[0])) == 'M' ||
                              std::toupper(static_cast<unsigned char>(v[0])) == 'F')) {
          r.set(&P::sex, std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])))));
          if (c.children().empty()) handled.push_back(&c);
        } else if ((v.empty() || v == "U" || v == "u") && c.children().empty()) {
          handled.push_back(&c);  // unknown: the default sex says as much
        }
      } else if (c.is("REFN") && !refn_done) {
        refn_done = true;
        // Here a cut or a line below the reference is enough to send the whole line to the text.
        if (!store(r, &P::log_id, cp(c.value, c.line_no), c.line_no, "reference") && c.children().empty())
          handled.push_back(&c);
      }
    }

    // Events with a date and a place.
    auto event = [&](const FlatNode* e, auto& target_rec, std::string* date_field_ptr, auto f1, auto f2, auto f3) {
      if (!e) return;
      bool lossy = false;
      for (const auto& sub : e->children()) {
        if (sub.is("DATE") && date_field_ptr) {
          *date_field_ptr = date_field(sub.value, sub.line_no, &lossy);
          if (!sub.children().empty()) lossy = true;
        } else if (sub.is("PLAC")) {
          lossy |= store_place(target_rec, f1, f2, f3, cp(sub.value, sub.line_no), sub.line_no);
          if (!sub.children().empty()) lossy = true;
        } else {
          lossy = true;
        }
      }
      // A value other than a bare Y has no field and also keeps the event for the text.
      if (!trim(e->value).empty() && trim(e->value) != "Y") lossy = true;
      if (!lossy) handled.push_back(e);
    };
    event(birt, r, &r.birth_date, &P::birth_place_1, &P::birth_place_2, &P::birth_place_3);
    event(deat, r, &r.death_date, &P::death_place_1, &P::death_place_2, &P::death_place_3);
    // Without a group file there are no fields for these two, so they stay unhandled and become
    // text.
    if (g) {
      event(chr, *g, &g->date_cd, &G::place_cp_1, &G::place_cp_2, &G::place_cp_3);
      event(buri, *g, &g->date_ud, &G::place_up_1, &G::place_up_2, &G::place_up_3);
    }

    // Parents.
    const FlatNode* famc = nullptr;
    for (const auto& c : indi.children()) {
      if (!c.is("FAMC")) continue;
      if (!famc) famc = &c;
      // The first FAMC is the fallback; the first one marked as birth replaces it and ends the
      // search. A person with an adoptive family first and a birth family second thus gets the
      // birth parents as links, and the other family is written out as text.
      if (const FlatNode* pedi = c.child("PEDI"))
        if (trim(pedi->value) == "birth" || trim(pedi->value) == "BIRTH") {
          famc = &c;
          break;
        }
    }
    for (const auto& c : indi.children()) {
      if (!c.is("FAMC")) continue;
      // Called for each FAMC, not just the chosen one, so that a broken pointer is logged wherever
      // it stands.
      const int fr = target(c.pointer(), c.line_no, "FAM");
      if (&c == famc && fr >= 0) {
        const FlatNode& f = family(fr);
        if (const FlatNode* h = f.child("HUSB"))
          r.father = static_cast<int16_t>(person_number_of(target(h->pointer(), h->line_no, "INDI")));
        if (const FlatNode* w = f.child("WIFE"))
          r.mother = static_cast<int16_t>(person_number_of(target(w->pointer(), w->line_no, "INDI")));
        bool lossy = false;
        for (const auto& sub : c.children())
          if (!sub.is("PEDI") || (trim(sub.value) != "birth" && trim(sub.value) != "BIRTH")) lossy = true;
        if (!lossy) handled.push_back(&c);
      } else if (fr < 0 && c.children().empty()) {
        handled.push_back(&c);  // logged; nothing to keep
      }
    }

    // Families as a spouse. The group's family is the first, or the one
    // whose FAMS line carries the export's note for it.
    const FlatNode* group_fams = nullptr;
    bool group_not_spouse = false;
    for (const auto& c : indi.children()) {
      if (!c.is("FAMS") || group_fams) continue;
      for (const auto& sub : c.children())
        if (sub.is("NOTE") && sub.children().empty() &&
            (sub.value == kGroupFamilyNote || sub.value == kGroupFamilyNotSpouseNote)) {
          // Uses find and not target, since the main loop below will log a bad pointer. A note on
          // a line that leads to no family is passed over and the search goes on with the next
          // FAMS.
          const int fr = doc_.find(c.pointer());
          if (fr >= 0 && doc_.records()[static_cast<std::size_t>(fr)].tag == "FAM") {
            group_fams = &c;
            group_not_spouse = sub.value == kGroupFamilyNotSpouseNote;
          }
          break;
        }
    }
    int fams_index = 0, spouses = 0;
    for (const auto& c : indi.children()) {
      if (!c.is("FAMS")) continue;
      // A FAMS line with more below it than the group family's note is
      // written out too.
      bool more = false;
      for (const auto& sub : c.children())
        if (!(&c == group_fams && sub.is("NOTE") && sub.children().empty() &&
              (sub.value == kGroupFamilyNote || sub.value == kGroupFamilyNotSpouseNote)))
          more = true;
      if (!more) handled.push_back(&c);
      const int fr = target(c.pointer(), c.line_no, "FAM");
      if (fr < 0) continue;
      const FlatNode& f = family(fr);
      // Counted after the pointer test, so a broken first FAMS does not use up the place of the
      // first family. Being first matters: that family alone fills the marriage fields and the
      // group record.
      ++fams_index;
      const bool first = group_fams ? &c == group_fams : fams_index == 1;
      // The other partner.
      int partner_rec = -1;
      const FlatNode* h = f.child("HUSB");
      const FlatNode* w = f.child("WIFE");
      // Looked up without logging; a dangling HUSB or WIFE is reported in the loop over the
      // family's lines below.
      const int hr = h ? doc_.find(h->pointer()) : -1;
      const int wr = w ? doc_.find(w->pointer()) : -1;
      // The partner is whichever side is not this person. When the family names this person on
      // neither side, the husband is taken, or the wife if no husband is found.
      if (hr == rec)
        partner_rec = wr;
      else if (wr == rec)
        partner_rec = hr;
      else
        partner_rec = hr >= 0 ? hr : wr;
      if (partner_rec >= 0 && doc_.records()[static_cast<std::size_t>(partner_rec)].tag != "INDI") partner_rec = -1;
      const int partner = partner_rec >= 0 ? person_number_of(partner_rec) : 0;
      std::vector<std::string> fam_text;
      // A family noted as belonging to the group record alone takes no spouse slot, so later
      // families keep their numbers. The fourth spouse and those after go into the family's text
      // lines.
      if (partner_rec >= 0 && !(first && group_not_spouse)) {
        ++spouses;
        if (spouses == 1)
          r.spouse_1 = static_cast<int16_t>(partner);
        else if (spouses == 2)
          r.spouse_2 = static_cast<int16_t>(partner);
        else if (spouses == 3)
          r.spouse_3 = static_cast<int16_t>(partner);
        else
          fam_text.push_back("  Spouse " + std::to_string(spouses) + ": " + person_label(partner_rec));
      }
      // Set for the group's family even when its partner was kept out of the spouse slots, which
      // is what the note on that line is for.
      if (first && g) g->set_group_link(G::kSpouseLink, static_cast<int16_t>(partner));
      int child_slot = 0;
      bool marr_done = false, slgs_done = false;
      for (const auto& fc : f.children()) {
        if (fc.is("HUSB") || fc.is("WIFE")) {
          // Called just for its log line, and only for the first HUSB and the first WIFE.
          if (doc_.find(fc.pointer()) < 0 && &fc == (fc.is("HUSB") ? h : w))
            target(fc.pointer(), fc.line_no, "INDI");
          continue;
        }
        if (fc.is("CHAN")) continue;
        if (fc.is("CHIL")) {
          const int cr = first ? target(fc.pointer(), fc.line_no, "INDI") : doc_.find(fc.pointer());
          if (cr < 0 || doc_.records()[static_cast<std::size_t>(cr)].tag != "INDI") continue;
          // Children of the group's family take the slots in file order, numbered from 1. Those
          // beyond the last slot, without a record number or from another family are named in the
          // text instead.
          if (first && g && child_slot < G::kChildSlots && person_number_of(cr)) {
            g->set_child(++child_slot, static_cast<int16_t>(person_number_of(cr)));
          } else {
            fam_text.push_back("  Child: " + person_label(cr));
          }
          continue;
        }
        // A marriage stored without loss skips the rendering below; otherwise it falls through and
        // is written out as well. The date goes to the pedigree record, but the place needs a
        // group record, so without one a PLAC counts as a loss.
        if (first && fc.is("MARR") && !marr_done) {
          marr_done = true;
          bool lossy = false;
          for (const auto& sub : fc.children()) {
            if (sub.is("DATE")) {
              r.date_md = date_field(sub.value, sub.line_no, &lossy);
            } else if (sub.is("PLAC") && g) {
              lossy |= store_place(*g, &G::place_mp_1, &G::place_mp_2, &G::place_mp_3, cp(sub.value, sub.line_no),
                                   sub.line_no);
            } else {
              lossy = true;
            }
          }
          if (!lossy) continue;
        }
        // Handled as the marriage is: fully stored it ends here, else it is also rendered. With
        // the LDS setting off the sealing goes straight to the text.
        if (first && fc.is("SLGS") && s_.lds && g && !slgs_done) {
          slgs_done = true;
          bool lossy = false;
          lds_date(*g, &G::date_sd, fc, &lossy);
          for (const auto& sub : fc.children()) {
            if (sub.is("TEMP"))
              lossy |= store(*g, &G::text_st, cp(sub.value, sub.line_no), sub.line_no, "temple");
            else if (!sub.is("DATE"))
              lossy = true;
          }
          if (!lossy) continue;
        }
        // Other family lines, and second marriages within one family, arrive here. As each
        // partner's own pass reads the family, the same lines can appear in the texts of both.
        std::vector<std::string> lines;
        render(fc, 1, lines);
        fam_text.insert(fam_text.end(), lines.begin(), lines.end());
      }
      if (!fam_text.empty()) {
        // The heading is added only when there is something below it; a family that fitted its
        // fields leaves no text.
        text.push_back("Family with " + (partner_rec >= 0 ? person_label(partner_rec) : std::string("no partner")) +
                       ":");
        text.insert(text.end(), fam_text.begin(), fam_text.end());
      }
    }

    // LDS ordinances of the person.
    if (s_.lds && g) {
      bool bapl = false, endl = false, slgc = false;
      for (const auto& c : indi.children()) {
        bool lossy = false;
        if (c.is("BAPL") && !bapl) {
          bapl = true;
          if (const FlatNode* d = c.child("DATE")) g->date_ld = date_field(d->value, d->line_no, &lossy);
          for (const auto& sub : c.children())
            if (!sub.is("DATE")) lossy = true;  // the temple has no field: kept as text
        } else if ((c.is("ENDL") && !endl) || (c.is("SLGC") && !slgc)) {
          // ENDL and SLGC share the code, and e picks the fields: date_ed and text_et for ENDL,
          // date_pd and text_pt for SLGC. A FAMC below SLGC is tolerated without counting as a
          // loss.
          const bool e = c.is("ENDL");
          (e ? endl : slgc) = true;
          lds_date(*g, e ? &G::date_ed : &G::date_pd, c, &lossy);
          for (const auto& sub : c.children()) {
            if (sub.is("TEMP"))
              lossy |= store(*g, e ? &G::text_et : &G::text_pt, cp(sub.value, sub.line_no), sub.line_no, "temple");
            else if (!sub.is("DATE") && !(sub.is("FAMC") && !e))
              lossy = true;
          }
        } else {
          continue;
        }
        if (!lossy) handled.push_back(&c);
      }
    }

    // The address.
    const FlatNode* addr = indi.child("ADDR");
    const FlatNode* phon = indi.child("PHON");
    const FlatNode* resi_used = nullptr;
    if (!addr) {
      for (const auto& c : indi.children())
        if (c.is("RESI") && c.child("ADDR")) {
          resi_used = &c;
          addr = c.child("ADDR");
          if (!phon) phon = c.child("PHON");
          break;
        }
    }
    if (!phon)
      for (const auto& c : indi.children())
        if (c.is("RESI") && c.child("PHON") && (!resi_used || resi_used == &c)) {
          phon = c.child("PHON");
          resi_used = &c;
          break;
        }
    if (address_file_ && (addr || phon)) {
      // Numbers go on from the addresses written so far, not from the person number, as many
      // persons have none. Past the limit the cast below no longer holds the number, but run then
      // drops the whole person.
      const int address_no = s_.address_count + counts_.addresses + 1;
      address_over_limit_ = address_no > kMaxRecordCount;
      A& a = new_address(p, number, group_no);
      a.record_number = static_cast<int16_t>(address_no);
      bool lossy = false;
      // The result is not used: the label repeats a name taken from the NAME line, so a cut here
      // is logged but does not force the address into the text.
      store(a, &A::address_line_1, label_name, indi.line_no, "address label");
      if (addr) {
        auto sub = [&](const char* t) -> std::string {
          const FlatNode* n = addr->child(t);
          return n ? trim(cp(n->value, n->line_no)) : std::string();
        };
        const std::string adr1 = sub("ADR1"), adr2 = sub("ADR2"), city = sub("CITY"), stae = sub("STAE"),
                          post = sub("POST"), ctry = sub("CTRY");
        if (!adr1.empty() || !adr2.empty() || !city.empty() || !stae.empty() || !post.empty() || !ctry.empty()) {
          std::string l2 = adr1;
          if (!adr2.empty()) l2 += (l2.empty() ? "" : " ") + adr2;
          std::string l3 = city;
          // City "Springfield", state "IL" and code "62701" give "Springfield, IL 62701"; without
          // the state the line is "Springfield, 62701", and without the city "IL 62701".
          if (!stae.empty() || !post.empty()) {
            if (!l3.empty()) l3 += ", ";
            l3 += stae;
            if (!post.empty()) l3 += (stae.empty() ? "" : " ") + post;
          }
          if (!l2.empty()) lossy |= store(a, &A::address_line_2, l2, addr->line_no, "address line 2");
          if (!l3.empty()) lossy |= store(a, &A::address_line_3, l3, addr->line_no, "address line 3");
          if (!ctry.empty()) lossy |= store(a, &A::address_line_4, ctry, addr->line_no, "address line 4");
          for (const auto& c : addr->children())
            if (c.is("ADR3")) lossy = true;
        } else {
          // The address as its lines.
          const std::string v = cp(addr->value, addr->line_no);
          std::vector<std::string> lines;
          std::size_t st = 0;
          for (;;) {
            const auto nl = v.find('\n', st);
            std::string l = trim(v.substr(st, nl == std::string::npos ? std::string::npos : nl - st));
            if (!l.empty()) lines.push_back(l);
            if (nl == std::string::npos) break;
            st = nl + 1;
          }
          std::string A::*f[3] = {&A::address_line_2, &A::address_line_3, &A::address_line_4};
          for (std::size_t i = 0; i < lines.size() && i < 3; ++i)
            lossy |= store(a, f[i], lines[i], addr->line_no, "address line");
          if (lines.size() > 3) lossy = true;
        }
      }
      if (phon) lossy |= store(a, &A::phone, cp(phon->value, phon->line_no), phon->line_no, "phone");
      r.address_record = static_cast<int16_t>(address_no);
      if (g) g->set_group_link(G::kAddressLink, static_cast<int16_t>(address_no));
      // The RESI (or the person's ADDR) is written out when it held more.
      if (resi_used) {
        for (const auto& c : resi_used->children())
          if (!c.is("ADDR") && !c.is("PHON")) lossy = true;
        if (!trim(resi_used->value).empty()) lossy = true;
        if (!lossy) handled.push_back(resi_used);
      } else {
        if (!lossy) {
          if (addr) handled.push_back(addr);
          if (phon) handled.push_back(phon);
        }
      }
    }

    // Everything not fully stored, as readable lines.
    // A note of the person is its own text: its lines as they are, from a
    // record of their own.
    std::vector<std::vector<std::string>> blocks;
    for (const auto& c : indi.children()) {
      // The test compares node addresses, so it works only with references to the children
      // themselves, not copies.
      if (std::find(handled.begin(), handled.end(), &c) != handled.end()) continue;
      if (c.is("CHAN")) continue;
      if ((c.is("NOTE") || c.is("SNOTE")) && c.children().empty()) {
        const std::string v = c.pointer().empty() ? cp(c.value, c.line_no) : pointer_text(c);
        std::vector<std::string> lines;
        std::size_t st = 0;
        for (;;) {
          const auto nl = v.find('\n', st);
          lines.push_back(v.substr(st, nl == std::string::npos ? std::string::npos : nl - st));
          if (nl == std::string::npos) break;
          st = nl + 1;
        }
        blocks.push_back(wrap_lines(lines));
        continue;
      }
      render(c, 0, text);
    }
    // Family texts were gathered first and the rendered lines added after them; together they form
    // one block, put before the notes.
    if (!text.empty()) blocks.insert(blocks.begin(), wrap_lines(text));
    // Records of eight lines; each block starts a record.
    std::vector<std::string> wrapped;
    for (const auto& b : blocks) {
      // A block of 10 lines is padded to 16 and fills two records, so the next block begins with
      // the third. The total is thus a multiple of the record size, which the loop below steps by.
      wrapped.insert(wrapped.end(), b.begin(), b.end());
      while (wrapped.size() % kTextLineCount != 0) wrapped.emplace_back();
    }
    if (!wrapped.empty()) {
      const std::string flags = saved_edit_flags(s_.today);
      for (std::size_t i = 0; i < wrapped.size(); i += kTextLineCount) {
        // Running out of text records does not stop the import: the person keeps the records made
        // so far, and the remaining lines that are not empty go to the log.
        if (text_next_ + 1 > kMaxRecordCount) {
          for (std::size_t k = i; k < wrapped.size(); ++k)
            if (!wrapped[k].empty()) change(indi.line_no, "no text record left (32767): " + wrapped[k]);
          break;
        }
        TextRecord t;
        t.record_id = 'T';
        t.edit_flags = flags;
        // Counted up as the record is made, across persons, starting from the number of texts the
        // database already had.
        t.record_number = static_cast<int16_t>(++text_next_);
        for (int k = 1; k <= kTextLineCount; ++k) {
          const std::size_t idx = i + static_cast<std::size_t>(k - 1);
          t.set_line(k, idx < wrapped.size() ? wrapped[idx] : std::string());
        }
        // Both fields carry the person's number, which ties the text to its pedigree record.
        t.paragraph_number = static_cast<int16_t>(number);
        t.pedigree_ref = static_cast<int16_t>(number);
        t.filler = std::string(kTextFiller);
        p.texts.push_back(std::move(t));
      }
    }
    return p;
  }

  const Document& doc_;
  const ImportSettings& s_;
  // proto_ is filled once and only copied from; out_ is the one bundle handed to the writer,
  // overwritten for each person.
  ImportedPerson proto_, out_;
  AddressRecord proto_address_, spare_address_;
  bool proto_ready_ = false;
  std::string empty_;
  std::vector<int> ordinal_;
  std::vector<bool> fam_logged_;
  // Pairs of a document record index and its parsed family; the index -1 means the slot is free.
  std::array<std::pair<int, FlatRecord>, 64> fam_cache_{};
  FlatRecord indi_rec_, scratch_;
  std::size_t fam_next_ = 0;
  int individuals_ = 0;
  bool group_file_ = false, address_file_ = false;
  ImportCounts counts_;
  int text_next_ = 0;
  bool address_over_limit_ = false;  // the person's address record would pass 32767
  std::vector<std::string> changes_;
};

}  // namespace

// An empty text means the document can be imported. The check covers the kind of file alone;
// damaged lines are left to the import, which logs them and goes on.
std::string refusal(const Document& doc) {
  if (!doc.is_gedcom()) return "not a GEDCOM file: its first line is not \"0 HEAD\"";
  return "";
}

std::vector<std::string> wrap_lines(const std::vector<std::string>& lines, std::size_t width) {
  std::vector<std::string> out;
  for (const auto& line : lines) {
    if (line.size() <= width) {
      out.push_back(line);
      continue;
    }
    std::size_t indent = 0;
    while (indent < line.size() && line[indent] == ' ') ++indent;
    // Continuation rows go two blanks deeper than the line itself. The cap at half the width
    // leaves room for text however deep the indent; the width must be at least 1, or a pass would
    // take nothing and the loop would not end.
    const std::string more(std::min<std::size_t>(indent + 2, width / 2), ' ');
    std::string rest = line;
    bool first = true;
    while (!rest.empty()) {
      const std::string lead = first ? std::string() : more;
      const std::size_t room = width - lead.size();
      if (rest.size() <= room) {
        out.push_back(lead + rest);
        break;
      }
      // At width 20, "  Note: alpha beta gamma" breaks at the blank at 18, giving "  Note: alpha
      // beta" and then "    gamma". A blank exactly at room is allowed, since the piece before it
      // just fits.
      std::size_t cut = rest.rfind(' ', room);
      // A blank inside the indent is no place to break, as the row would be empty. A word longer
      // than the row is cut hard at the width instead.
      if (cut == std::string::npos || cut <= (first ? indent : 0)) cut = room;
      out.push_back(lead + rest.substr(0, cut));
      // The blanks at the break are dropped; if only blanks were left, rest becomes empty and no
      // further row is made.
      std::size_t next = cut;
      while (next < rest.size() && rest[next] == ' ') ++next;
      rest = rest.substr(next);
      first = false;
    }
  }
  return out;
}

ImportResult import_gedcom(const Document& doc, const ImportSettings& settings,
                           const std::function<bool(const ImportedPerson&)>& write) {
  // The importer lives for this one call, so its references to doc and settings hold. The bundle
  // passed to write is reused for the next person: a caller that wants to keep it must copy it.
  Importer imp(doc, settings);
  return imp.run(write);
}

}  // namespace gnx::gedcom
