// The sample family that `gnxinit --sample` writes into a working folder.
#pragma once
#include <filesystem>
#include <string>

namespace gnx {

// Writes the sample database FAMILY (pedigree, group and address files, with
// FAMILY.DBI updated to their counts) and the text file FAMILY.TXT into `dir`,
// a working folder made by make_working_folder. Never overwrites a data file
// that is there.
void write_sample_family(const std::filesystem::path& dir, const std::string& today, const std::string& now);

}  // namespace gnx
