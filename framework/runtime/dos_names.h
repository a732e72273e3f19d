// DOS name checks that need no disk: pure code (the copy and new database
// dialogues) checks a typed name with these without the whole run-time.
#pragma once
#include <string>
#include <string_view>

namespace gnx {

// Checks one DOS name component (file or folder name): 1-8 characters, an
// optional extension of up to 3, none of the characters DOS refuses.
bool valid_dos_component(std::string_view part);

// The name in upper case (ASCII letters only), as DOS compares names.
std::string dos_upper(std::string_view name);

}  // namespace gnx
