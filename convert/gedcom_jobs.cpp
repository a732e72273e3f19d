#include "convert/gedcom_jobs.h"

namespace gnx::convert {

// Placeholders until the GEDCOM jobs are built.
void run_export(ConvertModule&) {}
void run_import(ConvertModule&) {}
void print_gedcom_job(ConvertModule&) {}

}  // namespace gnx::convert
