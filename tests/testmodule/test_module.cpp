/*
 * Drives the framework through a small module whose results a test can read back. run_test_module
 * builds a TestModule with its own texts and calls run; the overrides here supply the menu pass
 * and the step before leaving. A menu pass draws the banner, takes one choice, handles it and
 * returns, leaving the typed text or number in the object's public fields.
 */
#include "tests/testmodule/test_module.h"

#include "framework/numbers.h"

namespace gnx::testmodule {

namespace {}  // namespace

const ModuleTexts kTestModuleTexts{
    .code = "TM",
    .middle3 = "      ******** TM ********      ",
    .middle4 = "        Test-Only Module        ",
    .right = {" Use this module to ", " try the framework: ", " menus, entry and   ", " module switching.  "},
    .exit_prompt = "Press <Enter> to Exit or <Esc> to Return to TM Module ",
    .name = "Test",
    .record_texts = {.too_high = "***** TM: NUMBER ABOVE", .zero_negative = "***** TM: NUMBER BELOW 1 "},
    .trap = {.disk_full = "***** TM: the disk is full. Press <Enter> ",
             .bad_record_first = "***** TM: bad record at{step}.",
             .drive_door = "***** TM: drive not ready. Press <Enter> "},
};

// The base is built before code and options exist, so the choice of texts has to read the
// parameters c and o, not the members.
TestModule::TestModule(Runtime& runtime, ModuleCode c, TestOptions o)
    : Module(runtime, o.own_texts ? kTestModuleTexts : module_texts(c)), code(c), options(o) {}

void TestModule::main_menu() {
  // Counted before anything is drawn, so a pass that ends with Esc counts too.
  ++main_menu_passes;
  draw_banner();
  rt.locate(9, 5);
  rt.print_text(std::string(texts().name) + " Module Main Menu:");
  rt.locate(11, 5);
  rt.print_line("1.......Type a Text");
  rt.locate(12, 5);
  rt.print_line("2.......Type a Record Number");
  rt.locate(13, 5);
  rt.print_line("Esc.....Exit Back to GNX Modules Menu");
  rt.print_line();
  std::string choice = menu_choice("12");
  if (choice == "\x1b") {
    exit_prompt();
    return;
  }
  if (choice == "1") {
    rt.locate(17, 5);
    rt.print_text("Text: ");
    last_text = enter_text(10);
    rt.locate(18, 5);
    rt.print_text("You typed: [" + last_text + "]");
    rt.locate(19, 5);
    rt.print_text("Press <Enter> ");
    wait_any_key();
    return;
  }
  rt.clear_screen();
  auto n = enter_record_number("    Press <Esc> to Exit, or . . .", "    Enter a record number           ", 100);
  // Stored before the early return, so Esc resets the field to 0 and no number from an earlier
  // pass lingers.
  last_number = n.value_or(0);
  if (!n) return;
  rt.print_line("    Record" + num_print(*n) + "chosen.");
  rt.print_text("    Press <Enter> ");
  wait_any_key();
}

void TestModule::before_leaving() {
  if (code == ModuleCode::TE || code == ModuleCode::TP) write_program_info();
}

// Under code DE before_leaving writes nothing, and the database and file options stay false.
void run_test_module(Runtime& rt) {
  TestOptions o;
  o.own_texts = true;
  TestModule m(rt, ModuleCode::DE, o);
  m.run();
}

}  // namespace gnx::testmodule
