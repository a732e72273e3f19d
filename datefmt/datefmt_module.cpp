#include "datefmt/datefmt_module.h"

#include <climits>
#include <filesystem>

#include "datefmt/conversion.h"
#include "datefmt/datefmt_texts.h"
#include "dbfiles/database.h"
#include "dbfiles/info_file.h"
#include "dbfiles/records.h"
#include "framework/backup.h"
#include "framework/dates.h"
#include "framework/numbers.h"
#include "framework/runtime/host_files.h"
#include "framework/screen_output.h"
#include "framework/write_lock.h"

namespace gnx::datefmt {

namespace {

// A line's number with its fraction cut off; no number, or one beyond the
// int range, is 0.
int info_int(const std::string& text) {
  return static_cast<int>(
      whole_or(text, {.lo = INT_MIN, .hi = INT_MAX, .fallback = 0, .rounding = Rounding::kTowardZero}));
}

const char* const kKeepLines[] = {
    "1.......To keep format 1 but clean up date fields",
    "2.......To keep format 2 but clean up date fields",
    "3.......To keep format 3 but clean up date fields",
    "4.......To keep format 4 but clean up date fields",
};

}  // namespace

DateFormatModule::DateFormatModule(Runtime& runtime) : DatabaseModule(runtime, kDateFormatTexts), printer(*this) {}

// ------------------------------------------------------------ start-up
void DateFormatModule::prepare() {
  printer.print_file_dir = db_drive + db_path;
  restart_menu();
}

void DateFormatModule::restart_menu() {
  // 1. The info file afresh (a completed run has just rewritten it).
  current_file = 2;
  read_lines_file(2, info_line_count);
  for (int i = 1; i <= info_line_count; ++i) info_lines[static_cast<size_t>(i)] = work_lines[static_cast<size_t>(i)];
  apply_info_settings();
  correct_counts();  // reported at start-up
  // 2.
  current_format_name = date_format_name(date_format);
  // 3. The printer of program information line 9 with the start values.
  printer.start_up();
  // 4.
  open_files();
}

void DateFormatModule::resume_menu() {
  if (in_run_) {
    in_run_ = false;
    if (extra_dates == "YES") lds_option = kept_lds_option_;
  }
  printer.set_start_values();
  open_files();
}

void DateFormatModule::open_files() {
  rt.close_file(kPedigreeChannel);
  rt.close_file(kGroupChannel);
  file_table[11] = pedigree_file;
  file_table[12] = group_file;
  current_file = 11;
  int saved = step;
  step = kStepDatabaseOpen;
  open_pedigree_file(rt, pedigree_file, kPedigreeChannel);
  // A database without a group file has no group dates; the file is not made.
  current_file = 12;
  group_open_ = rt.exists(group_file);
  if (group_open_) open_group_file(rt, group_file, kGroupChannel);
  step = saved;
  current_file = 2;
}

// ------------------------------------------------------------ main menu
void DateFormatModule::convert_date_menu() {
  if (finish_interrupted_run()) return;
  draw_banner();
  draw_menu_frame();
  rt.locate(9, 5);
  rt.print_text("Convert Date Format Module Main Menu: (Current Database: " + db_name + ")");
  rt.locate(11, 5);
  rt.print_text(kDateFormatsSummary);
  rt.locate(12, 5);
  rt.print_text("Date format currently in effect is " + date_format + ": " + current_format_name);
  for (int f = 1; f <= 4; ++f) {
    const std::string code = std::to_string(f);
    rt.locate(13 + f, 5);
    if (code == date_format)
      rt.print_text(kKeepLines[f - 1]);
    else
      rt.print_text(code + ".......To change from format " + date_format + " to format " + code);
  }
  rt.locate(18, 5);
  rt.print_line("Esc.....Return to GNX Modules Menu ");
  rt.print_line();
  const std::string k = menu_choice("1234");
  if (k == "\x1b") {
    exit_prompt();
    return;
  }
  target_format = k;
  extra_dates = optional_group_dates(il(InfoLine::info_extra_usage2)) ? "YES" : "NOT";
  for (;;) {
    blank_row(rt, 24);
    blank_row(rt, 25);
    rt.locate(24, 1);
    rt.print_text(" MAKE SURE YOU HAVE BACKED UP YOUR FILES BEFORE PROCEEDING!");
    rt.locate(25, 1);
    rt.print_text(" Press <Esc> to Exit or <Enter> to Begin the Conversion   ");
    const std::string key = wait_any_key();
    if (key == "\x1b") return;
    if (key == "\r") {
      {
        const DatabaseWriteLock lock(*this);
        if (!lock) return;
        backup_before_run(*this, db_prefix, db_name, kReasonDateConversion);
        conversion_run(target_format);
      }
      restart_menu();
      return;
    }
    rt.beep();
  }
}

void DateFormatModule::before_exit_prompt() {
  // The printer is left in its ordinary modes once something was printed.
  printer.reset_on_leaving();
  rt.clear_screen();
  rt.close_all();
}

void DateFormatModule::exit_stay() {
  rt.clear_screen();
  resume_menu();
}

bool DateFormatModule::finish_interrupted_run() {
  const std::string name = progress_file();
  if (!rt.exists(name)) return false;
  RunProgress p;
  std::vector<std::string> lines;
  try {
    lines = rt.read_text_file(name);
  } catch (const BasicError&) {
  }
  // The file is only ever replaced whole or patched in place, so it is
  // always readable; anything else by that name is not this module's.
  if (!parse_progress(lines, p)) return false;
  rt.clear_screen();
  rt.print_line("***** A conversion of " + db_name + " from format " + p.source + " to format " + p.target +
                " was interrupted");
  if (p.stage == kProgressInfoStage)
    rt.print_line("***** after every record was converted, before " + info_file + " was rewritten.");
  else
    rt.print_line("***** at record" + num_print(static_cast<double>(p.next)) + "of " + p.stage +
                  "; no record will be converted twice.");
  for (;;) {
    rt.locate(25, 1);
    rt.print_text(" Press <Enter> to Finish the Conversion or <Esc> to Exit ");
    const std::string key = wait_any_key();
    if (key == "\x1b") {
      exit_prompt();
      return true;
    }
    if (key == "\r") break;
    rt.beep();
  }
  {
    // Finishing writes as the run did: one program at a time. (No backup:
    // the one made before the run holds the database as it was.)
    const DatabaseWriteLock lock(*this);
    if (!lock) return true;
    date_format = p.source;
    extra_dates = p.extra_dates == "YES" ? "YES" : "NOT";
    conversion_run(p.target, &p);
  }
  restart_menu();
  return true;
}

void DateFormatModule::save_progress(const std::string& stage, long next, const std::string& record) {
  RunProgress p = progress_;
  p.stage = stage;
  p.next = next;
  p.record = record;
  const std::vector<std::string> lines = progress_lines(p);
  const std::vector<std::string> old = progress_lines(progress_);
  if (progress_written_ && p.stage == progress_.stage && lines[5].size() == old[5].size() &&
      lines[6].size() == old[6].size()) {
    // Only the record number and the record change: one small write.
    long offset = 0;
    for (std::size_t i = 0; i < 5; ++i) offset += static_cast<long>(lines[i].size() + 2);
    rt.overwrite_text_bytes(progress_file(), offset, lines[5] + "\r\n" + lines[6] + "\r\n");
  } else {
    // Bookkeeping of the run, not counted by the fault injector.
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    replace_host_file(rt.host_path(progress_file()), bytes);
  }
  progress_ = std::move(p);
  progress_written_ = true;
}

// ------------------------------------------------------------ the run
void DateFormatModule::conversion_run(const std::string& target, const RunProgress* resume_at) {
  step = kStepRun;
  in_run_ = true;
  listing_error_ = 0;
  listing_stop_record_ = 0;
  listing_stop_file_.clear();
  records_written_ = 0;
  // 1.
  if (extra_dates == "YES") {
    kept_lds_option_ = lds_option;
    lds_option = "LDS";
  }
  // 2.
  printer.reset_before_run();
  printer.select_printer_codes();
  printer.send_printer_codes();
  rt.clear_screen();
  // 3.
  target_format = target;
  target_format_name = date_format_name(target_format);
  // Where to start: at the first record, or where an interrupted run stopped
  // (the files before its stage are done).
  long pedigree_first = 1, group_first = 1;
  progress_ = RunProgress{date_format, target_format, extra_dates, "", 1, ""};
  progress_written_ = false;
  resume_record_.reset();
  if (resume_at != nullptr) {
    if (resume_at->stage == pedigree_file) {
      pedigree_first = resume_at->next;
    } else {
      pedigree_first = 0;
      group_first = resume_at->stage == group_file ? resume_at->next : 0;
    }
    resume_record_ = resume_at->record;
  }
  // 4. and 5.
  step = kStepConvertPedigree;
  convert_file(false, pedigree_first);
  hold_screen_listing();
  listing([&] { printer.page_eject(); }, 0, pedigree_file);
  step = kStepConvertGroup;
  convert_file(true, group_first);
  hold_screen_listing();
  listing([&] { printer.page_eject(); }, 0, group_file);
  // Every record is converted: a run stopped from here on only has the info
  // file left to rewrite.
  save_progress(std::string(kProgressInfoStage), 1, "");
  // 6.
  date_format = target_format;
  current_format_name = target_format_name;
  if (extra_dates == "YES") lds_option = kept_lds_option_;
  in_run_ = false;
  // 7.
  step = kStepInfoRewrite;
  info_line_at(InfoLine::info_date_format_set).assign(1, 'Y');  // (not = "Y": GCC 12 warns falsely of an overlap)
  info_line_at(InfoLine::info_date_format) = target_format;
  for (int i = 1; i <= info_line_count; ++i) work_lines[static_cast<size_t>(i)] = info_lines[static_cast<size_t>(i)];
  current_file = 2;
  try {
    rewrite_lines_file(2, info_line_count);
  } catch (const BasicError&) {
    // Every record is converted but the info file names the old format: a
    // second run would convert them again. The menu goes on with the new
    // format, and the user must know the file is behind.
    rt.beep();
    rt.print_line();
    rt.print_line("***** Every date is now in format " + target_format + ", but " + info_file);
    rt.print_line("***** could not be rewritten and still names the old format.");
    throw;
  }
  // The run is complete: its progress file goes (bookkeeping, not counted by
  // the fault injector).
  std::error_code gone;
  std::filesystem::remove(rt.host_path(progress_file()), gone);
  progress_written_ = false;
  if (listing_error_ != 0) report_stopped_listing();
  step = kStepMainMenu;
}

void DateFormatModule::listing(const std::function<void()>& output, long record, const std::string& file_name) {
  if (listing_error_ != 0) return;
  try {
    output();
  } catch (const BasicError& e) {
    listing_error_ = e.number;
    listing_stop_record_ = record;
    listing_stop_file_ = file_name;
    // Nothing more goes to the failing destination, the leaving codes
    // neither.
    try {
      printer.close();
    } catch (const BasicError&) {
    }
  }
}

void DateFormatModule::hold_screen_listing() {
  // A file's listing sent to the screen with switch 8 stays there until read:
  // the page eject after it clears the screen.
  if (page_number_ > 0 && listing_error_ == 0) wait_if_output_on_screen(rt, printer);
}

void DateFormatModule::report_stopped_listing() {
  rt.beep();
  rt.print_line();
  if (listing_stop_record_ > 0)
    rt.print_line("***** The listing stopped at record" + num_print(static_cast<double>(listing_stop_record_)) + "of " +
                  listing_stop_file_ + "; every date was converted.");
  else
    rt.print_line("***** The listing stopped after " + listing_stop_file_ + "; every date was converted.");
  // The message of the failure itself (printer, disk), as the trap gives it;
  // the run is complete, so where the trap would resume does not matter.
  const int saved = step;
  (void)trap(listing_error_, kStepListing);
  step = saved;
  listing_error_ = 0;
}

void DateFormatModule::report_stopped_run(long record, bool group) {
  const std::string& name = group ? group_file : pedigree_file;
  rt.beep();
  rt.print_line();
  if (records_written_ == 0) {
    rt.print_line("***** Run stopped at record" + num_print(static_cast<double>(record)) + "of " + name +
                  ", before any date was converted.");
    return;
  }
  const std::string before = group ? "***** All persons and groups before it " : "***** The records before it ";
  rt.print_line("***** Run stopped at record" + num_print(static_cast<double>(record)) + "of " + name + ".");
  if (date_format == target_format)
    rt.print_line(before + "are cleaned up, the rest are not.");
  else
    rt.print_line(before + "are in format " + target_format + ", the rest in format " + date_format + ".");
  rt.print_line("***** The database now holds both; restore it from your backup.");
}

void DateFormatModule::page_heading(const std::string& file_name) {
  ++page_number_;
  printer.print_line();
  printer.print_line();
  printer.print_line(heading_line(file_name, rt.today(), page_number_));
  printer.print_line();
  line_count_ = 4;
  printer.state.printed = true;
}

void DateFormatModule::convert_file(bool group, long first) {
  if (first < 1) return;  // converted before the run was interrupted
  const std::string& name = group ? group_file : pedigree_file;
  const int channel = group ? kGroupChannel : kPedigreeChannel;
  const bool lds = group && lds_option == "LDS";
  const bool to_screen = printer.state.to_screen;
  // 1.
  rt.clear_screen();
  rt.print_line("Converting " + name + " from format " + date_format + " to format" +
                num_print(info_int(target_format)) + ":" + target_format_name);
  rt.print_line();
  rt.print_line("DO NOT INTERRUPT UNTIL FINISHED!!");
  rt.print_line();
  // 2.
  page_number_ = 0;
  line_count_ = 0;
  if (group && !group_open_) return;
  const ConversionRule rule{date_format, target_format, fill_style()};
  const long last = 32767;  // record numbers are 16-bit
  for (long n = first; n <= last; ++n) {
    std::string record;
    try {
      record = rt.get_record(channel, n);
      // The record is named as the next one before it is written back: a
      // run stopped after its write finds it changed, one stopped before
      // finds it as named.
      if (!resume_record_) save_progress(name, n, record);
    } catch (const BasicError&) {
      report_stopped_run(n, group);
      throw;
    }
    if (resume_record_) {
      // The first record of a finished run may be old, converted, or (a write
      // across a page boundary cut short) part of each: it is converted again
      // from the bytes the progress file kept, which gives the same record.
      record = *resume_record_;
      resume_record_.reset();
    }
    if (record[0] == '\0') break;
    if (group && is_text_group(record)) {
      rt.print_line(num_print(static_cast<double>(n)) + "TYPE " + record[0]);
      continue;
    }
    if (page_number_ == 0) {
      listing([&] { page_heading(name); }, n, name);
    } else if (line_count_ > printer.state.eject_line) {
      listing(
          [&] {
            printer.page_eject();
            page_heading(name);
          },
          n, name);
    }
    auto show = [&](const std::string& rec, const char* word) {
      const std::vector<std::string> dates = group ? group_dates(rec, lds) : pedigree_dates(rec);
      if (!to_screen) {
        const std::vector<std::string> progress = group ? group_progress_dates(rec, lds) : dates;
        rt.print_line(progress_line(n, progress, word));
      }
      listing([&] { printer.print_line(listing_line(n, dates, word, !lds)); }, n, name);
      ++line_count_;
    };
    show(record, "before");
    record = group ? convert_group(record, rule, lds) : convert_pedigree(record, rule);
    show(record, "after");
    try {
      rt.put_record(channel, n, record);
      ++records_written_;
    } catch (const BasicError&) {
      report_stopped_run(n, group);
      throw;
    }
  }
}

void run_datefmt(Runtime& rt) {
  DateFormatModule module(rt);
  module.run();
}

}  // namespace gnx::datefmt
