// The dialogues of the three GEDCOM jobs (export, import, listing) over the
// pieces of the Convert Database module they share with the copy job: the
// work area, the drive-and-path entry, the "file not found" message and the
// record selection, reached through GedcomHost.
#pragma once
#include <optional>
#include <string>

#include "convert/gedcom_run.h"

namespace gnx::convert {

class GedcomHost {
 public:
  virtual ~GedcomHost() = default;
  virtual DatabaseModule& module() = 0;
  // Rows 9 to 22 blanked inside the frame, rows 24 and 25 blank, the cursor
  // at row 9, column 5.
  virtual void clear_work_area() = 0;
  // The drive-and-path entry of job `kind` (2 export, 3 import, 4 print);
  // false when the user pressed Esc. The path is then drive_path().
  virtual bool enter_drive_path(int kind) = 0;
  virtual std::string drive_path() = 0;
  // Where the module keeps the GEDCOM file name of the job.
  virtual void set_gedcom_file_path(const std::string& path) = 0;
  // "... file not found. Press <Enter> " on row 25 and one key.
  virtual void report_file_not_found(const std::string& path) = 0;
  // The selection menu (and range or vector entry) of the export; nothing
  // when the user pressed Esc.
  virtual std::optional<ExportSelection> select_persons() = 0;
  // The sender's form of this program run.
  virtual SenderForm& sender() = 0;
  // An import is writing into the current database (counts so far), and when
  // it has rewritten the info file (done).
  virtual void import_progress(const ImportCounts& counts, bool done) = 0;
};

void export_dialogue(GedcomHost& host);
void import_dialogue(GedcomHost& host);
void print_dialogue(GedcomHost& host);

}  // namespace gnx::convert
