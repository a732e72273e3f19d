/*
 * Turns a few info line texts into a family of linked placeholder records, working on values alone
 * and keeping no state between calls. At start-up derive_parameters sets the counts and
 * apply_file_option then cuts them. For each K from 1 up, plan_person works out the relatives by
 * arithmetic, the build functions turn that plan into person, group and address records, and
 * listing_line prints the person. The builders must get the same group and address limits that the
 * writing loop uses, or links would point at records that are not written.
 */
#include "setup/setup_run.h"

#include <algorithm>
#include <cmath>

#include "dbfiles/blank_records.h"
#include "framework/dates.h"
#include "framework/numbers.h"
#include "framework/runtime/error.h"

namespace gnx::setup {

namespace {

// A line's number rounded to a whole number; text that is no number reads as
// 0 and a number too large for any count reads as -1 (out of every range).
long long line_number(std::string_view text) {
  return whole_or(text, {.lo = -1000000000, .hi = 1000000000, .fallback = -1, .rounding = Rounding::kHalfAway});
}

// Both ends are accepted: 0 and 137 pass, while -1 and 138 give the fallback.
int in_range_or(long long v, int fallback) { return v < 0 || v > kMaxSetupRecords ? fallback : static_cast<int>(v); }

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

}  // namespace

// The counts are those with 11 children: 11 + 2 + 4 + 8 = 25 is four generations, and each further
// one doubles the last addend, so 25 + 16 = 41.
std::string generations_text(int persons) {
  switch (persons) {
    case 25:
      return "4";
    case 41:
      return "5";
    case 73:
      return "6";
    case 137:
      return "7";
    default:
      return "?";
  }
}

RunParameters derive_parameters(std::string_view line35, std::string_view line36, std::string_view line37) {
  RunParameters p;
  p.ds_person_records = in_range_or(line_number(line35), 73);
  p.ds_group_records = p.ds_person_records;
  p.ds_address_records = in_range_or(line_number(line36), 25);
  p.ds_child_records = line_number(line37) == 1 ? 1 : 11;
  // Must come before the 10 is taken off: 73 gives "6", but the 63 left with one child would give
  // "?".
  p.ds_generations = generations_text(p.ds_person_records);
  if (p.ds_child_records == 1) {
    p.ds_you_record = "2";
    p.ds_spouse_record = "3";
    // A count below 10 stops at 0 instead of going negative.
    p.ds_person_records = std::max(0, p.ds_person_records - 10);
    p.ds_group_records = std::max(0, p.ds_group_records - 10);
    p.ds_address_records = std::max(0, p.ds_address_records - 10);
  } else {
    p.ds_you_record = "12";
    p.ds_spouse_record = "13";
  }
  return p;
}

// Has to follow derive_parameters, which sets both counts anew. With a limit of 0 no K passes the
// K <= limit tests, so neither the records nor links to them are made.
void apply_file_option(RunParameters& p, int file_option) {
  if (file_option == 2 || file_option == 4) p.ds_address_records = 0;
  if (file_option == 3 || file_option == 4) p.ds_group_records = 0;
}

std::string date_template(std::string_view date_format, std::string_view date_fill_style) {
  // A fill style of D or B wins over the date format; any other style leaves the choice to the
  // format.
  if (date_fill_style == "D") return repeat('.', kDateWidth);
  if (date_fill_style == "B") return repeat(' ', kDateWidth);
  return date_format_name(is_date_format(date_format) ? date_format : "1");
}

PersonPlan plan_person(int k, int children, int persons, std::string_view default_sex) {
  PersonPlan p;
  p.record = k;
  const int s = children;
  // With 73 persons and 11 children, record 41 still gets parents 72 and 73, while 42 would need
  // 74 and 75 and gets 0 for both.
  auto link = [&](int n) -> int16_t { return static_cast<int16_t>(n >= 1 && n <= persons ? n : 0); };
  if (k <= s) {
    p.person_class = PersonClass::child;
    p.name_text = s == 1 ? "Your 1st Child" : "Your Child" + num_str(k);
    p.sex = std::string(default_sex);
    p.father = link(s + 1);
    p.mother = link(s + 2);
    // Child records leave here with spouse 0 and no children.
    return p;
  }
  // Chart numbering: the father of K is 2(K - S) + S + 1, the mother the
  // record after it.
  const int father = 2 * (k - s) + s + 1;
  // With 11 children, K = 14 gives 2 * 3 + 12 = 18 for the father and 19 for the mother.
  p.father = link(father);
  p.mother = link(father + 1);
  if (k == s + 1) {
    p.person_class = PersonClass::user_male;
    p.name_text = "YOU IF MALE";
    p.sex = "M";
    p.spouse = link(s + 2);
  } else if (k == s + 2) {
    p.person_class = PersonClass::user_female;
    p.name_text = "YOU IF FEMALE";
    p.sex = "F";
    p.spouse = link(s + 1);
  } else {
    const bool is_father = (k - s) % 2 == 1;  // even K, S being odd
    // Reverses the father formula: with 11 children, 18 gives 8 / 2 + 10 = 14 and 19 gives 8 / 2 +
    // 10 = 14, so both parents lead back to the same child.
    const int child = is_father ? (k - s + 1) / 2 + s - 1 : (k - s) / 2 + s - 1;
    p.person_class = PersonClass::ancestor;
    p.name_text = (is_father ? "Father of" : "Mother of") + num_str(child);
    p.sex = is_father ? "M" : "F";
    p.spouse = link(is_father ? k + 1 : k - 1);
    p.children[0] = link(child);
    return p;
  }
  // Only the user couple gets here, and both list the same children; an ancestor has returned with
  // one child link. The cap of 11 is the size of the array.
  for (int c = 1; c <= std::min(s, 11); ++c) p.children[static_cast<std::size_t>(c - 1)] = link(c);
  return p;
}

NameParts split_name(std::string_view name_text) {
  const std::string_view head = name_text.substr(0, 18);
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < head.size()) {
    std::size_t end = head.find(' ', at);
    if (end == std::string_view::npos) end = head.size();
    // Skips the empty piece between two adjacent blanks, so extra blanks don't count as words.
    if (end > at) words.emplace_back(head.substr(at, end - at));
    at = end + 1;
  }
  NameParts n;
  n.given_name = fit(words.empty() ? "" : words[0], 12);
  // These dots don't follow the run's fill character. "YOU IF MALE" has three words and gets "IF"
  // here.
  n.middle_name = words.size() >= 3 ? fit(words[1], 10) : std::string(10, '.');
  n.surname = fit(words.size() >= 2 ? words.back() : "", 14);
  return n;
}

