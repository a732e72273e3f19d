/*
 * Turns a menu choice into a list of couples and prints a family group sheet for each. The menu
 * method builds the list from one person, a range or the whole database, and calls print_sheets
 * between begin_output and end_output only when the list has entries. The same Records object
 * serves the search and the printing, and its bad pointers are listed after the last sheet.
 */
#include "grpprint/group_print.h"

#include <set>

#include "dbfiles/info_file.h"
#include "dbfiles/text_record.h"
#include "grpprint/group_print_texts.h"

namespace gnx::grpprint {

using namespace gnx::charts;

GroupPrintModule::GroupPrintModule(Runtime& runtime) : ChartModule(runtime, kGroupPrintTexts) {}

void GroupPrintModule::group_print_menu() {
  const std::string k = chart_menu(
      {
          "1.......To PRINT the FAMILY GROUP SHEET of a person",
          "2.......To PRINT FAMILY GROUP SHEETS for a RANGE of persons",
          "3.......To PRINT ALL FAMILY GROUP SHEETS in the database",
      },
      "123");
  // Must come before the switch, which reads k[0].
  if (k.empty()) return;
  BadPointers bad;
  const Source src = source();
  Records records(src, bad);
  std::vector<Couple> couples;
  switch (k[0]) {
    case '1': {
      const auto n = ask_person("Enter the PED record number or name of the person (or <Esc>) ");
      if (!n) return;
      couples.push_back(couple_of(records, *n));
      break;
    }
    case '2': {
      const auto range = ask_range();
      if (!range) return;
      std::set<std::pair<int, int>> seen;
      for (int n = range->first; n <= range->second; ++n) {
        records.checkpoint();
        if (!records.person(n)) continue;
        const Couple c = couple_of(records, n);
        // The smaller number goes first, so a couple gives one key whichever partner is the owner:
        // 8 with 5 and 5 with 8 both become {5, 8}. A person without a partner gets {n, 0}.
        const std::pair<int, int> key =
            c.partner ? std::pair<int, int>{std::min(c.owner, c.partner), std::max(c.owner, c.partner)}
                      : std::pair<int, int>{c.owner, 0};
        if (seen.insert(key).second) couples.push_back(c);
      }
      break;
    }
    case '3': {
      rt.print_line();
      rt.print_line("Finding the families . . .");
      couples = all_families(records);
      break;
    }
    default:
      return;
  }
  if (couples.empty()) {
    rt.beep();
    message_wait("***** No family to print. Press <Enter> ");
    return;
  }
  begin_output();
  print_sheets(couples, records);
  end_output();
}

int GroupPrintModule::open_notes() {
  const std::string name = db_drive + db_path + db_name + ".TXT";
  rt.close_file(kTextChannel);
  if (!rt.exists(name)) return 0;
  rt.open_random(name, kTextChannel, static_cast<int>(kTextRecordLength));
  // Whole records only: the division drops a partial one at the end.
  const long n = rt.file_length(kTextChannel) / static_cast<long>(kTextRecordLength);
  return static_cast<int>(std::min<long>(n, kMaxRecord));
}

void GroupPrintModule::print_sheets(const std::vector<Couple>& couples, Records& records) {
  const std::size_t width = page_width();
  SheetOptions options;
  options.width = width;
  options.lds = lds_fields_enabled(lds_option);
  options.date_format = date_format;
  // NOTES: at most one page (less the page header and the NOTES line).
  options.notes_max_lines = static_cast<std::size_t>(std::max(1, page_length() - PageWriter::kHeaderLines - 1));
  // With a count of 0 the sheets get a null note index. Otherwise the index reads through
  // kTextChannel, so the channel stays open until the sheets are done.
  const int texts = open_notes();
  NoteIndex notes;
  if (texts > 0)
    notes = NoteIndex(
        texts, [this](int n) { return TextRecord::from_bytes(rt.get_record(kTextChannel, n)); },
        [this](int n) { return rt.get_record(kTextChannel, n); });
  const ChildIndex children(records.source());
  PageWriter w = page_writer(width);
  w.set_title("FAMILY GROUP SHEET   Database: " + db_name + "   " + rt.today());
  for (const Couple& c : couples) {
    records.checkpoint();
    w.new_page();
    for (const auto& block : group_sheet(records, children, c, texts > 0 ? &notes : nullptr, options)) w.block(block);
    // Tested after a sheet's blocks are written; stopping here still lists the bad pointers,
    // finishes the writer and closes the channel.
    if (entry.esc_pressed()) break;
  }
  out_bad_pointers(w, records.bad());
  w.finish();
  rt.close_file(kTextChannel);
}

void run_group_print(Runtime& rt) {
  GroupPrintModule m(rt);
  m.run();
}

}  // namespace gnx::grpprint
