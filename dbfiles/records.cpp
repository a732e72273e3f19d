/*
 * Converts pedigree, group and address records between their exact bytes and their members. Each
 * record type has one table, built on first use, that pairs a member with its offset and width;
 * from_bytes pads or cuts the input and runs decode over the table, and to_bytes runs encode over
 * a zero-filled buffer. The same table supplies the widths for set() and fill() and the entries of
 * layout(). The 29 group links are an array outside the table, so GroupRecord handles them
 * separately in from_bytes, to_bytes and layout.
 */
#include "dbfiles/records.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace gnx {

namespace {

// One field of a record type: where it lies and which member holds it. Exactly
// one of the member pointers is set.
template <class R>
struct Field {
  std::string_view name;
  std::size_t offset;
  std::size_t width;
  // decode, encode and layout_of tell the kind of a field by which of these is not null, so a new
  // kind of field needs a pointer here and a branch in each of them.
  char R::*byte = nullptr;
  std::string R::*text = nullptr;
  int16_t R::*number = nullptr;
};

template <class R>
Field<R> byte_field(std::string_view name, std::size_t offset, char R::*m) {
  return {name, offset, 1, m, nullptr, nullptr};
}
template <class R>
Field<R> text_field(std::string_view name, std::size_t offset, std::size_t width, std::string R::*m) {
  return {name, offset, width, nullptr, m, nullptr};
}
template <class R>
Field<R> number_field(std::string_view name, std::size_t offset, int16_t R::*m) {
  return {name, offset, 2, nullptr, nullptr, m};
}

// Decodes every field of `table` from `bytes`, already padded to full length.
template <class R, class Table>
void decode(R& r, const Table& table, std::string_view bytes) {
  // No length is checked here, so `bytes` must reach the end of the last field; every caller
  // passes the result of padded().
  for (const Field<R>& f : table) {
    if (f.byte) r.*f.byte = bytes[f.offset];
    if (f.text) (r.*f.text).assign(bytes.data() + f.offset, f.width);  // in the string's own room
    if (f.number) r.*f.number = get_int16(bytes, f.offset);
  }
}

// Writes in place, so `out` must already have the record's full length. Bytes no table entry
// covers are left as they were, which for a group record are the links from offset 223 on.
template <class R, class Table>
void encode(const R& r, const Table& table, std::string& out) {
  for (const Field<R>& f : table) {
    if (f.byte) out[f.offset] = r.*f.byte;
    if (f.text) {
      // fit() in place: the text cut or padded with blanks to the width.
      const std::string& t = r.*f.text;
      // Members can be assigned directly with any length, so the cut and the padding keep a field
      // from spilling into its neighbour: a 3-letter name in a field of 12 becomes 3 letters and 9
      // blanks.
      const std::size_t n = std::min(t.size(), f.width);
      std::memcpy(out.data() + f.offset, t.data(), n);
      std::memset(out.data() + f.offset + n, ' ', f.width - n);
    }
    if (f.number) put_int16(out, f.offset, r.*f.number);
  }
}

template <class R>
std::size_t offset_in(const R& r, std::string R::*m) {
  return static_cast<std::size_t>(reinterpret_cast<const char*>(&(r.*m)) - reinterpret_cast<const char*>(&r));
}

// The width of a text field, found by where its member lies in the record
// rather than by searching the table: set() runs for every value an import
// reads.
template <class R, class Table>
std::size_t text_width(const Table& table, std::string R::*m) {
  struct Widths {
    // A real object to measure on. Its constructor runs while the static below is being
    // initialized, so the record constructors must not call set(), fill() or width(), which would
    // enter that initialization again.
    R probe;
    std::vector<uint16_t> by_offset;  // one entry per byte of R; 0: no text field there
  };
  // Built on the first call for a record type and kept; later calls do not look at `table` again,
  // so a type must always pass the same one.
  static const Widths w = [&] {
    Widths x;
    x.by_offset.assign(sizeof(R), 0);
    for (const Field<R>& f : table)
      if (f.text) x.by_offset[offset_in(x.probe, f.text)] = static_cast<uint16_t>(f.width);
    return x;
  }();
  const std::size_t off = offset_in(w.probe, m);
  // Width 0 means no table entry names this member, so a text member added to a record but not to
  // its table throws here.
  if (off >= sizeof(R) || w.by_offset[off] == 0) throw std::logic_error("not a text field of this record");
  return w.by_offset[off];
}

// fit() into the member's own room.
void assign_fitted(std::string& out, std::string_view text, std::size_t width) {
  out.assign(text.data(), std::min(text.size(), width));
  // Empty text thus becomes all blanks, unlike the zero bytes of a default-constructed record, and
  // the two compare as different.
  out.resize(width, ' ');
}

template <class R, class Table>
std::vector<FieldInfo> layout_of(const Table& table) {
  std::vector<FieldInfo> out;
  for (const Field<R>& f : table) {
    const FieldKind kind = f.byte ? FieldKind::byte : f.text ? FieldKind::text : FieldKind::number;
    out.push_back({f.name, f.offset, f.width, kind});
  }
  return out;
}

// The input padded with zero bytes, or cut, to `length`.
std::string padded(std::string_view bytes, std::size_t length) {
  std::string out(bytes.substr(0, length));
  // A record cut short by the end of a file still decodes: the missing part reads as zero bytes,
  // so its numbers are 0.
  out.resize(length, '\0');
  return out;
}

using P = PedigreeRecord;
// The entries are contiguous: each offset is the previous one plus its width, and the last, 212 +
// 6, ends at the record length of 218. A changed width moves every later offset, along with
// kExtensionOffset if it lies before 180.
const std::vector<Field<P>>& pedigree_fields() {
  static const std::vector<Field<P>> t = {
      byte_field<P>("record_id", 0, &P::record_id),
      text_field<P>("edit_flags", 1, 4, &P::edit_flags),
      number_field<P>("record_number", 5, &P::record_number),
      text_field<P>("sex", 7, 1, &P::sex),
      text_field<P>("given_name", 8, 12, &P::given_name),
      text_field<P>("middle_name", 20, 10, &P::middle_name),
      text_field<P>("surname", 30, 14, &P::surname),
      text_field<P>("birth_date", 44, 10, &P::birth_date),
      text_field<P>("date_md", 54, 10, &P::date_md),
      text_field<P>("death_date", 64, 10, &P::death_date),
      text_field<P>("birth_place_1", 74, 18, &P::birth_place_1),
      text_field<P>("birth_place_2", 92, 10, &P::birth_place_2),
      text_field<P>("birth_place_3", 102, 14, &P::birth_place_3),
      text_field<P>("death_place_1", 116, 18, &P::death_place_1),
      text_field<P>("death_place_2", 134, 10, &P::death_place_2),
      text_field<P>("death_place_3", 144, 14, &P::death_place_3),
      text_field<P>("log_id", 158, 14, &P::log_id),
      number_field<P>("father", 172, &P::father),
      number_field<P>("mother", 174, &P::mother),
      number_field<P>("group_record", 176, &P::group_record),
      number_field<P>("address_record", 178, &P::address_record),
      text_field<P>("extra_date_1", 180, 10, &P::extra_date_1),
      text_field<P>("extra_date_2", 190, 10, &P::extra_date_2),
      number_field<P>("spouse_1", 200, &P::spouse_1),
      number_field<P>("spouse_2", 202, &P::spouse_2),
      number_field<P>("spouse_3", 204, &P::spouse_3),
      number_field<P>("extra_link_1", 206, &P::extra_link_1),
      number_field<P>("extra_link_2", 208, &P::extra_link_2),
      number_field<P>("extra_link_3", 210, &P::extra_link_3),
      text_field<P>("filler", 212, 6, &P::filler),
  };
  return t;
}

using G = GroupRecord;
// The entries end at 213 + 10 = 223, where the links start; 29 links of 2 bytes fill the rest up
// to 281.
const std::vector<Field<G>>& group_fields() {
  static const std::vector<Field<G>> t = {
      byte_field<G>("record_id", 0, &G::record_id),           text_field<G>("edit_flags", 1, 4, &G::edit_flags),
      number_field<G>("record_number", 5, &G::record_number), text_field<G>("date_ld", 7, 10, &G::date_ld),
      text_field<G>("date_cd", 17, 10, &G::date_cd),          text_field<G>("place_cp_1", 27, 18, &G::place_cp_1),
      text_field<G>("place_cp_2", 45, 10, &G::place_cp_2),    text_field<G>("place_cp_3", 55, 14, &G::place_cp_3),
      text_field<G>("place_mp_1", 69, 18, &G::place_mp_1),    text_field<G>("place_mp_2", 87, 10, &G::place_mp_2),
      text_field<G>("place_mp_3", 97, 14, &G::place_mp_3),    text_field<G>("date_ud", 111, 10, &G::date_ud),
      text_field<G>("place_up_1", 121, 18, &G::place_up_1),   text_field<G>("place_up_2", 139, 10, &G::place_up_2),
      text_field<G>("place_up_3", 149, 14, &G::place_up_3),   text_field<G>("date_pd", 163, 10, &G::date_pd),
      text_field<G>("text_pt", 173, 10, &G::text_pt),         text_field<G>("date_ed", 183, 10, &G::date_ed),
      text_field<G>("text_et", 193, 10, &G::text_et),         text_field<G>("date_sd", 203, 10, &G::date_sd),
      text_field<G>("text_st", 213, 10, &G::text_st),
  };
  return t;
}

using A = AddressRecord;
const std::vector<Field<A>>& address_fields() {
  static const std::vector<Field<A>> t = {
      byte_field<A>("record_id", 0, &A::record_id),
      text_field<A>("edit_flags", 1, 4, &A::edit_flags),
      number_field<A>("record_number", 5, &A::record_number),
      text_field<A>("address_line_1", 7, 30, &A::address_line_1),
      text_field<A>("address_line_2", 37, 30, &A::address_line_2),
      text_field<A>("address_line_3", 67, 30, &A::address_line_3),
      text_field<A>("address_line_4", 97, 30, &A::address_line_4),
      text_field<A>("phone", 127, 14, &A::phone),
      text_field<A>("address_extra_1", 141, 14, &A::address_extra_1),
      text_field<A>("address_extra_2", 155, 14, &A::address_extra_2),
      text_field<A>("address_extra_3", 169, 14, &A::address_extra_3),
      text_field<A>("address_extra_4", 183, 14, &A::address_extra_4),
      text_field<A>("address_extra_5", 197, 14, &A::address_extra_5),
      text_field<A>("address_extra_6", 211, 14, &A::address_extra_6),
      number_field<A>("person_record", 225, &A::person_record),
      number_field<A>("group_record", 227, &A::group_record),
      text_field<A>("print_flag", 229, 1, &A::print_flag),
      text_field<A>("filler", 230, 5, &A::filler),
  };
  return t;
}

// Checks a link number against its own range, not the whole array, and turns it into an array
// index. Child slot 20 is link 25 and index 24; slot 21 would be link 26, which exists in the
// array but is rejected as no child link.
int link_index(int k, int first, int count) {
  if (k < first || k >= first + count) throw std::out_of_range("link number out of range");
  return k - 1;
}

}  // namespace

