#include "convert/copy_logic.h"

#include <algorithm>
#include <utility>

#include "dbfiles/fields.h"
#include "dbfiles/records.h"
#include "framework/numbers.h"
#include "framework/runtime/dos_names.h"

namespace gnx::convert {

namespace {

char upper_ascii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

void put16(std::string& rec, std::size_t offset, int value) {
  const std::string b = int16_bytes(static_cast<int16_t>(value));
  rec[offset] = b[0];
  rec[offset + 1] = b[1];
}

std::string fitted(std::string_view source, std::size_t length) {
  std::string rec(source.substr(0, std::min(source.size(), length)));
  rec.resize(length, '\0');
  return rec;
}

// Pedigree offsets.
constexpr std::size_t kPedNumber = 5, kPedFather = 172, kPedMother = 174, kPedGroup = 176, kPedAddress = 178;
constexpr std::size_t kPedSpouses[3] = {200, 202, 204};
// Group offsets.
constexpr std::size_t kGrpNumber = 5, kGrpLinks = 223;
// Address offsets.
constexpr std::size_t kAdrNumber = 5, kAdrPerson = 225, kAdrGroup = 227;

}  // namespace

PathCheck check_drive_path(std::string_view typed) {
  PathCheck c;
  if (typed.empty()) return c;
  const char first = typed[0];
  if (first == 'X') {
    c.verdict = PathCheck::kAccepted;
    return c;
  }
  if (first < 'A' || first > 'G') return c;
  auto message = [&](const char* text) {
    c.verdict = PathCheck::kMessage;
    c.message = text;
    return c;
  };
  if (typed.size() < 2) return message("Do not forget the `:' after the drive letter ");
  if (typed[1] != ':') return message("The second character must be a colon `:' ");
  if (typed.size() >= 3 && typed[2] != '\\') return message("The third character must be a backslash `\\' ");
  if (typed.size() >= 3 && typed.back() != '\\') return message("The last character must be a backslash `\\' ");
  // Each folder between the backslashes must be a plain DOS name: no "..",
  // no empty name, nothing that could leave the drive's folder.
  if (typed.size() > 3) {
    std::string_view inner = typed.substr(3, typed.size() - 4);
    std::size_t at = 0;
    for (;;) {
      const std::size_t end = inner.find('\\', at);
      const std::string_view part = inner.substr(at, end == std::string_view::npos ? inner.npos : end - at);
      if (!valid_dos_component(part)) return message("The folder names must be DOS names of up to 8 characters ");
      if (end == std::string_view::npos) break;
      at = end + 1;
    }
  }
  c.verdict = PathCheck::kAccepted;
  c.drive_path = std::string(typed);
  return c;
}

bool valid_target_name(std::string_view name) {
  return !name.empty() && name.size() <= 8 && name.find('.') == std::string_view::npos && valid_dos_component(name);
}

bool same_database_file(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper_ascii(a[i]) != upper_ascii(b[i])) return false;
  return true;
}

std::string range_low_error(int low, int count) {
  if (low < 1) return "***** ZERO or NEGATIVE NUMBER INVALID ";
  if (low > count) return "***** RECORD NUMBER TOO HIGH, MAX ALLOWED IS" + num_print(count);
  return "";
}

std::string range_high_error(int low, int high, int count) {
  if (high < 1) return "***** ZERO or NEGATIVE NUMBER INVALID ";
  if (high < low) return "***** MUST BE GREATER THAN OR EQUAL TO LOW NUMBER";
  if (static_cast<long>(high) - low > static_cast<long>(count) - 1)
    return "***** CANNOT PRINT MORE THAN" + num_print(count) + "RECORDS";
  if (high > count) return "***** RECORD NUMBER TOO HIGH, MAX ALLOWED IS" + num_print(count);
  return "";
}

bool delete_first_equal(std::vector<int16_t>& entries, int n) {
  auto it = std::find(entries.begin(), entries.end(), n);
  if (it == entries.end()) return false;
  entries.erase(it);
  return true;
}

void bubble_sort(std::vector<int16_t>& entries) {
  for (bool exchanged = true; exchanged;) {
    exchanged = false;
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
      if (entries[i] > entries[i + 1]) {
        std::swap(entries[i], entries[i + 1]);
        exchanged = true;
      }
    }
  }
}

int person_group_link(std::string_view person) { return get_int16(fitted(person, kPedigreeRecordLength), kPedGroup); }
int person_address_link(std::string_view person) {
  return get_int16(fitted(person, kPedigreeRecordLength), kPedAddress);
}

CopyNumbers number_linked_copy(std::string_view source, int target_persons, int target_groups,
                               int target_addresses, int source_groups, int source_addresses) {
  CopyNumbers n;
  n.person = target_persons + 1;
  const int g = person_group_link(source), a = person_address_link(source);
  n.group = (g >= 1 && g <= source_groups) ? target_groups + 1 : 0;
  n.address = (a >= 1 && a <= source_addresses) ? target_addresses + 1 : 0;
  return n;
}

bool copy_fits(const CopyNumbers& n) {
  return n.person <= kMaxRecordNumber && n.group <= kMaxRecordNumber && n.address <= kMaxRecordNumber;
}

std::string copied_person(std::string_view source, const CopyNumbers& n) {
  std::string rec = fitted(source, kPedigreeRecordLength);
  put16(rec, kPedNumber, n.person);
  put16(rec, kPedFather, 0);
  put16(rec, kPedMother, 0);
  put16(rec, kPedGroup, n.group);
  put16(rec, kPedAddress, n.address);
  for (std::size_t off : kPedSpouses) put16(rec, off, 0);
  return rec;
}

std::string copied_group(std::string_view source, int copy_kind, const CopyNumbers& n) {
  std::string rec = fitted(source, kGroupRecordLength);
  put16(rec, kGrpNumber, n.group);
  if (copy_kind == 1) {
    for (int k = 1; k <= GroupRecord::kLinkCount; ++k) put16(rec, kGrpLinks + 2 * static_cast<std::size_t>(k - 1), 0);
    put16(rec, kGrpLinks + 2 * (GroupRecord::kOwnerLink - 1), n.person);
    put16(rec, kGrpLinks + 2 * (GroupRecord::kAddressLink - 1), n.address);
  }
  return rec;
}

std::string copied_address(std::string_view source, const CopyNumbers& n) {
  std::string rec = fitted(source, kAddressRecordLength);
  put16(rec, kAdrNumber, n.address);
  put16(rec, kAdrPerson, n.person);
  put16(rec, kAdrGroup, n.group);
  return rec;
}

std::string log_file_label(std::string_view name, bool keep_gdc) {
  if (name.size() <= 3) return std::string(name);
  if (keep_gdc && name.substr(name.size() - 3) == "GDC") return std::string(name);
  return std::string(name.substr(0, name.size() - 3)) + "PED/GRP/ADR";
}

}  // namespace gnx::convert
