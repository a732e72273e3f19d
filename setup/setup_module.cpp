#include "setup/setup_module.h"

#include "dbfiles/database.h"
#include "dbfiles/info_file.h"
#include "framework/backup.h"
#include "framework/numbers.h"
#include "framework/write_lock.h"

namespace gnx::setup {

namespace {
constexpr const char* kDiskFullMessage = "***** Out of disk space; verify with the DOS CHKDSK command, Press <Enter> ";
}

// ------------------------------------------------------------ start-up
void SetupModule::prepare() {
  params = derive_parameters(pl(proginfo::ds_person_records), pl(proginfo::ds_address_records),
                             pl(proginfo::ds_child_records));
  ds_date_template = date_template(date_format, il(InfoLine::info_date_fill_style));
  apply_file_option(params, file_option);
  files_destroyed = false;
  printer_open_ = false;
  backed_up_ = false;
  // Counts that no 16-bit record number can hold (or negative ones) would
  // make the run write at impossible positions: they are refused.
  count_problem.clear();
  const CountsRead counts = read_counts({info_lines.begin() + 1, info_lines.end()});
  if (!counts.ok()) {
    count_problem = "***** " + info_file + " line" + num_print(static_cast<int>(*counts.bad_line)) +
                    "holds no valid record count (0 to 32767).";
  } else {
    person_count = counts.counts.person_count;
    group_count = counts.counts.group_count;
    address_count = counts.counts.address_count;
  }
  info_mode = person_count <= 0 ? 1 : 2;
}

void SetupModule::main_menu() {
  // Every pass writes (the files made, destroyed or filled): one program at a
  // time. Refused, the program goes back to the modules menu.
  const DatabaseWriteLock lock(*this);
  if (!lock) leave_to_menu();
  ds_check();
}

void SetupModule::exit_stay() { restart(); }

void SetupModule::restart() { throw ResumeSignal{Resume{Resume::kProgramStart}}; }

// ------------------------------------------------------------ the checks
void SetupModule::open_setup_files() {
  attempt(kStepOpenFiles, [&] {
    rt.close_all();
    rt.open_random(pedigree_file, kPedigreeFileNo, static_cast<int>(PedigreeRecord::kLength));
    if (group_file_in_use()) rt.open_random(group_file, kGroupFileNo, static_cast<int>(GroupRecord::kLength));
    if (address_file_in_use()) rt.open_random(address_file, kAddressFileNo, static_cast<int>(AddressRecord::kLength));
  });
}

std::string SetupModule::partial_file() {
  if (has_partial_record(rt, kPedigreeFileNo, static_cast<int>(PedigreeRecord::kLength))) return pedigree_file;
  if (group_file_in_use() && has_partial_record(rt, kGroupFileNo, static_cast<int>(GroupRecord::kLength)))
    return group_file;
  if (address_file_in_use() && has_partial_record(rt, kAddressFileNo, static_cast<int>(AddressRecord::kLength)))
    return address_file;
  return {};
}

void SetupModule::refuse(const std::string& message) {
  rt.close_all();
  rt.beep();
  rt.print_line();
  rt.print_line(message);
  rt.print_text("Nothing was changed, Press <Enter> ");
  wait_any_key();
  rt.clear_screen();
  exit_prompt();
  restart();
}

void SetupModule::warning_start() {
  rt.beep();
  rt.print_line();
}

std::string SetupModule::ask(const std::string& question, std::string_view keys, bool esc_allowed) {
  for (;;) {
    rt.print_text(question);
    entry.max_chars = 1;
    entry.enter_text();
    if (entry.last_key == "\x1b" && esc_allowed) return "\x1b";
    const std::string& k = entry.typed_text;
    if (entry.last_key != "\x1b" && k.size() == 1 && keys.find(k[0]) != std::string_view::npos) return k;
    rt.beep();
    rt.print_line();
  }
}

void SetupModule::set_counts_zero() { person_count = group_count = address_count = 0; }

void SetupModule::ds_check() {
  step = kStepCheck;
  rt.close_all();
  rt.clear_screen();
  if (!count_problem.empty()) refuse(count_problem);
  // 1. The existence test.
  ped_state = 1;
  ped_data = 1;
  if (rt.exists(pedigree_file)) ped_state = 2;
  // 2. Persons counted but no pedigree file.
  if (ped_state == 1 && info_mode == 2) {
    screen_a();
    return;
  }
  // 3. Open (create) the files and look at pedigree record 1.
  open_setup_files();
  step = kStepCheck;
  const std::string partial = partial_file();
  if (!partial.empty()) refuse("***** " + partial + " is not a whole number of records.");
  decide();
}

void SetupModule::decide() {
  ped_data = read_person(rt, 1).is_empty() ? 1 : 2;
  if (info_mode == 1) {
    if (ped_state == 2 && ped_data == 2) {
      screen_b();
      return;
    }
    ds_information_screen();
    return;
  }
  if (ped_data == 1)
    screen_c();
  else
    screen_d();
}

void SetupModule::screen_a() {
  warning_start();
  rt.print_line("* " + db_name + ".PED does not exist but " + db_name + ".DBI reports" + num_print(person_count));
  rt.print_line("* records (you may not have the correct data disk inserted).");
  if (ask("* Type P proceed anyway or press <Esc> to Exit ", "P", true) == "\x1b") {
    exit_prompt();
    restart();
  }
  set_counts_zero();
  open_setup_files();
  ds_information_screen();
}

void SetupModule::screen_b() {
  warning_start();
  rt.print_line("* " + db_name + ".PED exists and has data in it but " + db_name + ".DBI reports ");
  rt.print_line("* zero (0) records in " + db_name + ".PED, " + db_name + ".GRP, and " + db_name + ".ADR.");
  ask("* Press <v> to verify record counts ", "V", false);
  // Count the three files, pedigree first; Esc during a count changes nothing.
  rt.close_all();
  step = kStepVerify;
  const int persons = count_records(pedigree_file, static_cast<int>(PedigreeRecord::kLength));
  if (persons < 0) restart();
  int groups = 0, addresses = 0;
  if (group_file_in_use()) {
    groups = count_records(group_file, static_cast<int>(GroupRecord::kLength));
    if (groups < 0) restart();
  }
  if (address_file_in_use()) {
    addresses = count_records(address_file, static_cast<int>(AddressRecord::kLength));
    if (addresses < 0) restart();
  }
  update_counts(persons, groups, addresses);
  restart();
}

void SetupModule::screen_c() {
  warning_start();
  rt.print_line("* " + db_name + ".PED already exists but is empty.  However, " + db_name + ".DBI");
  rt.print_line("* reports" + num_print(person_count) + "records (you may not have the correct data disk inserted).");
  if (ask("* Type P to proceed anyway or press <Esc> to Exit ", "P", true) == "\x1b") {
    exit_prompt();
    restart();
  }
  set_counts_zero();
  ds_information_screen();
}

void SetupModule::screen_d() {
  warning_start();
  rt.print_line("* " + db_name + ".PED already exists and " + db_name + ".DBI reports" + num_print(person_count));
  rt.print_line("* records (you may not have the correct data disk inserted).");
  if (ask("* Type P to proceed anyway or press <Esc> to Exit ", "P", true) == "\x1b") {
    exit_prompt();
    restart();
  }
  warning_start();
  rt.print_line("* DS will completely destroy your existing " + db_name + ".PED, " + db_name + ".GRP");
  rt.print_line("* and " + db_name + ".ADR files.  This could be really bad!");
  rt.print_line();
  for (;;) {
    rt.print_text("* Do you still want to proceed anyway? (Type P or <Esc>) ");
    entry.max_chars = 1;
    entry.enter_text();
    if (entry.last_key == "\x1b") {
      exit_prompt();
      restart();
    }
    if (entry.typed_text == "P") break;
    rt.beep();
    rt.print_line();
    rt.print_line();
  }
  backup_before_run(*this, db_prefix, db_name, kReasonDestroy);
  backed_up_ = true;
  // Destroy: the info file counts no records first, then the three files go,
  // whatever the file option. Stopped between the two (killed), the info
  // file never counts records that are gone; the records it no longer counts
  // are the ones the user chose to destroy.
  rt.close_all();
  set_counts_zero();
  attempt(kStepFinishRewrite, [&] { update_counts(0, 0, 0); });
  attempt(kStepDestroy, [&] {
    rt.close_all();
    for (const std::string& name : {pedigree_file, group_file, address_file})
      if (rt.exists(name)) rt.delete_file(name);
  });
  info_mode = 1;
  ped_state = 1;
  files_destroyed = true;
  open_setup_files();
  decide();
}

// ------------------------------------------------------------ information screen
void SetupModule::ds_information_screen() {
  const std::string& db = db_name;
  draw_banner();
  if (files_destroyed) {
    rt.locate(25, 1);
    rt.print_text("(Note: Previously existing PED/GRP/ADR database files have been destroyed.)");
  }
  rt.locate(22, 15);
  rt.print_text("(File Option =" + num_print(file_option) + ", PEDADD =" + num_print(params.ds_person_records) +
                ", GRPADD =" + num_print(params.ds_group_records) +
                ", ADRADD =" + num_print(params.ds_address_records) + ")");
  std::vector<std::string> lines = {
      "This program will create a NEW Kinstemweavers " + db + ".PED file, a new",
      db + ".GRP file, and a new " + db + ".ADR file with GNX default data ",
      "present in records representing " + params.ds_generations + " generations of ancestors.  When it",
      "finishes you will be record number " + params.ds_you_record + " (if male), your spouse will be " +
          params.ds_spouse_record,
  };
  if (params.ds_you_record == "12") {
    lines.push_back("(if female).  Records 1-11 will be setup as your children but you can ");
    lines.push_back("change the use of these records to something else if you do not have 11.");
  } else {
    lines.push_back("(if female).  Record number 1 will be setup as your first child.  If  ");
    lines.push_back("there are more children you can add other records for them later.   ");
  }
  lines.push_back("....." + num_print(params.ds_person_records) + "PED records will be written into the " + db +
                  ".PED file.");
  lines.push_back("..... GRP records will be written for the first" + num_print(params.ds_group_records) +
                  "PED records.");
  lines.push_back("..... ADR records will be written for the first" + num_print(params.ds_address_records) +
                  "PED records.");
  lines.push_back("After DS completes, update your new database via the DE module.      ");
  int row = 9;
  for (const std::string& l : lines) {
    rt.locate(row++, 4);
    rt.print_text(l);
  }
  const int prompt_row = row + 1;
  for (;;) {
    rt.locate(prompt_row, 4);
    rt.print_text("Press <Esc> to Exit or TURN ON YOUR PRINTER and Press <Enter> to Begin.");
    entry.max_chars = 1;
    entry.enter_text();
    if (entry.last_key == "\x1b") ds_finish();
    if (entry.last_key != "\r") {
      rt.beep();
      continue;
    }
    try {
      ds_setup_run();
    } catch (const ResumeSignal& s) {
      // The printer failed while the header was printed: switch it on and
      // press Enter again.
      if (s.resume.kind != Resume::kOwn || s.resume.code != kResumeBeginPrompt) throw;
    }
  }
}

// ------------------------------------------------------------ the run
void SetupModule::ds_setup_run() {
  const int persons = params.ds_person_records;
  const int groups = params.ds_group_records;
  const int addresses = params.ds_address_records;
  auto written = [&](int limit) { return std::min(limit, persons); };
  if (person_count + persons > kMaxRecordCount || group_count + written(groups) > kMaxRecordCount ||
      address_count + written(addresses) > kMaxRecordCount)
    refuse("***** The new records would take " + db_name + " past 32767 records in a file.");

  // The files as they are (unless the destroy just now was backed up).
  if (!backed_up_) backup_before_run(*this, db_prefix, db_name, kReasonSetup);
  backed_up_ = true;
  rt.clear_screen();
  ds_fill_char = text_fill_char(il(InfoLine::info_fill_style));
  rt.print_line();
  attempt(kStepListingHeader, [&] {
    rt.close_file(kPrinterFile);
    printer_open_ = false;
    rt.open_text_output(file_table[4], kPrinterFile);
    printer_open_ = true;
    for (const std::string& l : listing_header(db_name, rt.today())) rt.write_line(kPrinterFile, l);
  });

  RecordFill fill;
  fill.date_template = ds_date_template;
  fill.fill_char = ds_fill_char;
  fill.optional_dates = optional_group_dates(il(InfoLine::info_extra_usage));
  fill.print_flag = address_flag_char(il(InfoLine::info_address_flag));
  step = kStepSetupRun;
  // The counts go to the info file after every person, silently, so a run
  // killed at any moment leaves no records past them but the one being
  // written.
  RunningCounts saved_counts(
      rt, info_file, std::vector<std::string>(info_lines.begin() + 1, info_lines.begin() + 1 + info_line_count));
  for (int k = 1; k <= persons; ++k) {
    const PersonPlan plan = plan_person(k, params.ds_child_records, persons, il(InfoLine::info_default_sex));
    const PedigreeRecord person = build_person(plan, fill, groups, addresses);
    write_person(rt, person_count + 1, person);
    ++person_count;
    if (k <= groups) {
      write_group(rt, group_count + 1, build_group(plan, fill, addresses));
      ++group_count;
    }
    if (k <= addresses) {
      write_address(rt, address_count + 1, build_address(plan, fill, groups));
      ++address_count;
    }
    saved_counts.save(person_count, group_count, address_count);
    const std::string line = listing_line(person, plan.children[0]);
    rt.print_line(line);
    rt.write_line(kPrinterFile, line);
  }
  ds_finish();
}

void SetupModule::ds_finish() {
  // The records are written: what fails from here on is no part of the run.
  step = kStepCheck;
  rt.close_file(kPedigreeFileNo);
  rt.close_file(kGroupFileNo);
  rt.close_file(kAddressFileNo);
  attempt(kStepFinishRewrite, [&] { update_counts(person_count, group_count, address_count); });
  attempt(kStepPageEject, [&] {
    if (!printer_open_) {
      rt.close_file(kPrinterFile);
      rt.open_text_output(file_table[4], kPrinterFile);
      printer_open_ = true;
    }
    rt.write_text(kPrinterFile, "\x0c");
    rt.close_file(kPrinterFile);
    printer_open_ = false;
  });
  rt.close_all();
  printer_open_ = false;
  exit_prompt();
  restart();
}

// ------------------------------------------------------------ the trap
std::optional<Resume> SetupModule::own_trap(int error, int s) {
  if (s == kStepListingHeader) {
    rt.beep();
    return Resume{Resume::kOwn, kResumeBeginPrompt};
  }
  if (error == kErrDiskFull && s == kStepSetupRun) {
    rt.beep();
    message_wait(kDiskFullMessage);
    return Resume{Resume::kOwn, kResumeFinish};
  }
  if (s == kStepSetupRun && error == kErrDiskNotReady) {
    // The program starts again, as for any drive that is not ready; the
    // counts of the records already in the files are recorded first when the
    // drive lets them be, so that the info file never counts fewer records
    // than the files hold.
    for (int f : {kPedigreeFileNo, kGroupFileNo, kAddressFileNo}) {
      try {
        rt.close_file(f);
      } catch (const BasicError&) {
      }
    }
    try {
      update_counts(person_count, group_count, address_count);
    } catch (const BasicError&) {
    }
    return std::nullopt;
  }
  if (s == kStepSetupRun) {
    // Any other failure while the records are written (a printer that stops
    // after the header, for one) gets the catch-all message and leaves to the
    // modules menu; the counts of the records already in the files are
    // recorded first, so that the info file never counts fewer records than
    // the files hold and no later append overwrites them.
    rt.beep();
    message_wait("BASIC Error" + num_print(error) + "has occurred in line" + num_print(s) + ", Press <Enter> ");
    return Resume{Resume::kOwn, kResumeCountAndLeave};
  }
  if (error == kErrDiskFull && s == kStepFinishRewrite) {
    // The old info file stays whole (the rewrite is atomic); the counts are
    // kept in memory and the run ends as usual.
    rt.beep();
    message_wait(kDiskFullMessage);
    rt.clear_screen();
    return Resume{Resume::kContinue};
  }
  return std::nullopt;
}

void SetupModule::resume_own(const Resume& r) {
  if (r.code == kResumeFinish) ds_finish();
  if (r.code == kResumeCountAndLeave) {
    rt.close_file(kPedigreeFileNo);
    rt.close_file(kGroupFileNo);
    rt.close_file(kAddressFileNo);
    attempt(kStepFinishRewrite, [&] { update_counts(person_count, group_count, address_count); });
    rt.close_all();
    leave_to_menu();
  }
  restart();
}

void run_setup(Runtime& rt) {
  SetupModule m(rt);
  m.run();
}

}  // namespace gnx::setup