int16_t link_or_none(int16_t value, int count) { return value >= 1 && value <= count ? value : 0; }

// ---- PedigreeRecord --------------------------------------------------------

PedigreeRecord::PedigreeRecord() { decode(*this, pedigree_fields(), padded({}, kLength)); }

PedigreeRecord PedigreeRecord::from_bytes(std::string_view bytes) {
  PedigreeRecord r;
  decode(r, pedigree_fields(), padded(bytes, kLength));
  return r;
}

std::string PedigreeRecord::to_bytes() const {
  std::string out(kLength, '\0');
  encode(*this, pedigree_fields(), out);
  return out;
}

// Taken from the encoded bytes, so the links come out in their 2-byte form and the texts at their
// full width.
std::string PedigreeRecord::extension() const { return to_bytes().substr(kExtensionOffset, kExtensionWidth); }

void PedigreeRecord::set_extension(std::string_view area) {
  // Goes through the whole record's bytes, so the fields outside the extension are decoded again
  // too, at their full widths.
  std::string bytes = to_bytes();
  // A short `area` is padded with blanks, so a link it does not reach decodes from two blanks as
  // 8224 (0x2020), not as 0.
  bytes.replace(kExtensionOffset, kExtensionWidth, fit(area, kExtensionWidth));
  *this = from_bytes(bytes);
}

