/*
 * Builds starting records from a default record. Its text fields are first overwritten with one
 * character, and the new_ functions then set record id, edit flags, empty dates and fixed texts.
 * The order matters, since the fill covers whole fields and would wipe out text set earlier.
 */
#include "dbfiles/blank_records.h"

namespace gnx {

namespace {

// Every text field of the layout filled with `fill`.
template <class R>
R filled(char fill) {
  std::string bytes = R().to_bytes();
  // Working on the bytes lets the layout drive the fill; fields of other kinds keep their default
  // values.
  for (const FieldInfo& f : R::layout())
    if (f.kind == FieldKind::text) bytes.replace(f.offset, f.width, f.width, fill);
  return R::from_bytes(bytes);
}

}  // namespace

PedigreeRecord blank_person(char fill) { return filled<PedigreeRecord>(fill); }
GroupRecord blank_group(char fill) { return filled<GroupRecord>(fill); }
AddressRecord blank_address(char fill) { return filled<AddressRecord>(fill); }

PedigreeRecord new_person(const NewRecordStyle& style) {
  PedigreeRecord r = blank_person(style.fill);
  r.record_id = 'P';
  r.set(&PedigreeRecord::edit_flags, style.edit_flags);
  for (auto field : kPedigreeDateFields) r.set(field, style.empty_date);
  r.set(&PedigreeRecord::filler, kPedigreeFiller);
  return r;
}

GroupRecord new_group(const NewRecordStyle& style) {
  GroupRecord g = blank_group(style.fill);
  g.record_id = 'G';
  g.set(&GroupRecord::edit_flags, style.edit_flags);
  for (auto field : kGroupDateFields) g.set(field, style.empty_date);
  // Otherwise these dates keep the fill from blank_group.
  if (style.optional_dates)
    for (auto field : kGroupOptionalDateFields) g.set(field, style.empty_date);
  return g;
}

AddressRecord new_address(const NewRecordStyle& style) {
  AddressRecord a = blank_address(style.fill);
  const char f = style.fill;
  a.record_id = 'A';
  a.set(&AddressRecord::edit_flags, style.edit_flags);
  // 14 + 6 + 10 makes 30 characters, as does 14 + 4 + 12 for the Zip line.
  a.set(&AddressRecord::address_line_3, std::string(14, f) + " State" + std::string(10, f));
  a.set(&AddressRecord::address_line_4, std::string(14, f) + " Zip" + std::string(12, f));
  a.set(&AddressRecord::filler, kAddressFiller);
  return a;
}

}  // namespace gnx
