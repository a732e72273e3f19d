// GNXADRPR, the Address Print program: address labels of one person, a range
// of record numbers, a typed vector, the descendants of an ancestor, every
// record, or the record list loaded at start-up.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "addrprint/descendants.h"
#include "addrprint/labels.h"
#include "dbfiles/records.h"
#include "framework/db_module.h"
#include "framework/printer.h"

namespace gnx::addrprint {

// The channel labels are written to (the data files use 1 to 3).
inline constexpr int kLabelChannel = 4;
// Room of the typed vector of choice 4.
inline constexpr std::size_t kVectorRoom = 50;

// The steps the trap tells apart (and the catch-all prints).
enum AddressStep : int {
  kStepMenu = kStepModule,   // 100: the main menu
  kStepShowLabel = 101,      // choice 1
  kStepPrintLabel = 102,     // choice 2
  kStepRange = 103,          // choice 3 and 6
  kStepVector = 104,         // choice 4
  kStepDescendants = 105,    // choice 5
  kStepStartPosition = 107,  // choice 7
  kStepArray = 108,          // choice 8 and the array print loop
  kStepPrinterSetup = 110,   // the printer code selection and codes
  kStepListSave = 111,       // writing the record list file
  kStepLeaving = 112,        // the reset codes on leaving
};

class AddressPrintModule : public DatabaseModule {
 public:
  explicit AddressPrintModule(Runtime& rt);

  printer::Printer printer;

  // ---- program state for one run
  int start_column = 1;
  int menu_choice = 0;
  // Pedigree record numbers at positions 1 to 2000 ([0] unused).
  std::vector<int16_t> memory_array = std::vector<int16_t>(kListRoom + 1, 0);
  bool array_loaded = false;
  int loaded_count = 0;
  int range_first = 1, range_last = 0;
  bool save_descendants = false;
  int highest_ped = 0;
  // The descendant search's lists; the generation is copied into
  // memory_array for the array print loop.
  NumberList generation_list{kListRoom};
  NumberList parent_list{kListRoom};
  NumberList next_parent_list{kListRoom};
  int file_record_count = 0;
  // The channel the record list file is written on during the descendant
  // search: the data files use 1 to 3 and the labels 4.
  static constexpr int kListFileNo = 5;
  // The vector of choice 4, positions 1 to vector_count.
  std::vector<int16_t> vector;

  // ---- the menu and the label
  void address_print_menu();
  // Writes the label of `address` unless the choice leaves it out; true when
  // written.
  bool print_label(const AddressRecord& address);
  void set_start_position();

  // ---- selections and print loops
  void show_one_label();
  void print_one_label();
  bool select_range();   // false: left with Esc
  bool select_vector();  // false: left with Esc
  void range_print_loop();
  // true when Esc ended it.
  bool array_print_loop();

  // ---- descendants
  void descendant_labels();
  void save_first_generation(int ancestor);
  void save_next_generation();

 protected:
  void before_database() override;
  void prepare() override;
  void main_menu() override;
  void exit_stay() override;
  std::optional<Resume> own_trap(int error, int step) override;

 private:
  // Start-up steps 2 to 4 (also after Esc at the exit prompt).
  void open_for_menu();
  // A number typed into `max_chars` positions; nothing on Esc.
  std::optional<int> take_number(int max_chars, bool end_line);
  // The range and vector prompts (six characters, then a new line): a number
  // beyond -32768..32767 is held just outside it, so the checks refuse it.
  std::optional<int> take_record_number();
  // Record-number checks of the range and vector selections: the number, or
  // nothing after its message (beep, empty line, message).
  std::optional<int> checked_record_number(int n);
  void copy_to_memory_array(const std::vector<int16_t>& numbers);
  // One attempt of the descendant search; false when it is to be tried
  // again from the ancestor prompt.
  enum class Attempt { kLeave, kAgain, kDone };
  Attempt descendant_attempt();
  void group_problem(const FamilyGroup& g);
  void note_overflow();
  void end_of_descendant_run();
  PedigreeRecord person(int n);
  GroupRecord group(int n);
  AddressRecord address(int n);
  bool overflow_said_ = false;
};

void run_address_print(Runtime& rt);

}  // namespace gnx::addrprint