void PedigreeRecord::set(std::string PedigreeRecord::*field, std::string_view text) {
  assign_fitted(this->*field, text, width(field));
}
void PedigreeRecord::fill(std::string PedigreeRecord::*field, char c) { this->*field = std::string(width(field), c); }
std::size_t PedigreeRecord::width(std::string PedigreeRecord::*field) {
  return text_width<PedigreeRecord>(pedigree_fields(), field);
}
std::vector<FieldInfo> PedigreeRecord::layout() { return layout_of<PedigreeRecord>(pedigree_fields()); }

// ---- GroupRecord -----------------------------------------------------------

GroupRecord::GroupRecord() { decode(*this, group_fields(), padded({}, kLength)); }

GroupRecord GroupRecord::from_bytes(std::string_view bytes) {
  GroupRecord r;
  const std::string full = padded(bytes, kLength);
  decode(r, group_fields(), full);
  // Link k lies at 223 + 2 * (k - 1): link 1 at 223, link 29 at 279.
  for (int k = 1; k <= kLinkCount; ++k) r.group_links[k - 1] = get_int16(full, kLinksOffset + 2 * (k - 1));
  return r;
}

std::string GroupRecord::to_bytes() const {
  std::string out(kLength, '\0');
  encode(*this, group_fields(), out);
  for (int k = 1; k <= kLinkCount; ++k) put_int16(out, kLinksOffset + 2 * (k - 1), group_links[k - 1]);
  return out;
}