namespace {
NewRecordStyle style_of(const RecordFill& fill) {
  NewRecordStyle s;
  s.fill = fill.fill_char;
  s.empty_date = fill.date_template;
  s.optional_dates = fill.optional_dates;
  s.edit_flags = "A***";
  return s;
}
}  // namespace

PedigreeRecord build_person(const PersonPlan& plan, const RecordFill& fill, int groups, int addresses) {
  PedigreeRecord r = new_person(style_of(fill));
  r.record_number = static_cast<int16_t>(plan.record);
  r.set(&PedigreeRecord::sex, plan.sex);
  const NameParts name = split_name(plan.name_text);
  r.given_name = name.given_name;
  r.middle_name = name.middle_name;
  r.surname = name.surname;
  r.log_id = repeat(fill.fill_char, 10) + "    ";
  r.father = plan.father;
  r.mother = plan.mother;
  // A person's group and address records carry the person's own number, so each link is K or 0:
  // with 25 addresses, record 25 links to 25 and record 26 to 0.
  r.group_record = static_cast<int16_t>(plan.record <= groups ? plan.record : 0);
  r.address_record = static_cast<int16_t>(plan.record <= addresses ? plan.record : 0);
  r.spouse_1 = plan.spouse;
  return r;
}

GroupRecord build_group(const PersonPlan& plan, const RecordFill& fill, int addresses) {
  GroupRecord g = new_group(style_of(fill));
  g.record_number = static_cast<int16_t>(plan.record);
  g.set_group_link(GroupRecord::kSpouseLink, plan.spouse);
  g.set_group_link(GroupRecord::kOwnerLink, static_cast<int16_t>(plan.record));
  g.set_group_link(GroupRecord::kAddressLink, static_cast<int16_t>(plan.record <= addresses ? plan.record : 0));
  // The array counts from 0 and set_child from 1. An ancestor fills the first place and passes 0
  // for the other ten.
  for (std::size_t i = 0; i < plan.children.size(); ++i) g.set_child(static_cast<int>(i) + 1, plan.children[i]);
  return g;
}

AddressRecord build_address(const PersonPlan& plan, const RecordFill& fill, int groups) {
  AddressRecord a = new_address(style_of(fill));
  const char f = fill.fill_char;
  a.record_number = static_cast<int16_t>(plan.record);
  // The placeholder's own words where the new record has only fill.
  a.set(&AddressRecord::address_line_1, plan.name_text + repeat(f, 30));
  a.set(&AddressRecord::address_line_2, "Street" + repeat(f, 24));
  a.set(&AddressRecord::address_line_3, "City" + repeat(f, 10) + " State" + repeat(f, 10));
  a.set(&AddressRecord::address_line_4, "Country" + repeat(f, 7) + " Zip" + repeat(f, 12));
  a.set(&AddressRecord::phone, "(...)-...-....");
  a.person_record = static_cast<int16_t>(plan.record);
  // The family's group record when the run writes one for this person (none
  // at all with file option 3).
  a.group_record = static_cast<int16_t>(plan.record <= groups ? plan.record : 0);
  a.print_flag = std::string(1, fill.print_flag);
  return a;
}

// The heading columns follow the field widths in listing_line, so a width changed there must be
// changed here too.
std::vector<std::string> listing_header(std::string_view db_name, std::string_view today) {
  return {
      "",
      "DATA SETUP MODULE - INITIALIZATION OF DATABASE: " + std::string(db_name) +
          "           DATE: " + std::string(today),
      "",
      "PED FIRST       MIDDLE    LAST          BIRTH      DEATH   FATH MOTH SPO CHILD",
      "NO. NAME        NAME      NAME          DATE       DATE      NO. NO. NO. NO.",
      "--- ----------- --------- ------------- ---------- --------- --- --- --- ---",
  };
}

// The caller passes the first child from the plan; it is 0 for the child records.
std::string listing_line(const PedigreeRecord& person, int16_t first_child) {
  return print_using("### ", person.record_number) + fit(person.given_name, 12) + fit(person.middle_name, 10) +
         fit(person.surname, 14) + fit(person.birth_date, 10) + " " + fit(person.death_date, 10) +
         num_print(person.father) + num_print(person.mother) + num_print(person.spouse_1) + num_print(first_child);
}

}  // namespace gnx::setup
