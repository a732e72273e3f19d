// Writing the record list file in stages during the descendant search. The
// shared writer works on channel 1, where Address Print keeps its pedigree
// file open during the search, so this one uses a channel of its own.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/module.h"

namespace gnx::addrprint {

// The channel the record list file is written on (the data files use 1 to
// 3, the labels 4).
inline constexpr int kListFileNo = 5;

// One stage of the save: `first` removes any old file and starts at record
// 1; later stages append after record `written`. Writes the numbers above 0,
// showing "Saving PED numbers in " + the name on row 25 and the count with
// the number at column 70, puts the cursor back and returns the new count.
// The progress shown at row 25, column 70 while the file is written: the
// record count and the number written, as numbers are printed, held to the
// 11 columns left on that row. The field is blank-padded so that a shorter
// value wipes out the digits of a longer one before it, and it never runs
// past column 80 (which would scroll the screen); a pair too wide for the
// printed form drops the extra blanks.
std::string save_status(int count, int number);

int save_list_stage(Module& m, const std::string& name, const std::vector<int16_t>& numbers, bool first,
                    int written);

}  // namespace gnx::addrprint
