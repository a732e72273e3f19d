// The GEDCOM jobs of the Convert Database main menu: export, import and the
// listing of a GEDCOM file.
#pragma once

namespace gnx::convert {

class ConvertModule;

void run_export(ConvertModule& cd);
void run_import(ConvertModule& cd);
void print_gedcom_job(ConvertModule& cd);

}  // namespace gnx::convert
