/*
 * Keeps finished output readable by blocking on a line of input; the conditional form blocks only
 * when the printer state's device name is exactly "SCRN:".
 */
#include "framework/screen_output.h"

#include "framework/printer.h"
#include "framework/runtime/runtime.h"

namespace gnx {

void wait_after_screen_output(Runtime& rt) {
  rt.print_line();
  rt.read_line_prompt(kScreenOutputPrompt);
}

bool output_on_screen(const printer::Printer& printer) { return printer.state.output_device == "SCRN:"; }

void wait_if_output_on_screen(Runtime& rt, const printer::Printer& printer) {
  if (output_on_screen(printer)) wait_after_screen_output(rt);
}

}  // namespace gnx
