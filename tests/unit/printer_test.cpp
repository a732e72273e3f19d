// The printer layer inside a bare module on the headless console: start
// values per module, the selection screen with its warnings and conflicts,
// the output destinations, the numbered files and the code bytes sent.
#include "framework/printer.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/harness/harness.h"
#include "tests/harness/program_texts.h"

namespace gnx::printer {
namespace {

using gnx::test::Outcome;
using gnx::test::Session;
using gnx::test::WorkFolder;

// Printer code files whose every line is told apart by its bytes.
std::vector<std::string> codes(char printer) {
  std::vector<std::string> l;
  for (int i = 1; i <= 11; ++i) l.push_back(std::string("<") + printer + std::to_string(i) + ">");
  return l;
}

// Gives both printers a code file and different names for switches 2 and 3: Italic and Bold belong
// to printer 1, Wide and Draft to printer 2. A test can thus see from the screen whose settings
// are loaded.
void write_codes(const WorkFolder& wf) {
  wf.write_lines("PTRCODE1.GNX", codes('a'));
  wf.write_lines("PTRCODE2.GNX", codes('b'));
  wf.set_line("PROGINFO.GNX", 73, "Italic");
  wf.set_line("PROGINFO.GNX", 74, "Bold");
  wf.set_line("PROGINFO.GNX", 75, "Wide");
  wf.set_line("PROGINFO.GNX", 76, "Draft");
}

// The screen rows as they were when the last run's body ended (or when its
// key script ran out).
std::vector<std::string> g_rows;

// Index 0 stays empty so that screen row numbers, which start at 1, can be used as indexes
// directly.
void snapshot(const ScreenModel& screen) {
  g_rows.assign(26, std::string());
  for (int r = 1; r <= ScreenModel::kRows; ++r) g_rows[static_cast<size_t>(r)] = screen.row_text(r);
}

// Rows are searched one at a time, so a text that runs over the end of a row is not found.
bool screen_has(std::string_view text) {
  for (const std::string& r : g_rows)
    if (r.find(text) != std::string::npos) return true;
  return false;
}

// A module whose main menu starts the printer, runs one body and ends.
class PrinterModule : public Module {
 public:
  // The module keeps its own copy of the body, and the printer is bound to this module before the
  // body can use it.
  PrinterModule(Runtime& runtime, ModuleCode code, std::function<void(PrinterModule&)> body)
      : Module(runtime, module_texts(code)), printer(*this), body_(std::move(body)) {}
  Printer printer;

 protected:
  void prepare() override {
    // With an empty directory the numbered print files land in the work folder itself.
    printer.print_file_dir = "";
    printer.start_up();
  }
  // The snapshot is taken after the body returns and before the module ends. A body that is left
  // early, by an exception or because the keys run out, does not get here; run_printer covers the
  // second case.
  void main_menu() override {
    body_(*this);
    snapshot(rt.screen());
    rt.close_all();
    end_module();
  }

