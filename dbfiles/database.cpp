/*
 * Opens the record files for random access and converts single records between stored bytes and
 * typed form. Opening ties a file number to one record length, so later reads and writes on that
 * number must use the matching type. Runtime errors are not caught here and reach the caller.
 */
#include "dbfiles/database.h"

namespace gnx {

namespace {
void open_data(Runtime& rt, const std::string& name, int fileno, size_t length) {
  rt.file_exists(name);
  rt.open_random(name, fileno, static_cast<int>(length));
}
}  // namespace

void open_pedigree_file(Runtime& rt, const std::string& name, int fileno) {
  open_data(rt, name, fileno, PedigreeRecord::kLength);
}
void open_group_file(Runtime& rt, const std::string& name, int fileno) {
  open_data(rt, name, fileno, GroupRecord::kLength);
}
void open_address_file(Runtime& rt, const std::string& name, int fileno) {
  open_data(rt, name, fileno, AddressRecord::kLength);
}

PedigreeRecord read_person(Runtime& rt, int n, int fileno) {
  return PedigreeRecord::from_bytes(rt.get_record(fileno, n));
}
// Replaces the whole record, so a change to one field must start from what read_person returned.
void write_person(Runtime& rt, int n, const PedigreeRecord& rec, int fileno) {
  rt.put_record(fileno, n, rec.to_bytes());
}
GroupRecord read_group(Runtime& rt, int n, int fileno) { return GroupRecord::from_bytes(rt.get_record(fileno, n)); }
void write_group(Runtime& rt, int n, const GroupRecord& rec, int fileno) { rt.put_record(fileno, n, rec.to_bytes()); }
AddressRecord read_address(Runtime& rt, int n, int fileno) {
  return AddressRecord::from_bytes(rt.get_record(fileno, n));
}
void write_address(Runtime& rt, int n, const AddressRecord& rec, int fileno) {
  rt.put_record(fileno, n, rec.to_bytes());
}

// Integer division drops an incomplete tail: 1000 bytes at length 256 give 3 records, and
// has_partial_record sees the 232 left over.
long whole_records(Runtime& rt, int fileno, int record_length) { return rt.file_length(fileno) / record_length; }
bool has_partial_record(Runtime& rt, int fileno, int record_length) {
  return rt.file_length(fileno) % record_length != 0;
}

}  // namespace gnx