int16_t GroupRecord::group_link(int k) const { return group_links[link_index(k, 1, kLinkCount)]; }
void GroupRecord::set_group_link(int k, int16_t value) { group_links[link_index(k, 1, kLinkCount)] = value; }

int16_t GroupRecord::child(int slot) const {
  return group_links[link_index(kFirstChildLink - 1 + slot, kFirstChildLink, kChildSlots)];
}
void GroupRecord::set_child(int slot, int16_t value) {
  group_links[link_index(kFirstChildLink - 1 + slot, kFirstChildLink, kChildSlots)] = value;
}

// A bad j throws, while a stored value outside the file only gives 0. With j = 1 this reads link
// 27, which is index 26.
int16_t GroupRecord::related_group(int j, int group_count) const {
  return link_or_none(group_links[link_index(kFirstRelatedLink - 1 + j, kFirstRelatedLink, kRelatedLinks)],
                      group_count);
}

void GroupRecord::set(std::string GroupRecord::*field, std::string_view text) {
  assign_fitted(this->*field, text, width(field));
}
void GroupRecord::fill(std::string GroupRecord::*field, char c) { this->*field = std::string(width(field), c); }
std::size_t GroupRecord::width(std::string GroupRecord::*field) {
  return text_width<GroupRecord>(group_fields(), field);
}
std::vector<FieldInfo> GroupRecord::layout() {
  std::vector<FieldInfo> out = layout_of<GroupRecord>(group_fields());
  // One entry stands for all links, 58 bytes wide, and keeps the layout complete up to offset 281.
  out.push_back({"group_links", kLinksOffset, 2 * kLinkCount, FieldKind::numbers});
  return out;
}

// ---- AddressRecord ---------------------------------------------------------

AddressRecord::AddressRecord() { decode(*this, address_fields(), padded({}, kLength)); }

AddressRecord AddressRecord::from_bytes(std::string_view bytes) {
  AddressRecord r;
  decode(r, address_fields(), padded(bytes, kLength));
  return r;
}

std::string AddressRecord::to_bytes() const {
  std::string out(kLength, '\0');
  encode(*this, address_fields(), out);
  return out;
}

void AddressRecord::set(std::string AddressRecord::*field, std::string_view text) {
  assign_fitted(this->*field, text, width(field));
}
void AddressRecord::fill(std::string AddressRecord::*field, char c) { this->*field = std::string(width(field), c); }
std::size_t AddressRecord::width(std::string AddressRecord::*field) {
  return text_width<AddressRecord>(address_fields(), field);
}
std::vector<FieldInfo> AddressRecord::layout() { return layout_of<AddressRecord>(address_fields()); }

bool date_pd_kept_as_text(std::string_view date_pd) {
  // Only the first three characters count, so longer text after the word still matches; other
  // spellings such as "bIC" do not, nor does text shorter than three.
  const std::string_view head = date_pd.substr(0, 3);
  return head == "BIC" || head == "bic" || head == "Bic";
}

}  // namespace gnx
