#include "convert/gedcom_jobs.h"

#include "convert/convert_module.h"
#include "convert/gedcom_dialogs.h"
#include "framework/write_lock.h"

namespace gnx::convert {

namespace {

// The GEDCOM dialogues on the Convert Database module's shared routines.
class CdHost : public GedcomHost {
 public:
  explicit CdHost(ConvertModule& cd) : cd_(cd) {}
  DatabaseModule& module() override { return cd_; }
  void clear_work_area() override { cd_.clear_work_area(); }
  bool enter_drive_path(int kind) override { return cd_.enter_drive_path(kind); }
  std::string drive_path() override { return cd_.drive_path; }
  void set_gedcom_file_path(const std::string& path) override { cd_.gedcom_file_path = path; }
  void report_file_not_found(const std::string& path) override {
    cd_.gedcom_file_path = path;
    cd_.report_file_not_found();
  }
  std::optional<ExportSelection> select_persons() override {
    if (!cd_.selection_menu()) return std::nullopt;
    if (cd_.selection_method == 2 && !cd_.enter_range()) return std::nullopt;
    if (cd_.selection_method == 3 && !cd_.enter_vector("PED", cd_.person_count)) return std::nullopt;
    cd_.set_loop_range();
    ExportSelection s;
    s.first = cd_.range_low;
    s.last = cd_.range_high;
    ConvertModule* cd = &cd_;
    s.record_of = [cd](int i) { return cd->record_number_of(i); };
    return s;
  }
  SenderForm& sender() override { return cd_.sender_lines; }
  void import_progress(const ImportCounts& counts, bool done) override {
    // The current database is the import's target: when an error stops the
    // run, leaving the module rewrites its info file with these counts.
    // The info lines are the same for every record of one import: they are
    // copied at its first record and at its end (a copy after every record
    // was a fifth of the import's time). An import starts with nothing
    // pending: a stopped run's counts are written before it.
    const bool same_import = cd_.info_rewrite_pending && !done && cd_.target_info_name == cd_.info_file;
    cd_.target_info_name = cd_.info_file;
    cd_.file_table[6] = cd_.info_file;
    if (!same_import) cd_.target_info_lines = cd_.info_lines;
    cd_.target_person_count = counts.persons;
    cd_.target_group_count = counts.groups;
    cd_.target_address_count = counts.addresses;
    cd_.info_rewrite_pending = !done;
  }

 private:
  ConvertModule& cd_;
};

void run_job(ConvertModule& cd, int choice, void (*dialogue)(GedcomHost&)) {
  cd.cd_choice = choice;
  CdHost host(cd);
  const int saved = cd.step;
  cd.step = kStepGedcom;
  dialogue(host);
  cd.step = saved;
}

}  // namespace

void run_export(ConvertModule& cd) { run_job(cd, 2, export_dialogue); }
void run_import(ConvertModule& cd) {
  const DatabaseWriteLock lock(cd);
  if (!lock) return;
  run_job(cd, 3, import_dialogue);
}
void print_gedcom_job(ConvertModule& cd) { run_job(cd, 4, print_dialogue); }

}  // namespace gnx::convert
