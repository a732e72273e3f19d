// Holding output that the user sent to the screen.
//
// A report, a listing or a run log written to the screen would be wiped at
// once by the menu drawn after it. A program whose output ended on the screen
// therefore calls wait_after_screen_output() before it clears the screen for
// its menu: an empty line, then "Press <Enter> " and the console's line input
// (it ends with Enter), the way Address Print ends a label run shown on the
// screen. Screens that already wait for a key of their own at the end (Text
// Print's DISPLAY, Convert Database's GEDCOM listing) do not call it.
#pragma once
#include <string_view>

namespace gnx {

class Runtime;
namespace printer {
class Printer;
}

inline constexpr std::string_view kScreenOutputPrompt = "Press <Enter> ";

// The empty line, "Press <Enter> " and the wait for Enter.
void wait_after_screen_output(Runtime& rt);

// Whether the printer's output channel goes to the screen (switch 8, SCRN:).
bool output_on_screen(const printer::Printer& printer);

// wait_after_screen_output() when the printer's output goes to the screen;
// nothing otherwise.
void wait_if_output_on_screen(Runtime& rt, const printer::Printer& printer);

}  // namespace gnx