 private:
  std::function<void(PrinterModule&)> body_;
};

Outcome run_printer(Session& s, ModuleCode code, const std::function<void(PrinterModule&)>& body) {
  // Rows of an earlier run must not satisfy the checks of this one.
  g_rows.clear();
  Outcome o = s.run([&](Runtime& rt) {
    PrinterModule m(rt, code, body);
    m.run();
  });
  // When the key script runs out inside the body, main_menu has taken no snapshot, so the screen
  // is read here. Other early ends leave the rows empty.
  if (o.how == Outcome::kScriptEnd) snapshot(s.console.screen());
  return o;
}

// The value printed from column 30 on the first screen row whose label is
// `label` (labels are unique except "Printing to").
std::string status_of(const Session&, std::string_view label) {
  for (const std::string& row : g_rows) {
    // The label has to match first: for a row shorter than the label, such as the empty entry 0,
    // the second substr would throw. The gap up to column 30 must be blank, so a longer label that
    // starts the same way does not match. A label may have at most 29 characters, or the
    // subtraction wraps around.
    if (row.substr(0, label.size()) == label &&
        row.substr(label.size(), 29 - label.size()).find_first_not_of(' ') == std::string::npos) {
      std::string v = row.substr(29);
      // Cuts the trailing blanks. For an all-blank value find_last_not_of returns npos, and npos +
      // 1 is 0, which gives an empty string.
      return v.substr(0, v.find_last_not_of(' ') + 1);
    }
  }
  // This differs from an empty value, so a missing row shows up in the failure message.
  return "<none>";
}

TEST(PrinterStart, StartValuesPerModuleWithSecondPrinterAndCon) {
  struct Case {
    ModuleCode code;
    const char* compressed;
    const char* lines;
    const char* eject;
  };
  const Case cases[] = {
      {ModuleCode::CF, "ON", "88 ON", "85 lines"},
      {ModuleCode::AP, "OFF", "66 ON", "63 lines"},  // its runs start with switch 1 off
      {ModuleCode::TP, "ON", "66 ON", "63 lines"},
  };
  for (const Case& c : cases) {
    WorkFolder wf;
    write_codes(wf);
    wf.set_line("PROGINFO.GNX", 9, "2");
    wf.set_line("PROGINFO.GNX", 11, "CON");
    Session s(wf.path(), "{ESC}");
    run_printer(s, c.code, [](PrinterModule& m) {
      m.printer.reset_before_run();
      m.printer.select_printer_codes();
    });
    SCOPED_TRACE(printer_texts(c.code).file_stem);
    EXPECT_EQ(status_of(s, "    Compressed Mode"), c.compressed);
    EXPECT_EQ(status_of(s, "    Wide Mode"), "OFF");
    EXPECT_EQ(status_of(s, "    Draft Mode"), "OFF");
    EXPECT_EQ(status_of(s, "    Lines per page"), c.lines);
    EXPECT_EQ(status_of(s, "    Printing to"), "PRINTER LPT2:");
    EXPECT_EQ(status_of(s, "    Page eject after"), c.eject);
    EXPECT_TRUE(screen_has("    2.......Wide on/off switch"));
    EXPECT_TRUE(screen_has(printer_texts(c.code).option5));
  }
}

TEST(PrinterStart, NoDefaultForAnOddPrinterNumberSendsNoCompressedCode) {
  WorkFolder wf;
  write_codes(wf);
  wf.set_line("PROGINFO.GNX", 9, "3");
  wf.set_line("PROGINFO.GNX", 11, "CON");
  Session s(wf.path(), "{ENTER}");
  run_printer(s, ModuleCode::CF, [](PrinterModule& m) {
    m.printer.select_printer_codes();
    // The optional has three states: on, off and not set. Not set shows as OFF on the screen, yet
    // neither the on code nor the off code is sent.
    EXPECT_FALSE(m.printer.state.compressed.has_value());
    m.printer.send_printer_codes();
  });
  EXPECT_EQ(status_of(s, "    Compressed Mode"), "OFF");
  // The second printer (any value but 1), and no code line 2 or 3.
  EXPECT_EQ(wf.read("LPT2.PRN"), "<b9><b7><b4>");
}

// The code lines used throughout these tests: 2 and 3 turn compressed on and off, 8 and 9 the
// second mode, 6 and 7 the third mode, 4 sets 88 lines, 5 sets 66 lines and 1 ejects the page.
// They go out in the order compressed, second mode, third mode, lines.
TEST(PrinterSelect, EnterWithStartValuesSendsLines3_9_7_4) {
  WorkFolder wf;
  write_codes(wf);
  Session s(wf.path(), "{ENTER}");
  int eject = 0;
  run_printer(s, ModuleCode::CF, [&](PrinterModule& m) {
    // Zero is no start value, so the 85 found afterwards must have been set by the two calls
    // below.
    m.printer.state.eject_line = 0;
    m.printer.select_printer_codes();
    m.printer.send_printer_codes();
    eject = m.printer.state.eject_line;
    EXPECT_EQ(m.printer.state.output_device, "LPT1:");
  });
  EXPECT_EQ(wf.read("LPT1.PRN"), "<a3><a9><a7><a4>");
  EXPECT_EQ(eject, 85);
  EXPECT_EQ(g_rows[1].substr(0, 64), "Select the printer codes to apply, if other than as shown below:");
}

TEST(PrinterSelect, EverySwitchOnSendsTheOnLines) {
  WorkFolder wf;
  write_codes(wf);
  // Switch 7 chooses between ejecting after 85 and after 63 lines.
  Session s(wf.path(), "1237{ENTER}");  // 4 already on; 7 turned off
  run_printer(s, ModuleCode::CF, [&](PrinterModule& m) {
    m.printer.select_printer_codes();
    m.printer.send_printer_codes();
    EXPECT_EQ(m.printer.state.eject_line, 63);
    m.printer.page_eject();
  });
  EXPECT_EQ(wf.read("LPT1.PRN"), "<a2><a8><a6><a4><a1>");
}

TEST(PrinterSelect, CompressedWithThirdModeRefusedOnlyWhenPrinterSaysN) {
  for (const char* line18 : {"N", "Y"}) {
    WorkFolder wf;
    write_codes(wf);
    wf.set_line("PROGINFO.GNX", 18, line18);
    // On, on, a change of switch 2 (warning again), Enter; when refused:
    // Enter for the prompt, switch 3 off, Enter.
    Session s(wf.path(), "132{ENTER}{ENTER}3{ENTER}");
    std::string device;
    bool third = false;
    run_printer(s, ModuleCode::CF, [&](PrinterModule& m) {
      // Compressed starts off here, so that the key 1 turns it on.
      m.printer.state.compressed = false;
      m.printer.select_printer_codes();
      device = m.printer.state.output_device;
      third = m.printer.state.third_mode;
    });
    SCOPED_TRACE(line18);
    EXPECT_EQ(device, "LPT1:");
    if (std::string(line18) == "N") {
      EXPECT_FALSE(third);  // it had to be turned off to get out
      // Trailing blanks are cut so that the whole row is compared: text left over behind the
      // heading would fail.
      EXPECT_EQ(g_rows[1].substr(0, g_rows[1].find_last_not_of(' ') + 1),
                "Select the printer codes to apply, if other than as shown below:");
    } else {
      EXPECT_TRUE(third);
      EXPECT_FALSE(screen_has("Compressed cannot mix"));
    }
  }
}

// Turning a switch shows a warning at once, and Enter on a conflict shows the refusal, which ends
// in Press <Enter>. The second script sets both conflicts: its first Enter is refused for 1 and 3,
// the next answers the prompt, 1 goes off, and the last Enter is refused for the lines.
TEST(PrinterSelect, ConflictWarningsAndRefusalPrompts) {
  WorkFolder wf;
  write_codes(wf);
  wf.set_line("PROGINFO.GNX", 18, "N");
  std::vector<std::string> seen;
  // After each refusal the script runs out at the prompt's line entry.
  for (const char* keys : {"13{ENTER}", "134{ENTER}{ENTER}1{ENTER}", "4"}) {
    Session s(wf.path(), keys);
    run_printer(s, ModuleCode::CF, [&](PrinterModule& m) {
      m.printer.state.compressed = false;
      m.printer.select_printer_codes();
    });
    // The texts are collected because all the checks come after the three sessions have ended.
    seen.push_back(s.screen_text());
  }
  EXPECT_NE(seen[0].find(" * * * Compressed cannot mix with Bold  * * *"), std::string::npos);
  EXPECT_NE(seen[0].find(" * * * 1 and 3 cannot both be selected  * * * Press <Enter>"), std::string::npos);
  // 1 and 3 dealt with first; with 1 off the 66/85 refusal comes next.
  EXPECT_NE(seen[1].find(" * * * 66 lines cannot mix with page-eject after 85 * * * Press <Enter>"), std::string::npos);
  // The script was the key 4 alone, so this warning came without Enter.
  EXPECT_NE(seen[2].find(" * * * 66 lines cannot mix with page-eject after 85 * * *"), std::string::npos);
  EXPECT_NE(seen[2].find("    Lines per page"), std::string::npos);
}

TEST(PrinterSelect, SixtySixLinesWithEjectAfter63IsAccepted) {
  WorkFolder wf;
  write_codes(wf);
  // After the 4 the settings are 66 lines with eject after 85, which would be refused; the 7
  // lowers the eject line to 63 before Enter, and the pair is accepted.
  Session s(wf.path(), "47{ENTER}");
  run_printer(s, ModuleCode::CF, [](PrinterModule& m) {
    m.printer.select_printer_codes();
    m.printer.send_printer_codes();
    EXPECT_EQ(m.printer.state.eject_line, 63);
  });
  EXPECT_EQ(wf.read("LPT1.PRN"), "<a3><a9><a7><a5>");
}

// Switch 6 has to bring along the mode names and the codes of the printer it selects. The first
// two sessions check the names, there and back; the third checks the codes, since bytes from the
// second file would read <b...>.
TEST(PrinterSelect, SwitchSixReloadsTheOtherPrinter) {
  WorkFolder wf;
  write_codes(wf);
  Session s(wf.path(), "6");
  run_printer(s, ModuleCode::AP, [](PrinterModule& m) { m.printer.select_printer_codes(); });
  EXPECT_EQ(status_of(s, "    Printing to"), "PRINTER LPT2:");
  EXPECT_EQ(status_of(s, "    Wide Mode"), "OFF");
  EXPECT_TRUE(screen_has("    3.......Draft on/off switch"));

  Session back(wf.path(), "66");
  run_printer(back, ModuleCode::AP, [](PrinterModule& m) { m.printer.select_printer_codes(); });
  EXPECT_EQ(status_of(back, "    Printing to"), "PRINTER LPT1:");
  EXPECT_EQ(status_of(back, "    Italic Mode"), "OFF");

  Session done(wf.path(), "66{ENTER}");
  run_printer(done, ModuleCode::AP, [](PrinterModule& m) {
    m.printer.select_printer_codes();
    EXPECT_EQ(m.printer.state.current_printer, 1);
    m.printer.send_printer_codes();
  });
  EXPECT_FALSE(screen_has("Select the printer codes"));  // Address Print clears the screen
  EXPECT_EQ(wf.read("LPT1.PRN"), "<a3><a9><a7><a5>");
  // Passing through the second printer must not send anything to it.
  EXPECT_FALSE(wf.exists("LPT2.PRN"));
}

// After the first selection the module holds the second printer's codes. If set_start_values reset
// the switch but not the codes, LPT1: would receive <b...> lines.
TEST(PrinterSelect, StartValuesBringBackTheStartPrintersCodes) {
  WorkFolder wf;
  write_codes(wf);
  Session s(wf.path(), "6{ENTER}{ENTER}");
  run_printer(s, ModuleCode::CF, [](PrinterModule& m) {
    m.printer.select_printer_codes();  // to LPT2: with printer 2's codes
    m.printer.set_start_values();      // switch 6 off again
    EXPECT_EQ(m.printer.state.current_printer, 1);
    EXPECT_EQ(m.printer.state.second_mode_name, "Italic");
    m.printer.select_printer_codes();
    m.printer.send_printer_codes();
  });
  EXPECT_EQ(wf.read("LPT1.PRN"), "<a3><a9><a7><a4>");
}

// Switch 8, the screen, wins over switch 5, the print file, and that in turn wins over switch 6,
// the second printer. The start destination LPT1: must stay untouched in all the rows.
TEST(PrinterOutput, DestinationsOfSwitchesFiveSixEight) {
  struct Case {
    const char* keys;
    const char* device;
    const char* status;
  };
  const Case cases[] = {
      {"58{ENTER}", "SCRN:", "Display Screen (SCRN:)"}, {"8{ENTER}", "SCRN:", "Display Screen (SCRN:)"},
      {"56{ENTER}", "PRINTDTE.1", "PRINTDTE.n file"},   {"5{ENTER}", "PRINTDTE.1", "PRINTDTE.n file"},
      {"6{ENTER}", "LPT2:", "PRINTER LPT2:"},
  };
  for (const Case& c : cases) {
    WorkFolder wf;
    write_codes(wf);
    Session s(wf.path(), c.keys);
    std::string device;
    run_printer(s, ModuleCode::CF, [&](PrinterModule& m) {
      m.printer.select_printer_codes();
      device = m.printer.state.output_device;
      // Something has to be printed, so that the checks on existing files below show where output
      // really goes.
      m.printer.print_text("x");
    });
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(device, c.device);
    EXPECT_EQ(status_of(s, "    Printing to"), c.status);
    EXPECT_EQ(wf.exists("PRINTDTE.1"), device == "PRINTDTE.1");
    EXPECT_EQ(wf.exists("LPT2.PRN"), device == "LPT2:");
    EXPECT_FALSE(wf.exists("LPT1.PRN"));
  }
}

// Numbers 1 and 3 are taken, so the first run fills the gap at 2 and the second goes on to 4.
// Existing files keep their content.
TEST(PrinterOutput, NumberedFilesTakeTheFirstFreeNumber) {
  WorkFolder wf;
  write_codes(wf);
  wf.write("B/PRINTADR.1", "one");
  wf.write("B/PRINTADR.3", "three");
  std::vector<std::string> names;
  // The 5 is pressed once: the switch is still on in the second round, where Enter alone is
  // enough.
  Session s(wf.path(), "5{ENTER}{ENTER}");
  run_printer(s, ModuleCode::AP, [&](PrinterModule& m) {
    // Drive B: stands for the folder B inside the work folder.
    m.printer.print_file_dir = "B:";
    for (int run = 0; run < 2; ++run) {
      m.printer.select_printer_codes();
      names.push_back(m.printer.state.output_device);
      m.printer.print_text("run" + std::to_string(run));
    }
  });
  EXPECT_EQ(names, (std::vector<std::string>{"B:PRINTADR.2", "B:PRINTADR.4"}));
  EXPECT_EQ(wf.read("B/PRINTADR.1"), "one");
  EXPECT_EQ(wf.read("B/PRINTADR.2"), "run0");
  EXPECT_EQ(wf.read("B/PRINTADR.3"), "three");
  EXPECT_EQ(wf.read("B/PRINTADR.4"), "run1");
}

TEST(PrinterOutput, AllNumbersTakenStopsWithoutOverwriting) {
  WorkFolder wf;
  write_codes(wf);
  // Takes all the numbers up to the last one allowed, 999.
  for (int n = 1; n <= 999; ++n) wf.write("PRINTTXT." + std::to_string(n), "old");
  bool body_went_on = false;
  int menu_passes = 0;
  Session s(wf.path(), "5{ENTER}{ENTER}");
  run_printer(s, ModuleCode::TP, [&](PrinterModule& m) {
    // The failed selection goes back to the main menu, which runs this body a second time. Without
    // the return it would ask for the switches again instead of ending.
    if (++menu_passes > 1) return;  // back at the main menu: end
    m.printer.select_printer_codes();
    body_went_on = true;
  });
  // The selection must not return to its caller, since the code after it would go on to print
  // without a file.
  EXPECT_FALSE(body_went_on);
  EXPECT_EQ(menu_passes, 2);
  EXPECT_TRUE(screen_has(kNoFreePrintFile));
  EXPECT_EQ(wf.read("PRINTTXT.999"), "old");
  EXPECT_FALSE(wf.exists("PRINTTXT.1000"));
}

// The first session presses nothing and gives the screen and the number of beeps to compare with.
// The three wrong keys 9, 0 and X must add one beep each and change nothing on the screen.
TEST(PrinterSelect, WrongKeysBeepAndAskOnTheSameRow) {
  WorkFolder wf;
  write_codes(wf);
  Session s(wf.path(), "");
  run_printer(s, ModuleCode::CF, [](PrinterModule& m) { m.printer.select_printer_codes(); });
  const std::string first = s.screen_text();
  const long beeps = s.beeps();
  Session again(wf.path(), "90X");
  run_printer(again, ModuleCode::CF, [](PrinterModule& m) { m.printer.select_printer_codes(); });
  EXPECT_EQ(again.beeps() - beeps, 3);
  EXPECT_EQ(again.screen_text(), first);  // nothing scrolled, nothing changed
}

// CF starts with 88 lines, so it needs no 4; the other two press it to get from 66 to 88. On
// leaving, AP returns to 66 lines with <a5>, while TP keeps the 88 lines set for the run.
TEST(PrinterSend, LeavingResetsPerModule) {
  struct Case {
    ModuleCode code;
    const char* keys;  // switches turned on before the run
    const char* after_leaving;
  };
  // compressed default off; each module's leaving codes after its run codes.
  const Case cases[] = {
      {ModuleCode::CF, "123{ENTER}",
       "<a2><a8><a6><a4>"
       "<a3><a9><a7><a4>"},
      {ModuleCode::AP, "1234{ENTER}",
       "<a2><a8><a6><a4>"
       "<a3><a9><a7><a5>"},
      {ModuleCode::TP, "1234{ENTER}",
       "<a2><a8><a6><a4>"
       "<a3><a9><a7><a4>"},
  };
  for (const Case& c : cases) {
    WorkFolder wf;
    write_codes(wf);
    Session s(wf.path(), c.keys);
    // Starts as true, so for AP and TP the false found at the end must come from the reset.
    bool printed_after = true;
    run_printer(s, c.code, [&](PrinterModule& m) {
      m.printer.select_printer_codes();
      m.printer.send_printer_codes();
      m.printer.state.printed = false;  // (Text Print sets it for the turned switches)
      m.printer.reset_on_leaving();     // nothing printed: nothing sent
      m.printer.state.printed = true;
      m.printer.reset_on_leaving();
      printed_after = m.printer.state.printed;
    });
    SCOPED_TRACE(printer_texts(c.code).file_stem);
    EXPECT_EQ(wf.read("LPT1.PRN"), c.after_leaving);
    // CF still counts as printed after its reset, whereas AP and TP clear the flag.
    EXPECT_EQ(printed_after, c.code == ModuleCode::CF);
  }
}

// What counts for TP is that a switch was touched, not that a setting changed: 11 ends where it
// began, and the codes still go out a second time on leaving. Here the lines were left at 66, so
// the leaving codes end in <a5>.
TEST(PrinterSend, TextPrintCountsATurnedSwitchAsPrinted) {
  struct Case {
    ModuleCode code;
    const char* keys;
    bool turned, printed;
    const char* sent;  // run codes, then the leaving codes when printed
  };
  // "11" turns switch 1 on and off again: nothing differs, yet it was turned.
  const Case cases[] = {
      {ModuleCode::TP, "11{ENTER}", true, true,
       "<a3><a9><a7><a5>"
       "<a3><a9><a7><a5>"},
      {ModuleCode::TP, "{ENTER}", false, false, "<a3><a9><a7><a5>"},
      {ModuleCode::AP, "11{ENTER}", true, false, "<a3><a9><a7><a5>"},
      {ModuleCode::CF, "11{ENTER}", true, false, "<a3><a9><a7><a4>"},
  };
  for (const Case& c : cases) {
    WorkFolder wf;
    write_codes(wf);
    Session s(wf.path(), c.keys);
    bool turned = false, printed = false, printed_after = true;
    run_printer(s, c.code, [&](PrinterModule& m) {
      m.printer.select_printer_codes();
      // Both flags are read before anything is sent, so they show the effect of the selection
      // alone.
      turned = m.printer.state.switch_turned;
      printed = m.printer.state.printed;
      m.printer.send_printer_codes();
      m.printer.reset_on_leaving();
      printed_after = m.printer.state.printed;
    });
    SCOPED_TRACE(std::string(printer_texts(c.code).file_stem) + c.keys);
    EXPECT_EQ(turned, c.turned);
    EXPECT_EQ(printed, c.printed);
    // No CF row of this table has printed set, so the flag must be false at the end of each run.
    EXPECT_EQ(printed_after, c.code == ModuleCode::CF && c.printed);
    EXPECT_EQ(wf.read("LPT1.PRN"), c.sent);
  }
}

// The same fault is met twice. With printed set, the codes are skipped without an error and the
// eject line stays as it was; with printed cleared, the error reaches the caller.
TEST(PrinterSend, DeadPrinterAfterPrintingSkipsTheCodesSilently) {
  WorkFolder wf;
  write_codes(wf);
  Session s(wf.path(), "{ENTER}");
  int error = 0;
  run_printer(s, ModuleCode::CF, [&](PrinterModule& m) {
    m.printer.select_printer_codes();
    // 70 is neither 63 nor 85, so an eject line set by the skipped call would be noticed.
    m.printer.state.eject_line = 70;
    m.printer.state.printed = true;
    m.rt.inject_fault({FaultKind::kDevice, 1, kErrDeviceFault, true});
    m.printer.send_printer_codes();  // skipped: no error
    EXPECT_EQ(m.printer.state.eject_line, 70);
    m.printer.state.printed = false;
    try {
      m.printer.send_printer_codes();
    } catch (const BasicError& e) {
      error = e.number;
    }
    // The fault is removed before the module closes its devices and ends.
    m.rt.clear_faults();
  });
  EXPECT_EQ(error, kErrDeviceFault);
  EXPECT_EQ(wf.read("LPT1.PRN"), "");
}

// The codes are loaded by start_up in prepare, so a bad file stops the module before its menu. The
// first session has no keys and stops at the message, where the screen can be read; the second
// answers with Enter and must chain to GNXMMENU.
TEST(PrinterLoad, MissingOrShortCodeFileLeavesToTheMenu) {
  struct Case {
    bool missing;
    const char* message;
  };
  for (const Case& c : {Case{true, "BASIC Error 53 has occurred"},
                        Case{false, "PTRCODE1.GNX Not Readable, See Appendix for Assistance, Press <Enter> "}}) {
    WorkFolder wf;
    write_codes(wf);
    if (c.missing)
      std::filesystem::remove(wf / "PTRCODE1.GNX");
    else
      wf.write_lines("PTRCODE1.GNX", {"a", "b", "c"});
    // Both sessions share the flag, so the check at the end holds for the two of them.
    bool body = false;
    Session s(wf.path(), "");
    EXPECT_EQ(run_printer(s, ModuleCode::CF, [&](PrinterModule&) { body = true; }).how, Outcome::kScriptEnd);
    EXPECT_TRUE(screen_has(c.message)) << s.screen_text();
    Session leave(wf.path(), "{ENTER}");
    Outcome o = run_printer(leave, ModuleCode::CF, [&](PrinterModule&) { body = true; });
    EXPECT_FALSE(body);
    EXPECT_EQ(o.how, Outcome::kChained);
    EXPECT_EQ(o.next, "GNXMMENU");
  }
}

// A printer of the text form: what the run prints reaches the file or the
// command as UTF-8 (line drawing too), without a printer code, each page
// eject a form feed; a numbered print file of switch 5 takes the form of the
// printer it stands for. At the next menu row 25 says where the job went.
class JobModule : public Module {
 public:
  explicit JobModule(Runtime& runtime) : Module(runtime, module_texts(ModuleCode::CF)), printer(*this) {}
  Printer printer;

