// A database holding one of each problem the database check finds, for the
// check's unit tests and the scenario tests of SF's choice 5 and gnxcheck.
#pragma once
#include <string>
#include <vector>

#include "tests/harness/harness.h"

namespace gnx::test {

// Writes FAMILY (21 pedigree records counted as 20, 5 group records, 3
// addresses) and FAMILY.TXT into the working folder, replacing the files
// that are there.
void write_check_fixture(const WorkFolder& wf);

// The check's lines on that database, in order.
std::vector<std::string> check_fixture_findings();
// The lines of the changes the repair makes there.
std::vector<std::string> check_fixture_repairs();
// The findings the repair leaves (all but those it mends).
std::vector<std::string> check_fixture_left();

}  // namespace gnx::test
