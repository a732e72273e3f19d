/*
 * Draws a two-column list of module codes, reads a code of up to two characters and dispatches the
 * module it names. The rows drawn come from kRows, while a typed code is checked against
 * dispatch_table, so a module must stand in both to be shown and startable. Today's stamp goes
 * into the program information through after_program_info.
 */
#include "menu/modules_menu.h"

#include "framework/stamp.h"

namespace gnx {

namespace {

struct MenuRow {
  const char* code;
  const char* text;
};

const MenuRow kRows[] = {
    {"DE", "Data Entry"},   {"TE", "Text Entry"},     {"SF", "Special Functions"}, {"PP", "Pedigree Print"},
    {"GP", "Group Print"},  {"AP", "Address Print"},  {"TP", "Text Print"},        {"DP", "Descendant Print"},
    {"SS", "System Setup"}, {"DS", "Database Setup"}, {"CD", "Convert Database"},  {"CF", "Convert Date Format"},
};

}  // namespace

void ModulesMenu::after_program_info() {
  // Today's stamp lets the modules start; every other line is kept.
  program_lines[proginfo::menu_stamp] = menu_stamp_text(rt.today());
  write_program_info();
}

void ModulesMenu::main_menu() {
  draw_banner();
  rt.locate(9, 5);
  rt.print_text("GNX Modules Menu:  (Current Database: " + db_name + ")");
  // Six rows to a column: entry 0 is drawn at row 11, column 5, and entry 7 at row 12, column 42.
  // The bound 12 must match the length of kRows.
  for (int i = 0; i < 12; ++i) {
    rt.locate(11 + i % 6, i < 6 ? 5 : 42);
    rt.print_text(std::string(kRows[i].code) + "......" + kRows[i].text);
  }
  rt.locate(18, 5);
  rt.print_text("Esc.....End for Today");
  for (;;) {
    rt.locate(20, 5);
    rt.print_text("Type a module code:    ");
    rt.locate(20, 25);
    entry.max_chars = 2;
    entry.enter_text();
    if (entry.last_key == "\x1b") end_module();
    std::string code = entry.typed_text;
    bool known = false;
    for (const auto& d : dispatch_table())
      if (code == d.code) known = true;
    if (!known) {
      rt.beep();
      continue;
    }
    // The program name is looked up before dispatching because the failure message below needs it.
    std::string program;
    for (const auto& d : dispatch_table())
      if (code == d.code) program = d.program;
    dispatch_module(code);
    // Back here only when the program could not be started.
    rt.clear_screen();
    draw_banner();
    rt.locate(9, 5);
    rt.print_text("GNX Modules Menu:  (Current Database: " + db_name + ")");
    rt.locate(12, 5);
    rt.print_text("***** " + code + " (" + program + ") is not installed.");
    rt.locate(14, 5);
    rt.print_text("Press <Enter> ");
    wait_any_key();
    return;
  }
}

void run_modules_menu(Runtime& rt) {
  ModulesMenu menu(rt);
  menu.run();
}

}  // namespace gnx