 protected:
  void prepare() override {
    printer.print_file_dir = "";
    printer.start_up();
  }
  void main_menu() override {
    // The first pass prints the job and returns; the menu is then entered again, and the second
    // pass shows the prompt and ends the module.
    if (pass_++ == 0) {
      printer.select_printer_codes();
      printer.send_printer_codes();
      // The literal is split because a hex escape takes all the hex digits that follow: written
      // together, the E would become part of the escape. The bytes are line drawing, an accented
      // letter and an Esc, which the text form has to treat differently from the plain one.
      printer.print_line(
          "\xC9\xCD\xBB Caf\x82 \x1b"
          "E");
      printer.page_eject();
      printer.print_line("page 2");
      printer.page_eject();
      return;  // the job ends on the way back to the menu
    }
    rt.locate(10, 1);
    menu_prompt();
    // Taken after the prompt, when row 25 holds the note about the job.
    snapshot(rt.screen());
    rt.close_all();
    end_module();
  }

 private:
  int pass_ = 0;
};

TEST(PrinterText, FileCommandAndPrintFileGetUtf8WithFormFeeds) {
  // Compared with the printed bytes, the line drawing and the accent are now UTF-8, the Esc is
  // gone while its E stays, and each page eject is a form feed. No code line of the printer
  // appears.
  const std::string utf8 = "\u2554\u2550\u2557 Caf\u00e9 E\r\n\fpage 2\r\n\f";
  struct Case {
    const char* devices;  // LPT1's line; OUT stands for the output file
    const char* keys;
    const char* out;
    const char* note;
  };
  // The second row writes TEXT in capitals, so the word must be accepted in either case.
  const Case cases[] = {
      {"LPT1: text file LPT1.PRN", "{ENTER}", "LPT1.PRN", "Printed to LPT1.PRN"},
      {"LPT1: TEXT command sh -c cat>OUT", "{ENTER}", "PIPED.OUT", "Sent to sh"},
      {"LPT1: text file LPT1.PRN", "5{ENTER}", "PRINTDTE.1", "Printed to PRINTDTE.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.devices + std::string(" ") + c.keys);
    WorkFolder wf;
    write_codes(wf);
    std::string line = c.devices;
    // The command gets the full path, so the file lands in the work folder wherever the command
    // runs.
    if (auto at = line.find("OUT"); at != std::string::npos) line.replace(at, 3, (wf.path() / "PIPED.OUT").string());
    wf.write("DEVICES.GNX", line + "\r\nLPT2: file LPT2.PRN\r\n");
    // The added 1 and Enter answer the menu prompt of the second pass.
    Session s(wf.path(), std::string(c.keys) + "1{ENTER}");
    s.run([&](Runtime& rt) {
      JobModule m(rt);
      m.run();
    });
    EXPECT_EQ(wf.read(c.out), utf8);
    EXPECT_FALSE(wf.exists("LPT2.PRN"));
    ASSERT_EQ(g_rows.size(), 26u);
    // The blank behind the note belongs to the check: without it PRINTDTE.10 would pass for
    // PRINTDTE.1.
    EXPECT_EQ(g_rows[25].substr(0, std::string(c.note).size() + 1), std::string(c.note) + " ");
  }
  // The plain form keeps the bytes and the codes as they are.
  WorkFolder wf;
  // This folder gets no text form for LPT1: from the test, so the same job goes out byte for byte,
  // with the start codes in front and <a1> for each page eject.
  write_codes(wf);
  Session s(wf.path(), "{ENTER}1{ENTER}");
  s.run([&](Runtime& rt) {
    JobModule m(rt);
    m.run();
  });
  EXPECT_EQ(wf.read("LPT1.PRN"),
            "<a3><a9><a7><a4>\xC9\xCD\xBB Caf\x82 \x1b"
            "E\r\n<a1>page 2\r\n<a1>");
}

}  // namespace
}  // namespace gnx::printer
