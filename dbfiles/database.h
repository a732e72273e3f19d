// Opening the data files of a database and moving whole records between them
// and the record values.
#pragma once
#include <string>

#include "dbfiles/records.h"
#include "framework/runtime/runtime.h"

namespace gnx {

// The file numbers the data files are opened under.
inline constexpr int kPedigreeFileNo = 1;
inline constexpr int kGroupFileNo = 2;
inline constexpr int kAddressFileNo = 3;

// Each open_* tests that the file exists (error 53 otherwise, for the trap)
// and opens it for records of its length under the given file number.
void open_pedigree_file(Runtime& rt, const std::string& name, int fileno = kPedigreeFileNo);
void open_group_file(Runtime& rt, const std::string& name, int fileno = kGroupFileNo);
void open_address_file(Runtime& rt, const std::string& name, int fileno = kAddressFileNo);

PedigreeRecord read_person(Runtime& rt, int n, int fileno = kPedigreeFileNo);
void write_person(Runtime& rt, int n, const PedigreeRecord& rec, int fileno = kPedigreeFileNo);
GroupRecord read_group(Runtime& rt, int n, int fileno = kGroupFileNo);
void write_group(Runtime& rt, int n, const GroupRecord& rec, int fileno = kGroupFileNo);
AddressRecord read_address(Runtime& rt, int n, int fileno = kAddressFileNo);
void write_address(Runtime& rt, int n, const AddressRecord& rec, int fileno = kAddressFileNo);

// Whole records in a file (its length divided by the record length), and
// whether the length is a whole number of records.
long whole_records(Runtime& rt, int fileno, int record_length);
bool has_partial_record(Runtime& rt, int fileno, int record_length);

}  // namespace gnx
