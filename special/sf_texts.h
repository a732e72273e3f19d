// Special Functions' own texts for the framework: banner and exit prompt.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "framework/module.h"

namespace gnx::special {

// Passed to DatabaseModule by the module's constructor. The texts are padded to fixed widths, 32
// characters for the two middle rows and 20 for each right one, so keep the spaces in step when
// changing a word.
inline const ModuleTexts kSpecialTexts{
    .code = "SF",
    .middle3 = "       ****** SF *******        ",
    .middle4 = "    Special Functions Module    ",
    .right = {" Use this module to ", " exchange standard  ", " GEDCOM files with  ", " other programs.    "},
    .exit_prompt = "Press <Enter> to Exit or <Esc> to Return to SF Menu ",
    .name = "Special Functions",
};

// ---- choice 5, the database check
inline std::string check_menu_option(const std::string& db_name) {
  // The digit must stay among those special_menu passes to menu_choice, where 5 leads to
  // check_screen.
  return "5.......Check the links, counts and dates of " + db_name;
}
inline constexpr const char* kCheckTitle = "SF Module, DATABASE CHECK:";
// Each string is one screen row; nothing wraps, so a longer wording needs another string.
inline std::vector<std::string> check_explanation(const std::string& db_name) {
  return {"Reads every record of " + db_name + " and lists, one line a problem: links to",
          "missing records or past the counts, parents, children, spouses and owners",
          "whose links do not agree, records past the counts, and dates not valid in",
          "the database's date format. The list goes where the print set-up says.",
          "Nothing is changed unless you type YES to the repair offered at the end."};
}
// The print set-up screen's numbered print file.
inline constexpr const char* kCheckPrintFileOption = "    5.......On/off switch to print to a file called PRINTSPC.n";
inline constexpr const char* kCheckPrintFileStatus = "PRINTSPC.n file";
// Ends in the dot so that a number can follow, as in PRINTSPC.1. The option and status texts spell
// the same name with .n and have to change with it.
inline constexpr const char* kCheckPrintFileStem = "PRINTSPC.";
inline std::vector<std::string> repair_offer(const std::string& db_name, std::size_t changes) {
  // Only a count of 1 takes the singular: 1 change, but 0 changes and 2 changes.
  return {"The repair can make " + std::to_string(changes) + (changes == 1 ? " change" : " changes") +
              ": the missing side of spouse links added,",
          "children listed in their parents' group records, links past the counts",
          "set to 0. A backup of " + db_name + " is made first; the rest stays listed."};
}
inline constexpr const char* kRepairPrompt = "Type YES to repair, or press <Esc> to leave it as it is ";

}  // namespace gnx::special
