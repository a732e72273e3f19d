/*
 * Checks what the user typed for a copy and turns source records into target records, with no
 * state kept between calls. For a linked copy, number_linked_copy picks the new record numbers
 * from the target counts, and copy_fits must accept them before the copied_ functions narrow them
 * to 16 bits. Passing one CopyNumbers to all three builders makes the person, group and address
 * point at each other. The CopyDates from copy_dates_of steers the date conversion, which runs on
 * the decoded record before its bytes are written back.
 */
#include "convert/copy_logic.h"

#include "dbfiles/fields.h"
#include "dbfiles/info_file.h"
#include "dbfiles/records.h"
#include "framework/dates.h"
#include "framework/drive_path.h"
#include "framework/line_names.h"
#include "framework/numbers.h"
#include "framework/runtime/dos_names.h"

namespace gnx::convert {

namespace {

char upper_ascii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

PathCheck check_drive_path(std::string_view typed) {
  const DrivePathCheck d = gnx::check_drive_path(typed, "The folder names must be DOS names of up to 8 characters ");
  PathCheck c;
  // Any verdict other than accepted or message becomes a beep. The path is filled in for every
  // verdict, so test the verdict before using it.
  c.verdict = d.verdict == DrivePathCheck::kAccepted  ? PathCheck::kAccepted
              : d.verdict == DrivePathCheck::kMessage ? PathCheck::kMessage
                                                      : PathCheck::kBeep;
  c.message = d.message;
  c.drive_path = d.drive + d.path;
  return c;
}

bool valid_target_name(std::string_view name) {
  return !name.empty() && name.size() <= 8 && name.find('.') == std::string_view::npos && valid_dos_component(name);
}

// Compares spelling only, ignoring ASCII case: "b:fam" equals "B:FAM".
bool same_database_file(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper_ascii(a[i]) != upper_ascii(b[i])) return false;
  return true;
}

std::string range_low_error(int low, int count) {
  if (low < 1) return "***** ZERO or NEGATIVE NUMBER INVALID ";
  // With a count of 0 every low number ends here, since 1 is already too high.
  if (low > count) return "***** RECORD NUMBER TOO HIGH, MAX ALLOWED IS" + num_print(count);
  return "";
}

std::string range_high_error(int low, int high, int count) {
  if (high < 1) return "***** ZERO or NEGATIVE NUMBER INVALID ";
  if (high < low) return "***** MUST BE GREATER THAN OR EQUAL TO LOW NUMBER";
  // The span is tested before the upper limit, so it decides the message. With count 100 and low
  // 5, high 120 spans 115, more than 99, and gets this text; high 102 spans 97 and gets the next
  // one.
  if (static_cast<long>(high) - low > static_cast<long>(count) - 1)
    return "***** CANNOT PRINT MORE THAN" + num_print(count) + "RECORDS";
  if (high > count) return "***** RECORD NUMBER TOO HIGH, MAX ALLOWED IS" + num_print(count);
  return "";
}

int person_group_link(std::string_view person) { return PedigreeRecord::from_bytes(person).group_record; }
int person_address_link(std::string_view person) { return PedigreeRecord::from_bytes(person).address_record; }

CopyNumbers number_linked_copy(std::string_view source, int target_persons, int target_groups, int target_addresses,
                               int source_groups, int source_addresses) {
  CopyNumbers n;
  n.person = target_persons + 1;
  const int g = person_group_link(source), a = person_address_link(source);
  // A link outside the source file counts as no link and gives 0. With 10 source groups and 4
  // target groups, link 3 gives new group 5, while link 12 gives 0.
  n.group = (g >= 1 && g <= source_groups) ? target_groups + 1 : 0;
  n.address = (a >= 1 && a <= source_addresses) ? target_addresses + 1 : 0;
  return n;
}

bool copy_fits(const CopyNumbers& n) {
  return n.person <= kMaxRecordNumber && n.group <= kMaxRecordNumber && n.address <= kMaxRecordNumber;
}

CopyDates copy_dates_of(const std::vector<std::string>& source_info, const std::vector<std::string>& target_info) {
  auto line = [](const std::vector<std::string>& lines, InfoLine l) {
    const std::size_t i = info_index(l);
    // An info list that is too short yields an empty string instead of a read past its end.
    return i < lines.size() ? lines[i] : std::string();
  };
  CopyDates d;
  d.source_format = line(source_info, InfoLine::info_date_format);
  d.target_format = line(target_info, InfoLine::info_date_format);
  d.fill_style = line(target_info, InfoLine::info_date_fill_style);
  // Taken from the source, because its records decide whether these fields hold dates; the fill
  // style comes from the target.
  d.optional_dates = optional_group_dates(line(source_info, InfoLine::info_extra_usage));
  return d;
}

namespace {

template <class R>
void convert_field(R& record, std::string R::*field, const CopyDates& dates) {
  const std::string& date = record.*field;
  // Bytes that are no text (a field never written) hold no date: kept.
  for (char c : date)
    if (static_cast<unsigned char>(c) < 32) return;
  // In the same format a date stays as it is; only an empty date takes the
  // target's empty-date style.
  if (dates.source_format == dates.target_format) {
    if (is_empty_date(date, dates.source_format)) record.set(field, empty_date(dates.target_format, dates.fill_style));
    return;
  }
  record.set(field, convert_date(date, dates.source_format, dates.target_format, dates.fill_style));
}

}  // namespace

void convert_copied_dates(PedigreeRecord& person, const CopyDates& dates) {
  for (auto field : kPedigreeDateFields) convert_field(person, field, dates);
}

void convert_copied_dates(GroupRecord& group, const CopyDates& dates) {
  // A text record has no date fields to convert, so its bytes must stay untouched.
  if (group.is_text_data()) return;
  for (auto field : kGroupDateFields) convert_field(group, field, dates);
  if (!dates.optional_dates) return;
  for (auto field : kGroupOptionalDateFields)
    if (!(field == &GroupRecord::date_pd && date_pd_kept_as_text(group.date_pd))) convert_field(group, field, dates);
}

// The copies go through the record codec: every byte of a record belongs to
// one of its fields, so what is not a link comes back exactly as it was read.
std::string copied_person(std::string_view source, const CopyNumbers& n, const CopyDates& dates) {
  PedigreeRecord r = PedigreeRecord::from_bytes(source);
  convert_copied_dates(r, dates);
  r.record_number = static_cast<int16_t>(n.person);
  // Family links are record numbers of the source database and would point at unrelated people in
  // the target.
  r.father = r.mother = 0;
  r.group_record = static_cast<int16_t>(n.group);
  r.address_record = static_cast<int16_t>(n.address);
  r.spouse_1 = r.spouse_2 = r.spouse_3 = 0;
  return r.to_bytes();
}

std::string copied_group(std::string_view source, int copy_kind, const CopyNumbers& n, const CopyDates& dates) {
  GroupRecord g = GroupRecord::from_bytes(source);
  convert_copied_dates(g, dates);
  g.record_number = static_cast<int16_t>(n.group);
  if (copy_kind == 1) {
    // Clear all links first, then set the two new ones; the reverse order would wipe them. Other
    // copy kinds keep the links as read.
    g.group_links.fill(0);
    g.set_group_link(GroupRecord::kOwnerLink, static_cast<int16_t>(n.person));
    g.set_group_link(GroupRecord::kAddressLink, static_cast<int16_t>(n.address));
  }
  return g.to_bytes();
}

std::string copied_address(std::string_view source, const CopyNumbers& n) {
  AddressRecord a = AddressRecord::from_bytes(source);
  a.record_number = static_cast<int16_t>(n.address);
  a.person_record = static_cast<int16_t>(n.person);
  a.group_record = static_cast<int16_t>(n.group);
  return a.to_bytes();
}

std::string log_file_label(std::string_view name, bool keep_gdc) {
  if (name.size() <= 3) return std::string(name);
  if (keep_gdc && name.substr(name.size() - 3) == "GDC") return std::string(name);
  // Replaces the last three characters: "FAMILY.PED" becomes "FAMILY.PED/GRP/ADR".
  return std::string(name.substr(0, name.size() - 3)) + "PED/GRP/ADR";
}

}  // namespace gnx::convert
