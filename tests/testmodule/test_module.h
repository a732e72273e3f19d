// A test-only module: the framework with a small main menu, run headless by
// the scenario tests (as any module code) and in tmux as GNXTESTM.
#pragma once
#include <string>

#include "framework/module.h"
#include "tests/harness/program_texts.h"

namespace gnx::testmodule {

struct TestOptions {
  bool database = false;     // reads the database info file at start-up
  bool file_option = false;  // takes the file option (lines 60, info 12/13)
  bool own_texts = false;    // the test program's own banner texts
};

// Main menu: "1" types a text of up to 10 characters, "2" a record number up
// to 100, Esc goes to the exit prompt. Text Entry and Text Print (by code)
// write the program information file back when the user leaves.
class TestModule : public Module {
 public:
  TestModule(Runtime& rt, ModuleCode code, TestOptions options = {});
  using Module::start_up;

  const ModuleCode code;
  TestOptions options;
  std::string last_text;  // what option 1 took
  int last_number = 0;    // what option 2 took (0: Esc)
  int main_menu_passes = 0;

 protected:
  bool uses_database() const override { return options.database; }
  bool uses_file_option() const override { return options.file_option; }
  void main_menu() override;
  void before_leaving() override;
};

// The test program's own texts: a program the framework knows nothing of
// brings its banner, exit prompt, record number and trap texts in one table.
extern const ModuleTexts kTestModuleTexts;

// The GNXTESTM program: the test module with its own texts, as module DE.
void run_test_module(Runtime& rt);

}  // namespace gnx::testmodule
