/*
 * Moves values between records and form fields by way of one table of rows per record kind. A row
 * names a label, a kind, the member or link that holds the value and the count that limits it.
 * layout_of turns the rows into field formats, fields_of reads a record into texts and put_fields
 * writes texts back. All three walk the same table, so row i is field i + 2, after the unused
 * index 0 and the record number in field 1. New records bypass the tables and are filled member by
 * member from a NewRecordFill.
 */
#include "dataentry/record_forms.h"

#include <cmath>

#include "dbfiles/info_file.h"
#include "framework/numbers.h"
#include "framework/runtime/error.h"

namespace gnx::dataentry {

namespace {

// Which count bounds a number field.
enum class Bound { kNone, kPersons, kGroups, kAddresses };

// One row of a form. Its value lives in exactly one place: `text`, `number` or, for group records,
// `link`; the other two stay null or 0. get and put test `number` or `link` first and otherwise go
// through `text`, so a row that sets none of them would dereference a null member pointer.
template <class R>
struct Binding {
  const char* label;
  FieldKind kind;
  std::string R::*text = nullptr;  // a text or date field
  int16_t R::*number = nullptr;    // a record number field
  // 0 means "not a link", so a link row needs a non-zero number.
  int link = 0;                    // a group link number (group records)
  Bound bound = Bound::kNone;
  int width = 0;  // for text fields: 0 takes the record's width
};

// Six characters hold the longest 16-bit number text, "-32768".
constexpr int kNumberWidth = 6;

using P = PedigreeRecord;
using G = GroupRecord;
using A = AddressRecord;

// The row order is the field order on the form: SEX is field 2 and FATHER, the fifteenth row, is
// field 16. Moving a row renumbers the fields after it in the layout and in the field texts alike.
// The extra dates give their own width of 10, and the extra links have no bound, so they name no
// file.
const std::vector<Binding<P>>& person_bindings() {
  static const std::vector<Binding<P>> b = {
      {"SEX.........", FieldKind::kText, &P::sex},
      {"GIVEN NAME..", FieldKind::kText, &P::given_name},
      {"MIDDLE NAME.", FieldKind::kText, &P::middle_name},
      {"SURNAME.....", FieldKind::kText, &P::surname},
      {"BIRTH DATE..", FieldKind::kDate, &P::birth_date},
      {"MARRIAGE MD.", FieldKind::kDate, &P::date_md},
      {"DEATH DATE..", FieldKind::kDate, &P::death_date},
      {"BIRTH PL 1..", FieldKind::kText, &P::birth_place_1},
      {"BIRTH PL 2..", FieldKind::kText, &P::birth_place_2},
      {"BIRTH PL 3..", FieldKind::kText, &P::birth_place_3},
      {"DEATH PL 1..", FieldKind::kText, &P::death_place_1},
      {"DEATH PL 2..", FieldKind::kText, &P::death_place_2},
      {"DEATH PL 3..", FieldKind::kText, &P::death_place_3},
      {"LOG ID......", FieldKind::kText, &P::log_id},
      {"FATHER......", FieldKind::kNumber, nullptr, &P::father, 0, Bound::kPersons},
      {"MOTHER......", FieldKind::kNumber, nullptr, &P::mother, 0, Bound::kPersons},
      {"GRP RECORD..", FieldKind::kNumber, nullptr, &P::group_record, 0, Bound::kGroups},
      {"ADR RECORD..", FieldKind::kNumber, nullptr, &P::address_record, 0, Bound::kAddresses},
      {"EXTRA DATE 1", FieldKind::kDate, &P::extra_date_1, nullptr, 0, Bound::kNone, 10},
      {"EXTRA DATE 2", FieldKind::kDate, &P::extra_date_2, nullptr, 0, Bound::kNone, 10},
      {"SPOUSE 1....", FieldKind::kNumber, nullptr, &P::spouse_1, 0, Bound::kPersons},
      {"SPOUSE 2....", FieldKind::kNumber, nullptr, &P::spouse_2, 0, Bound::kPersons},
      {"SPOUSE 3....", FieldKind::kNumber, nullptr, &P::spouse_3, 0, Bound::kPersons},
      {"EXTRA LINK 1", FieldKind::kNumber, nullptr, &P::extra_link_1},
      {"EXTRA LINK 2", FieldKind::kNumber, nullptr, &P::extra_link_2},
      {"EXTRA LINK 3", FieldKind::kNumber, nullptr, &P::extra_link_3},
  };
  return b;
}

// Group numbers are reached through link numbers instead of member pointers, so link rows leave
// both pointers null. The three SEAL and ENDOW date rows start as text; group_layout turns them
// into dates when the database asks for it.
std::vector<Binding<G>> make_group_bindings() {
  std::vector<Binding<G>> b = {
      {"LDS BAPT LD.", FieldKind::kDate, &G::date_ld},
      {"CHRISTEN CD.", FieldKind::kDate, &G::date_cd},
      {"CHR PL 1 CP.", FieldKind::kText, &G::place_cp_1},
      {"CHR PL 2 CP.", FieldKind::kText, &G::place_cp_2},
      {"CHR PL 3 CP.", FieldKind::kText, &G::place_cp_3},
      {"MAR PL 1 MP.", FieldKind::kText, &G::place_mp_1},
      {"MAR PL 2 MP.", FieldKind::kText, &G::place_mp_2},
      {"MAR PL 3 MP.", FieldKind::kText, &G::place_mp_3},
      {"BURIAL UD...", FieldKind::kDate, &G::date_ud},
      {"BUR PL 1 UP.", FieldKind::kText, &G::place_up_1},
      {"BUR PL 2 UP.", FieldKind::kText, &G::place_up_2},
      {"BUR PL 3 UP.", FieldKind::kText, &G::place_up_3},
      {"SEAL PAR PD.", FieldKind::kText, &G::date_pd},
      {"SEAL TMP PT.", FieldKind::kText, &G::text_pt},
      {"ENDOW ED....", FieldKind::kText, &G::date_ed},
      {"ENDOW TMP ET", FieldKind::kText, &G::text_et},
      {"SEAL SPS SD.", FieldKind::kText, &G::date_sd},
      {"SEAL TMP ST.", FieldKind::kText, &G::text_st},
      {"SPOUSE......", FieldKind::kNumber, nullptr, nullptr, G::kSpouseLink, Bound::kPersons},
      {"OWNER.......", FieldKind::kNumber, nullptr, nullptr, G::kOwnerLink, Bound::kPersons},
      {"ADR RECORD..", FieldKind::kNumber, nullptr, nullptr, G::kAddressLink, Bound::kAddresses},
  };
  // The loop below runs to G::kChildSlots, so that constant must not exceed the 20 labels here.
  static const char* const kChild[20] = {
      "CHILD 1.....", "CHILD 2.....", "CHILD 3.....", "CHILD 4.....", "CHILD 5.....", "CHILD 6.....", "CHILD 7.....",
      "CHILD 8.....", "CHILD 9.....", "CHILD 10....", "CHILD 11....", "CHILD 12....", "CHILD 13....", "CHILD 14....",
      "CHILD 15....", "CHILD 16....", "CHILD 17....", "CHILD 18....", "CHILD 19....", "CHILD 20...."};
  // Children take consecutive link numbers: CHILD 1 is kFirstChildLink, CHILD 2 the next one. They
  // follow 21 fixed rows, which makes CHILD 1 field 23.
  for (int i = 0; i < G::kChildSlots; ++i)
    b.push_back({kChild[i], FieldKind::kNumber, nullptr, nullptr, G::kFirstChildLink + i, Bound::kPersons});
  static const char* const kRelated[3] = {"REL GRP 1...", "REL GRP 2...", "REL GRP 3..."};
  for (int i = 0; i < G::kRelatedLinks; ++i)
    b.push_back({kRelated[i], FieldKind::kNumber, nullptr, nullptr, G::kFirstRelatedLink + i, Bound::kGroups});
  return b;
}

// Built on the first call and kept for the life of the program, so callers may hold the reference.
const std::vector<Binding<G>>& group_bindings() {
  static const std::vector<Binding<G>> b = make_group_bindings();
  return b;
}

const std::vector<Binding<A>>& address_bindings() {
  static const std::vector<Binding<A>> b = {
      {"ADDRESS 1...", FieldKind::kText, &A::address_line_1},
      {"ADDRESS 2...", FieldKind::kText, &A::address_line_2},
      {"ADDRESS 3...", FieldKind::kText, &A::address_line_3},
      {"ADDRESS 4...", FieldKind::kText, &A::address_line_4},
      {"PHONE.......", FieldKind::kText, &A::phone},
      {"EXTRA 1.....", FieldKind::kText, &A::address_extra_1},
      {"EXTRA 2.....", FieldKind::kText, &A::address_extra_2},
      {"EXTRA 3.....", FieldKind::kText, &A::address_extra_3},
      {"EXTRA 4.....", FieldKind::kText, &A::address_extra_4},
      {"EXTRA 5.....", FieldKind::kText, &A::address_extra_5},
      {"EXTRA 6.....", FieldKind::kText, &A::address_extra_6},
      {"PED RECORD..", FieldKind::kNumber, nullptr, &A::person_record, 0, Bound::kPersons},
      {"GRP RECORD..", FieldKind::kNumber, nullptr, &A::group_record, 0, Bound::kGroups},
      {"PRINT FLAG..", FieldKind::kText, &A::print_flag},
  };
  return b;
}

// The highest number a field accepts. It is taken from the context when the layout is built, so
// records added later do not raise it by themselves. A field without a bound gets the general
// limit kMaxRecordCount.
int bound_of(Bound b, const FormContext& c) {
  switch (b) {
    case Bound::kPersons:
      return c.person_count;
    case Bound::kGroups:
      return c.group_count;
    case Bound::kAddresses:
      return c.address_count;
    case Bound::kNone:
      break;
  }
  return kMaxRecordCount;
}

// For text and date rows only, since a number row has no `text` to ask the width of. The layout,
// get and put all use this width, so what the form shows is as wide as what is written back; EXTRA
// DATE 1 is 10 in all three.
template <class R>
int text_width(const Binding<R>& b) {
  return b.width ? b.width : static_cast<int>(R::width(b.text));
}

// Unbounded number fields, such as the extra links, get kNone: their range is tested but there is
// no file to look a name up in.
LinkTarget target_of(Bound b) {
  switch (b) {
    case Bound::kPersons:
      return LinkTarget::kPerson;
    case Bound::kGroups:
      return LinkTarget::kGroup;
    case Bound::kAddresses:
      return LinkTarget::kAddress;
    case Bound::kNone:
      break;
  }
  return LinkTarget::kNone;
}

// Builds the formats in table order. Code sets, name parts and optional dates are not in the rows;
// person_layout and group_layout add them afterwards.
template <class R>
std::vector<FieldFormat> layout_of(const char* record_label, const std::vector<Binding<R>>& bs, const FormContext& c) {
  auto format = [](const char* label, int width, FieldKind kind, int maximum, LinkTarget target) {
    FieldFormat f;
    f.label = label;
    f.width = width;
    f.kind = kind;
    f.maximum = maximum;
    f.target = target;
    return f;
  };
  // The empty first entry lets fields count from 1; the fixed record number then becomes field 1.
  std::vector<FieldFormat> l(1);
  l.push_back(format(record_label, kNumberWidth, FieldKind::kFixed, 0, LinkTarget::kNone));
  for (const auto& b : bs) {
    if (b.kind == FieldKind::kNumber)
      l.push_back(format(b.label, kNumberWidth, FieldKind::kNumber, bound_of(b.bound, c), target_of(b.bound)));
    else
      l.push_back(format(b.label, text_width(b), b.kind, 0, LinkTarget::kNone));
  }
  return l;
}

// Left-aligned and blank-filled: 12 becomes "12" and four blanks.
std::string number_text(int v) { return fit(std::to_string(v), kNumberWidth); }

// The limits given to whole_or are those of int16_t, so the cast has nothing to cut off. The
// fallback 0 is also what clear_values puts in number fields.
int16_t number_of(const std::string& text) {
  return static_cast<int16_t>(whole_or(text, {.lo = -32768, .hi = 32767, .fallback = 0}));
}

// Reading and writing a bound field of a record.
std::string get(const PedigreeRecord& r, const Binding<P>& b) {
  if (b.number) return number_text(r.*(b.number));
  return fit(r.*(b.text), text_width(b));
}
std::string get(const AddressRecord& r, const Binding<A>& b) {
  if (b.number) return number_text(r.*(b.number));
  return fit(r.*(b.text), text_width(b));
}
std::string get(const GroupRecord& r, const Binding<G>& b) {
  // Tests the link number, because group rows never set `number`.
  if (b.link) return number_text(r.group_link(b.link));
  return fit(r.*(b.text), text_width(b));
}
// The text is fitted again on the way in, so a value shorter or longer than the field still leaves
// the member at its full width.
void put(PedigreeRecord& r, const Binding<P>& b, const std::string& v) {
  if (b.number)
    r.*(b.number) = number_of(v);
  else
    r.*(b.text) = fit(v, text_width(b));
}
void put(AddressRecord& r, const Binding<A>& b, const std::string& v) {
  if (b.number)
    r.*(b.number) = number_of(v);
  else
    r.*(b.text) = fit(v, text_width(b));
}
void put(GroupRecord& r, const Binding<G>& b, const std::string& v) {
  if (b.link)
    r.set_group_link(b.link, number_of(v));
  else
    r.*(b.text) = fit(v, text_width(b));
}

// The number shown comes from `n`, the record's position as the caller knows it, not from the
// record_number stored in the record.
template <class R>
std::vector<std::string> fields_of(const R& r, int n, const std::vector<Binding<R>>& bs) {
  std::vector<std::string> f(1);
  f.push_back(number_text(n));
  for (const auto& b : bs) f.push_back(get(r, b));
  return f;
}

template <class R>
void put_fields(R& r, const std::vector<std::string>& f, const std::vector<Binding<R>>& bs) {
  // Starts at f[2], so an edited record number text is never read. If `f` is shorter than the
  // form, the remaining members keep their values: with 5 entries only rows 0 to 2 are written.
  for (size_t i = 0; i < bs.size() && i + 2 < f.size(); ++i) put(r, bs[i], f[i + 2]);
}

std::string fill_text(char c, int width) { return std::string(static_cast<size_t>(width), c); }

}  // namespace

std::vector<FieldFormat> person_layout(const FormContext& c) {
  std::vector<FieldFormat> l = layout_of("PED RECORD..", person_bindings(), c);
  const auto& bs = person_bindings();
  for (size_t i = 0; i < bs.size(); ++i) {
    FieldFormat& s = l[i + 2];
    // Rows are recognised by their member, not their label, so a label can be reworded without
    // losing the code check or the name parts.
    if (bs[i].text == &P::sex) {
      // M, F and the database's default code.
      s.codes = "MF";
      // With the default 'U' the field takes M, F and U; with 'M' or 'F' the set stays "MF" and
      // has no duplicate.
      if (c.default_sex != 'M' && c.default_sex != 'F') s.codes += c.default_sex;
    }
    s.name_part = bs[i].text == &P::given_name || bs[i].text == &P::middle_name || bs[i].text == &P::surname;
  }
  return l;
}

std::vector<FieldFormat> group_layout(const FormContext& c) {
  std::vector<FieldFormat> l = layout_of("GRP RECORD..", group_bindings(), c);
  // Compares labels, dots included, so these three texts must stay the same as in
  // make_group_bindings. Only the kind changes; the width remains that of the text row.
  if (c.optional_dates)
    for (auto& s : l)
      if (s.label == "SEAL PAR PD." || s.label == "ENDOW ED...." || s.label == "SEAL SPS SD.")
        s.kind = FieldKind::kDate;
  return l;
}

std::vector<FieldFormat> address_layout(const FormContext& c) {
  return layout_of("ADR RECORD..", address_bindings(), c);
}

std::vector<std::string> person_fields(const PedigreeRecord& r, int n) { return fields_of(r, n, person_bindings()); }
std::vector<std::string> group_fields(const GroupRecord& r, int n) { return fields_of(r, n, group_bindings()); }
std::vector<std::string> address_fields(const AddressRecord& r, int n) { return fields_of(r, n, address_bindings()); }

// Works on its own copy of `r`: pass the record as it was read, so that members without a form
// field survive the edit. The number and edit flags are set last, from the arguments.
PedigreeRecord person_from_fields(PedigreeRecord r, const std::vector<std::string>& f, int n,
                                  const std::string& edit_flags) {
  put_fields(r, f, person_bindings());
  // Only a zero byte counts as empty; any other letter already there is kept.
  if (r.record_id == '\0') r.record_id = 'P';
  if (r.filler != kPedigreeFiller) r.filler = std::string(kPedigreeFiller);
  r.record_number = static_cast<int16_t>(n);
  r.edit_flags = fit(edit_flags, 4);
  return r;
}

// Same steps as person_from_fields, with the links written through set_group_link.
GroupRecord group_from_fields(GroupRecord r, const std::vector<std::string>& f, int n, const std::string& edit_flags) {
  put_fields(r, f, group_bindings());
  if (r.record_id == '\0') r.record_id = 'G';
  r.record_number = static_cast<int16_t>(n);
  r.edit_flags = fit(edit_flags, 4);
  return r;
}

AddressRecord address_from_fields(AddressRecord r, const std::vector<std::string>& f, int n,
                                  const std::string& edit_flags) {
  put_fields(r, f, address_bindings());
  if (r.record_id == '\0') r.record_id = 'A';
  if (r.filler != kAddressFiller) r.filler = std::string(kAddressFiller);
  r.record_number = static_cast<int16_t>(n);
  r.edit_flags = fit(edit_flags, 4);
  return r;
}

// The result is indexed like the layout. Index 0 and the fixed record number stay empty.
std::vector<std::string> clear_values(const std::vector<FieldFormat>& layout, const NewRecordFill& fill) {
  std::vector<std::string> v(layout.size());
  for (size_t i = 1; i < layout.size(); ++i) {
    const FieldFormat& s = layout[i];
    // Must come before the kind tests: the sex field is also kText and would otherwise be cleared
    // to a fill character, which its codes may not allow.
    if (!s.codes.empty())
      v[i] = fill.default_sex;
    else if (s.kind == FieldKind::kNumber)
      v[i] = "0";
    else if (s.kind == FieldKind::kDate)
      v[i] = fill.date_template;
    else if (s.kind == FieldKind::kText)
      v[i] = fill_text(fill.fill_char, s.width);
  }
  return v;
}

// Parents, spouses and the other number members are not set here and keep what PedigreeRecord
// starts with.
PedigreeRecord new_person(int n, const NewRecordFill& fill) {
  PedigreeRecord r;
  r.record_id = 'P';
  r.edit_flags = fit(fill.edit_flags, 4);
  r.record_number = static_cast<int16_t>(n);
  r.sex = fit(fill.default_sex, 1);
  for (auto f : {&P::given_name, &P::middle_name, &P::surname, &P::birth_place_1, &P::birth_place_2, &P::birth_place_3,
                 &P::death_place_1, &P::death_place_2, &P::death_place_3})
    r.fill(f, fill.fill_char);
  for (auto f : kPedigreeDateFields) r.set(f, fill.date_template);
  // Ten fill characters and four blanks, 14 in all.
  r.log_id = fill_text(fill.fill_char, 10) + "    ";
  r.filler = std::string(kPedigreeFiller);
  return r;
}

GroupRecord new_group(int n, const NewRecordFill& fill, int owner, const PedigreeRecord& person, int address_count) {
  GroupRecord r;
  r.record_id = 'G';
  r.edit_flags = fit(fill.edit_flags, 4);
  r.record_number = static_cast<int16_t>(n);
  for (auto f : kGroupDateFields) r.set(f, fill.date_template);
  for (auto f : {&G::place_cp_1, &G::place_cp_2, &G::place_cp_3, &G::place_mp_1, &G::place_mp_2, &G::place_mp_3,
                 &G::place_up_1, &G::place_up_2, &G::place_up_3, &G::text_pt, &G::text_et, &G::text_st})
    r.fill(f, fill.fill_char);
  // These fields hold either dates or plain text. fill.optional_dates should agree with
  // FormContext::optional_dates, otherwise the form would edit fill characters as a date, or a
  // date template as text.
  for (auto f : kGroupOptionalDateFields) {
    if (fill.optional_dates)
      r.set(f, fill.date_template);
    else
      r.fill(f, fill.fill_char);
  }
  r.set_group_link(G::kSpouseLink, person.spouse_1);
  r.set_group_link(G::kOwnerLink, static_cast<int16_t>(owner));
  // The address goes through link_or_none together with the number of address records, while
  // spouse_1 above is copied as it stands.
  r.set_group_link(G::kAddressLink, link_or_none(person.address_record, address_count));
  return r;
}

AddressRecord new_address(int n, const NewRecordFill& fill, int owner, const PedigreeRecord& person, int group_count) {
  AddressRecord r;
  const char c = fill.fill_char;
  r.record_id = 'A';
  r.edit_flags = fit(fill.edit_flags, 4);
  r.record_number = static_cast<int16_t>(n);
  // Line 1 is the person's name: the words of the three name fields that are
  // not fill characters.
  std::string name;
  // The parts are joined by single blanks and unused ones leave no gap: "John", a middle name of
  // dots and "Smith" give "John Smith".
  for (const std::string* part : {&person.given_name, &person.middle_name, &person.surname}) {
    std::string w = *part;
    while (!w.empty() && (w.back() == ' ' || w.back() == '\0')) w.pop_back();
    // The dot is tested besides the current fill character because a record may hold dots while
    // `c` is a blank; trimming has then removed the blanks but not the dots.
    if (w.empty() || w.find_first_not_of(c) == std::string::npos || w.find_first_not_of('.') == std::string::npos)
      continue;
    if (!name.empty()) name += ' ';
    name += w;
  }
  // Adding a full 30 fill characters before the cut gives the right length for any name: "John
  // Smith" is followed by 20 of them, and a name over 30 is cut.
  r.address_line_1 = fit(name + fill_text(c, 30), 30);
  r.address_line_2 = fit("Street" + fill_text(c, 24), 30);
  r.address_line_3 = fit("City" + fill_text(c, 10) + " State" + fill_text(c, 10), 30);
  r.address_line_4 = fit("Country" + fill_text(c, 7) + " Zip" + fill_text(c, 12), 30);
  r.phone = "(...)-...-....";
  for (auto f : {&A::address_extra_1, &A::address_extra_2, &A::address_extra_3, &A::address_extra_4,
                 &A::address_extra_5, &A::address_extra_6})
    r.fill(f, c);
  r.person_record = static_cast<int16_t>(owner);
  r.group_record = link_or_none(person.group_record, group_count);
  r.print_flag = std::string(1, fill.print_flag);
  r.filler = std::string(kAddressFiller);
  return r;
}

}  // namespace gnx::dataentry
