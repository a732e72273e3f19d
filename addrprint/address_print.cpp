/*
 * Runs the address label menu: a choice fixes which pedigree record numbers are wanted, and a loop
 * turns them into labels. Choices 3 and 6 walk record numbers directly, while 4, 5 and 8 go
 * through memory_array between range_first and range_last. A label is reached by reading a person,
 * following address_record and handing a non-empty address to print_label(). The choices share
 * these fields, so code that refills memory_array must also set the range before
 * array_print_loop() runs. The step field is set ahead of a stage so that the error trap can tell
 * the stages apart.
 */
#include "addrprint/address_print.h"

#include <algorithm>

#include "addrprint/address_print_texts.h"
#include "dbfiles/database.h"
#include "framework/numbers.h"
#include "framework/record_list_io.h"
#include "framework/vector_dialog.h"

namespace gnx::addrprint {

namespace {

const char* const kEsc = "\x1b";
// This text and the next spell out their limits as digits, so they must change together with
// kListRoom and kVectorRoom.
const char* const kListFull = "***** A list holds 2000 record numbers; the rest are left out";
const char* const kVectorFull = "***** THE VECTOR HOLDS 50 NUMBERS, NO MORE CAN BE ADDED ";

}  // namespace

AddressPrintModule::AddressPrintModule(Runtime& runtime)
    : DatabaseModule(runtime, kAddressPrintTexts), printer(*this, kLabelChannel) {
  // Address Print always works on all three data files.
  file_option = 1;
}

// ------------------------------------------------------------ start-up
void AddressPrintModule::before_database() {
  step = kStepPrinterCodes;
  printer.start_up();
}

// person_count becomes the upper limit that the number prompts check against and the end of the
// range of choice 6. The print file directory follows the database's own path and is set before
// the menu can start a run.
void AddressPrintModule::prepare() {
  highest_ped = person_count;
  printer.print_file_dir = db_drive + db_path;
  open_for_menu();
}

// Serves both the first start and the return from the exit prompt. array_loaded is lowered first,
// so a list from an earlier pass is not offered as choice 8 when no new one is loaded.
void AddressPrintModule::open_for_menu() {
  array_loaded = false;
  step = kStepRecordListLoad;
  RecordList list;
  offer_record_list(*this, list);
  if (list.loaded && list.length() > 0) {
    copy_to_memory_array(list.entries);
    // The count is cut to the same room as the copy: a list of 2500 numbers gives loaded_count
    // 2000, which keeps choice 8 inside memory_array.
    loaded_count = static_cast<int>(std::min(list.length(), kListRoom));
    array_loaded = true;
  }
  printer.set_start_values();
  open_database_files();
}

// Leaving the menu closes every file before the exit prompt, so staying has to go through
// open_for_menu() to open the database files again.
void AddressPrintModule::exit_stay() {
  rt.clear_screen();
  open_for_menu();
}

std::optional<Resume> AddressPrintModule::own_trap(int error, int) {
  // A printer failure abandons the run; the next one starts from the start
  // values of the switches. The framework shows the message.
  if (error == kErrDeviceFault || error == kErrOutOfPaper) printer.set_start_values();
  return std::nullopt;
}

// ------------------------------------------------------------ records
PedigreeRecord AddressPrintModule::person(int n) { return read_person(rt, n); }
GroupRecord AddressPrintModule::group(int n) { return read_group(rt, n); }
AddressRecord AddressPrintModule::address(int n) { return read_address(rt, n); }

// Shifts the numbers to positions starting at 1, so numbers[0] lands in memory_array[1]; entries
// past kListRoom are dropped. Positions beyond the new numbers keep their old contents, which is
// why the callers also set a count or range_last.
void AddressPrintModule::copy_to_memory_array(const std::vector<int16_t>& numbers) {
  for (std::size_t k = 0; k < numbers.size() && k < kListRoom; ++k) memory_array[k + 1] = numbers[k];
}

// ------------------------------------------------------------ the menu
void AddressPrintModule::main_menu() { address_print_menu(); }

void AddressPrintModule::address_print_menu() {
  step = kStepMenu;
  // Other choices overwrite range_first and range_last, so the limits of the loaded list are set
  // again on each pass through the menu, ready for choice 8.
  if (array_loaded) {
    range_first = 1;
    range_last = loaded_count;
  }
  draw_banner();
  rt.locate(9, 5);
  rt.print_text("Address Print Module Main Menu:  (Current Database: " + db_name + ")");
  static const char* const kOptions[] = {
      "1.......To SELECT and DISPLAY a SPECIFIC ADDRESS LABEL",
      "2.......To SELECT and PRINT a SPECIFIC ADDRESS LABEL",
      "3.......To SELECT and PRINT a RANGE of ADDRESS LABELS",
      "4.......To SELECT and PRINT a VECTOR of ADDRESS LABELS",
      "5.......To PRINT labels of DESCENDANTS of a SPECIFIC ANCESTOR",
      "6.......To PRINT ALL ADDRESS LABELS in the database",
      "7.......To PRINT a TEST LABEL and/or reset STARTING POSITION",
  };
  // The row counter closes the gap when choice 8 is absent. The seven fixed options take rows 11
  // to 17; Esc then stands on row 18 and the cursor on 20, or on 19 and 21 when choice 8 is shown.
  int row = 11;
  for (const char* o : kOptions) {
    rt.locate(row++, 5);
    rt.print_text(o);
  }
  if (array_loaded) {
    rt.locate(row++, 5);
    rt.print_text("8.......To PRINT ADDRESS LABELS using current MEMORY ARRAY ");
  }
  rt.locate(row++, 5);
  rt.print_text("Esc.....Exit Back to GNX Modules Menu");
  rt.locate(row + 1, 1);
  // The set of accepted keys matches the lines drawn above, so 8 can only be chosen while a list
  // is loaded.
  const std::string k = Module::menu_choice(array_loaded ? "12345678" : "1234567");
  if (k == kEsc) {
    step = kStepLeaving;
    // The printed flag is settled before reset_on_leaving(), and the resets come before
    // close_all(), while the output channel can still be open.
    if (printer.state.printed && !printer.is_open()) printer.state.printed = false;
    printer.reset_on_leaving();
    rt.close_all();
    rt.clear_screen();
    exit_prompt();
    return;
  }
  rt.clear_screen();
  menu_choice = k[0] - '0';
  if (menu_choice == 5) {
    // A stored answer of Y or N settles the question without asking. Any other value leads to the
    // prompt, which repeats with a beep until Y, Enter or Esc is pressed.
    const std::string& answer = pl(proginfo::ap_save_record_list);
    if (answer == "Y") {
      save_descendants = true;
    } else if (answer == "N") {
      save_descendants = false;
    } else {
      for (;;) {
        blank_row(rt, 24);
        blank_row(rt, 25);
        rt.locate(24, 1);
        rt.print_text("Save Descendant PED numbers into .ARR File? <Enter>=No, Y=Yes ");
        const std::string key = wait_any_key();
        if (key == "Y") {
          save_descendants = true;
          break;
        }
        if (key == "\r") {
          save_descendants = false;
          break;
        }
        // Leaves before the printer set-up and with save_descendants unchanged.
        if (key == kEsc) return;  // the menu again
        rt.beep();
      }
    }
  }
  // Choice 1 only shows labels on the screen, so it skips the printer code selection. For the
  // others the switches are reset first, then selected by the user, then sent.
  if (menu_choice >= 2) {
    step = kStepPrinterSetup;
    printer.reset_before_run();
    printer.select_printer_codes();
    printer.send_printer_codes();
    rt.clear_screen();
  }
  switch (menu_choice) {
    case 1:
      step = kStepShowLabel;
      show_one_label();
      break;
    case 2:
      step = kStepPrintLabel;
      print_one_label();
      break;
    case 3:
      step = kStepRange;
      if (select_range()) range_print_loop();
      break;
    case 4:
      step = kStepVector;
      if (select_vector()) {
        step = kStepArray;
        array_print_loop();
      }
      break;
    case 5:
      step = kStepDescendants;
      descendant_labels();
      break;
    case 6:
      step = kStepRange;
      // Every record is simply the widest range, so choice 6 shares the loop of choice 3.
      // menu_choice stays 6, which print_label() passes on to label_left_out().
      range_first = 1;
      range_last = highest_ped;
      range_print_loop();
      break;
    case 7:
      step = kStepStartPosition;
      set_start_position();
      break;
    case 8:
      step = kStepArray;
      array_print_loop();
      break;
    default:
      break;
  }
}

// ------------------------------------------------------------ the label
bool AddressPrintModule::print_label(const AddressRecord& a) {
  if (label_left_out(a, menu_choice)) return false;
  printer.state.printed = true;
  for (const std::string& line : label_lines(a, start_column)) printer.print_line(line);
  return true;
}

// Esc gives nothing even if digits were typed before it, so callers can tell leaving from a
// number. end_line is false where the caller moves to a new line itself.
std::optional<int> AddressPrintModule::take_number(int max_chars, bool end_line) {
  enter_text(max_chars);
  if (end_line) rt.print_line();
  if (entry.last_key == kEsc) return std::nullopt;
  return cint(val(entry.typed_text));
}

std::optional<int> AddressPrintModule::take_record_number() {
  enter_text(6);
  rt.print_line();
  if (entry.last_key == kEsc) return std::nullopt;
  // A number beyond the 16-bit range reads as one past it: the prompt's own
  // too-high (or negative) message refuses it, for a typo must not end the
  // program through the overflow of the conversion.
  const double v = try_val(entry.typed_text).value_or(0);
  if (v > 32767) return 32768;
  if (v < -32768) return -32769;
  return cint(v);
}

// Moves between three prompts: confirming the column, test labels and a new column. Esc at the
// test label leads to the column prompt, Esc there leads back to the confirmation, and only Esc at
// the confirmation leaves. The chosen start_column stays in force for later choices.
void AddressPrintModule::set_start_position() {
  for (;;) {
    // Step 1: the column in force.
    rt.print_line();
    rt.print_line();
    rt.print_line("Press <Esc> or Exit, or . . .");
    rt.print_text("Starting position set at:" + print_using("###", start_column) + ", ok? (<Enter>=Yes,N=No)  ");
    std::string key = wait_any_key();
    rt.print_line();
    if (key == kEsc) return;
    // Only N asks for a new column at once; any other key except Esc counts as a yes and goes on
    // to the test labels.
    bool to_column_prompt = key == "N";
    for (;;) {
      if (!to_column_prompt) {
        // Step 3: test labels until Esc.
        for (;;) {
          rt.print_line();
          rt.print_text("Press <Enter> to print a test label, <Esc> to Reset   ");
          key = wait_any_key();
          rt.print_line();
          if (key == kEsc) {
            rt.print_line();
            rt.print_line();
            break;
          }
          print_label(test_label_address());
          rt.print_line();
          rt.print_line("Re-align printer as necessary . . ");
        }
      }
      // Step 4: a new column.
      bool back_to_start = false;
      for (;;) {
        rt.print_line();
        rt.print_text("Enter beginning column for label (1 to 45, or <Esc>)  ");
        const std::optional<int> n = take_number(2, true);
        if (!n) {
          back_to_start = true;
          break;
        }
        if (*n >= 1 && *n <= kMaxStartColumn) {
          start_column = *n;
          break;
        }
        rt.beep();
        rt.print_line();
        rt.print_line("***** OUT OF RANGE");
      }
      if (back_to_start) break;
      // A newly accepted column goes straight to the test labels, so it can be tried on paper
      // before it is confirmed.
      to_column_prompt = false;
    }
  }
}

// ------------------------------------------------------------ choices 1 and 2
void AddressPrintModule::show_one_label() {
  printer::PrinterState& s = printer.state;
  s.printed = true;
  for (int n : {1, 2, 3, 4, 7}) s.set(n, false);
  const bool kept_screen = s.to_screen;
  s.to_screen = true;
  const int kept_column = start_column;
  auto restore = [&] {
    for (int n : {1, 4, 7}) s.set(n, true);
    s.second_mode = false;
    s.third_mode = false;
    s.to_screen = kept_screen;
    start_column = kept_column;
  };
  try {
    printer.open_output();
    rt.clear_screen();
    start_column = 25;
    print_one_label();
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

// Keeps asking until Esc, so several labels can be made in one visit. The number is checked
// against 1 to highest_ped before person() is called, and a message is shown only when text was
// filled.
void AddressPrintModule::print_one_label() {
  for (;;) {
    rt.print_line();
    rt.print_text("Enter PED record number to do label for (or <Esc>)    ");
    const std::optional<int> n = take_number(5, true);
    if (!n) return;
    const char* problem = nullptr;
    std::string text;
    if (*n > highest_ped) {
      text = "***** TOO HIGH, CANNOT EXCEED" + num_print(highest_ped);
    } else if (*n <= 0) {
      text = "***** TOO LOW, CANNOT BE LESS THAN 1 ";
    } else {
      const PedigreeRecord p = person(*n);
      // A pointer of 0 or less means the person has no address, while a positive pointer to an
      // empty record is a broken link. The two get different messages.
      if (p.address_record <= 0) {
        problem = "***** NO ADR RECORD FOR THIS PED RECORD";
      } else {
        const AddressRecord a = address(p.address_record);
        if (a.is_empty())
          problem = "***** ADR RECORD NOT FOUND, CHECK YOUR POINTERS";
        else
          print_label(a);
      }
      if (problem) text = problem;
    }
    if (!text.empty()) {
      rt.beep();
      rt.print_line();
      rt.print_line(text);
    }
  }
}

// ------------------------------------------------------------ choice 3
std::optional<int> AddressPrintModule::checked_record_number(int n) {
  std::string text;
  if (n <= 0)
    text = record_texts.zero_negative;
  else if (n > highest_ped)
    text = record_texts.too_high + num_print(highest_ped);
  else
    return n;
  rt.beep();
  rt.print_line();
  rt.print_line(text);
  return std::nullopt;
}

// The lower limit is stored first because the second prompt is checked against it. Equal limits
// are allowed and cover a single record. After Esc at either prompt false is returned, and the
// caller must not print.
bool AddressPrintModule::select_range() {
  rt.print_line("    PED RANGE SELECTION ROUTINE:");
  rt.print_line();
  rt.print_line("    Maximum Range is: ( 1 -" + num_print(highest_ped) + ") ");
  rt.print_line();
  for (;;) {
    rt.print_line("    Press <Esc> to Exit, or . . .");
    rt.print_text("    Enter the lowest PED number in the range to print   ");
    const std::optional<int> n = take_record_number();
    if (!n) return false;
    if (const std::optional<int> ok = checked_record_number(*n)) {
      range_first = *ok;
      break;
    }
  }
  for (;;) {
    rt.print_text("    Enter the highest PED number in the range to print  ");
    const std::optional<int> n = take_record_number();
    if (!n) return false;
    const int v = *n;
    std::string text;
    if (v <= 0)
      text = record_texts.zero_negative;
    else if (v < range_first)
      text = "***** MUST BE GREATER THAN OR EQUAL TO" + num_print(range_first);
    else if (v - range_first > highest_ped - 1)
      text = "***** CANNOT EXCEED" + num_print(highest_ped);
    else if (v > highest_ped)
      text = record_texts.too_high + num_print(highest_ped);
    if (text.empty()) {
      range_last = v;
      return true;
    }
    rt.beep();
    rt.print_line();
    rt.print_line(text);
  }
}

// ------------------------------------------------------------ choice 4
bool AddressPrintModule::select_vector() {
  // The style is built once, on the first call, and holds nothing of the module. Whatever needs
  // the module goes through the hooks, which are made anew on each call.
  static const VectorDialogStyle kStyle = [] {
    VectorDialogStyle s;
    s.title = "    VECTOR PRINT ROUTINE:";
    s.first_instruction = "    Press <Esc> to exit, or . . .";
    s.instruction_each_try = true;
    s.first_prompt = "    Enter the first PED record number in the vector ";
    s.next_instruction = "    Press <Esc> to stop, or . . .";
    s.next_prompt = "    Enter the NEXT record number in the vector      ";
    s.menu_lines = {"    1.......To ADD ANOTHER RECORD to the vector", "    2.......To DELETE A RECORD from the vector",
                    "    3.......To SORT THE VECTOR in record number order",
                    "    4.......To BEGIN PRINTING addresses using vector",
                    "    Esc.....To CLEAR the vector, NOT PRINT, and EXIT"};
    s.delete_instruction = "    Press <Esc> stop, or . . .";
    s.delete_prompt = "    Enter the record number TO BE DELETED           ";
    s.empty_on_delete = "Vector empty. Press <Enter> ";
    s.empty_on_sort = "    Vector empty. Press <Enter> ";
    s.room = kVectorRoom;
    s.full_text = kVectorFull;
    s.full_waits = false;
    s.confirm_text = "    Are you sure? (Press <Enter> for Yes, N for No) ";
    s.confirm_blank_line = false;
    s.esc_confirm_repeats = false;
    return s;
  }();
  VectorDialogHooks hooks;
  hooks.read_number = [this] { return take_record_number(); };
  hooks.check = [this](int n) { return checked_record_number(n); };
  if (!run_vector_dialog(*this, kStyle, hooks, vector)) return false;
  // From here the typed vector is treated like any other list: it is copied to positions 1 onwards
  // and range_last is set to its size, so array_print_loop() needs no special case.
  copy_to_memory_array(vector);
  range_first = 1;
  range_last = static_cast<int>(vector.size());
  return true;
}

// ------------------------------------------------------------ print loops
void AddressPrintModule::range_print_loop() {
  rt.print_line();
  rt.print_line(record_texts.esc_abort);
  rt.print_line();
  // Esc is looked at after every record, with a label or without.
  auto label_of = [&](int n) {
    const PedigreeRecord p = person(n);
    if (p.address_record < 1) return;
    const AddressRecord a = address(p.address_record);
    if (!a.is_empty()) print_label(a);
  };
  for (int n = range_first; n <= range_last; ++n) {
    label_of(n);
    if (entry.esc_pressed()) break;
  }
  if (printer.state.to_screen) {
    rt.print_line();
    rt.read_line_prompt("Press <Enter>");
  }
}

// Prints the entries of memory_array from range_first to range_last. It is called once for choices
// 4 and 8, and once per generation for choice 5, which uses the result to stop the whole search on
// Esc.
bool AddressPrintModule::array_print_loop() {
  bool esc = false;
  // Together with the lower bound of 1 in the loop this keeps the index within the array, whose
  // position 0 is unused.
  const int last = std::min(range_last, static_cast<int>(kListRoom));
  // Esc is looked at after every entry, with a label or without.
  auto label_of = [&](int n) {
    if (n < 1) return;
    const PedigreeRecord p = person(n);
    if (p.address_record < 1) return;
    const AddressRecord a = address(p.address_record);
    // Addresses marked as excluded from runs are dropped here before print_label() is asked;
    // range_print_loop() has no such test of its own.
    if (!a.is_empty() && !a.excluded_from_runs()) print_label(a);
  };
  for (int pos = std::max(range_first, 1); pos <= last; ++pos) {
    label_of(memory_array[static_cast<std::size_t>(pos)]);
    if (entry.esc_pressed()) {
      esc = true;
      break;
    }
  }
  // Choice 5 comes through here for each generation, so its pause is left to
  // end_of_descendant_run(), which waits once at the end.
  if (printer.state.to_screen && menu_choice != 5) {
    rt.print_line();
    rt.read_line_prompt("Press <Enter> ");
  }
  return esc;
}

// ------------------------------------------------------------ choice 5
void AddressPrintModule::descendant_labels() {
  for (;;) {
    const Attempt a = descendant_attempt();
    if (a == Attempt::kLeave) return;
    if (a == Attempt::kDone) {
      end_of_descendant_run();
      return;
    }
  }
}

void AddressPrintModule::group_problem(const FamilyGroup& g) {
  rt.print_line();
  rt.print_line("***** Group record" + num_print(g.group_number) +
                (g.status == FamilyGroup::kTextData ? "is type P or C, check record pointers"
                                                    : "not found, check your record pointers"));
  rt.beep();
}

// Called after each generation, but the message appears once per ancestor, because overflow_said_
// is lowered only at the start of a new search.
void AddressPrintModule::note_overflow() {
  if (overflow_said_) return;
  if (!generation_list.overflowed() && !parent_list.overflowed() && !next_parent_list.overflowed()) return;
  overflow_said_ = true;
  rt.beep();
  rt.print_line();
  rt.print_line(kListFull);
}

// Works one generation at a time: search, copy to memory_array, save if wanted, print, then use
// the children as the next parents. Labels of earlier generations are therefore already out when a
// later group proves broken.
AddressPrintModule::Attempt AddressPrintModule::descendant_attempt() {
  rt.print_line();
  rt.print_line("Press <Esc> to exit, or . . .");
  rt.print_text("Enter the PEDIGREE record number of the ancestor of the labels ");
  const std::optional<int> typed = take_number(5, false);
  if (!typed) return Attempt::kLeave;
  const int ancestor = *typed;
  if (ancestor < 1) {
    rt.beep();
    return Attempt::kAgain;
  }
  if (ancestor > highest_ped) {
    rt.print_line("***** Cannot exceed" + num_print(highest_ped));
    rt.beep();
    return Attempt::kAgain;
  }
  // The search reuses memory_array for its generations, so the loaded list is given up here and
  // choice 8 disappears. A number refused above leaves the list as it was.
  array_loaded = false;
  rt.print_line();
  rt.print_line("Clearing previous values . . .");
  generation_list.clear();
  parent_list.clear();
  next_parent_list.clear();
  file_record_count = 0;
  overflow_said_ = false;

  const PedigreeRecord anc = person(ancestor);
  if (anc.is_empty()) {
    rt.print_line("***** Pedigree record" + num_print(ancestor) + "not found, verify PED record count");
    rt.beep();
    return Attempt::kAgain;
  }
  // A missing first spouse only brings a warning and a pause, and the search goes on. A spouse
  // number that leads to an empty record, tested below, ends the attempt.
  if (anc.spouse_1 <= 0) {
    rt.print_line();
    rt.print_line("WARNING: Spouse of PED rec" + num_print(ancestor) + "not found, check PED record" +
                  num_print(ancestor));
    timed_pause();
  }
  const int16_t spouses[3] = {anc.spouse_1, anc.spouse_2, anc.spouse_3};
  for (int k = 0; k < 3; ++k) {
    if (spouses[k] < 1) continue;
    if (!person(spouses[k]).is_empty()) continue;
    rt.print_line("***** Spouse#" + std::to_string(k + 1) + " record" + num_print(spouses[k]) +
                  (k == 0 ? "not found, verify spouse nos. in PED rec" : "not found, verify spouse nos. in ped rec") +
                  num_print(ancestor));
    rt.beep();
    return Attempt::kAgain;
  }
  rt.print_line();
  rt.print_line("Searching for descendants . . .");

  // Group numbers are shown as progress only when labels go elsewhere; on the screen they would
  // run in between the labels.
  const bool marks = !printer.state.to_screen;
  auto mark = [&](int g) {
    if (marks) rt.print_text(num_print(g));
  };
  const PersonReader read_p = [&](int n) { return person(n); };
  const GroupReader read_g = [&](int n) { return group(n); };
  // range_last limits printing to the current generation. If 40 numbers are followed by 12,
  // positions 13 to 40 still hold old numbers but are not reached.
  auto copy_generation = [&] {
    range_first = 1;
    range_last = static_cast<int>(generation_list.size());
    copy_to_memory_array(generation_list.items());
  };

  if (anc.group_record > 0) mark(anc.group_record);
  // An ancestor without a group is not an error: the result is kNoGroup, the first generation
  // holds the ancestor alone, and the loop below ends at once because there are no parents.
  const FamilyGroup own = read_family_group(anc.group_record, read_g);
  if (own.broken()) {
    group_problem(own);
    return Attempt::kAgain;
  }
  find_first_generation(ancestor, own, read_p, generation_list, parent_list);
  note_overflow();
  copy_generation();
  // Saving comes before printing, so Esc during the labels still leaves this generation in the
  // file.
  save_first_generation(ancestor);
  step = kStepArray;
  if (array_print_loop()) return Attempt::kDone;
  step = kStepDescendants;

  // The list of headings also sets the depth of the search, one pass for each heading. The passes
  // stop sooner when no parents or no children are left.
  for (const char* heading : generation_headings()) {
    if (parent_list.empty()) break;
    if (marks) {
      rt.print_line();
      rt.print_line(std::string("Level ") + heading + " . . .");
    }
    const FamilyGroup bad = find_next_generation(parent_list, read_p, read_g, generation_list, next_parent_list, mark);
    if (bad.broken()) {
      group_problem(bad);
      return Attempt::kAgain;
    }
    note_overflow();
    copy_generation();
    save_next_generation();
    if (generation_list.empty()) break;
    step = kStepArray;
    if (array_print_loop()) return Attempt::kDone;
    step = kStepDescendants;
    if (next_parent_list.empty()) break;
    // The lists must stay separate objects, because find_next_generation() empties
    // next_parent_list while it still has to read parent_list.
    parent_list = next_parent_list;
  }
  return Attempt::kDone;
}

void AddressPrintModule::end_of_descendant_run() {
  if (printer.state.to_screen) {
    rt.print_line();
    rt.read_line_prompt("Press <Enter>");
  }
  printer.page_eject();
}

// Starts the saved list with a fresh state and keeps the number of records written for the
// generations that follow. The step is switched for the time of the save and then put back for the
// caller.
void AddressPrintModule::save_first_generation(int ancestor) {
  if (!save_descendants || ancestor < 1) return;
  const int saved = step;
  step = kStepListSave;
  RecordListSave state;
  save_record_list(*this, generation_list.items(), state, true, kListFileNo);
  file_record_count = state.records_written;
  step = saved;
}

void AddressPrintModule::save_next_generation() {
  if (!save_descendants) return;
  const int saved = step;
  step = kStepListSave;
  // The running count goes in and comes back: if the first save reported 30 records, this one
  // starts from 30.
  RecordListSave state{file_record_count};
  save_record_list(*this, generation_list.items(), state, false, kListFileNo);
  file_record_count = state.records_written;
  step = saved;
}

void run_address_print(Runtime& rt) {
  AddressPrintModule m(rt);
  m.run();
}

}  // namespace gnx::addrprint
