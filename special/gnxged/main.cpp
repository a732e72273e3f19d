// gnxged: the standard GEDCOM import and export of Special Functions for
// scripts. Run in a working folder:
//   gnxged import FILE [--database D]
//   gnxged export FILE [--gedcom 5.5.1|7.0] [--database D]
// Exit 0 when the job ran, 1 when it could not (one line on standard error),
// 2 for a usage error.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "framework/runtime/runtime.h"
#include "special/gedcom_jobs.h"

namespace {

const char* const kUsage =
    "usage: gnxged import FILE [--database D]\n"
    "       gnxged export FILE [--gedcom 5.5.1|7.0] [--database D]\n"
    "       gnxged --help\n"
    "Run in the working folder. FILE is a host path; D is the database's info\n"
    "file as a DOS name with drive and path (default: the current database).\n";

// Returns the exit code 2, so that main can end with the reason in one return statement.
int usage(const std::string& why) {
  std::cerr << "gnxged: " << why << "\n" << kUsage;
  return 2;
}

}  // namespace

// Checks the whole command line before it looks at the working folder: a usage error leaves with 2
// and no file has been read or written. From the try block on, every failure becomes one line on
// standard error and exit 1.
int main(int argc, char** argv) {
  namespace sp = gnx::special;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (args.size() < 2) return usage("a job and a file are needed");
  const std::string job = args[0];
  // Checked before the loop, because the --gedcom option below is judged by the job.
  if (job != "import" && job != "export") return usage("unknown job \"" + job + "\"");
  std::string file, database, version = "5.5.1";
  for (std::size_t i = 1; i < args.size(); ++i) {
    // This reference stays on the option's name while ++i below moves on to its value. The value
    // is taken as it stands, and an option given twice keeps the last value.
    const std::string& a = args[i];
    if (a == "--database" || a == "--gedcom") {
      if (i + 1 >= args.size()) return usage(a + " needs a value");
      if (a == "--gedcom" && job != "export") return usage("--gedcom is for export");
      (a == "--database" ? database : version) = args[++i];
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      // A lone "-" does not come here: it is taken as a file name.
      return usage("unknown option " + a);
    } else if (file.empty()) {
      file = a;
    } else {
      return usage("one file only");
    }
  }
  // Reached when options used up the arguments: "import --database D" passes the count of two
  // above, but leaves no FILE.
  if (file.empty()) return usage("no file named");
  if (version != "5.5.1" && version != "7.0") return usage("--gedcom is 5.5.1 or 7.0");
  try {
    const std::filesystem::path workdir = std::filesystem::current_path();
    const gnx::DeviceMap devices = gnx::DeviceMap::load(workdir);
    // An empty value for --database counts as none given and also selects the current database.
    if (database.empty()) database = sp::current_database_info(workdir);
    const sp::DatabaseRef db = sp::locate_database(devices, database);
    gnx::SystemClock clock;
    if (job == "import") {
      // No progress callback and no fault check are passed, so nothing here asks the import to
      // stop part way.
      const auto r = sp::import_job(workdir, db, file, clock.today(), clock.time_now());
      // Notices go to standard error, which leaves standard output to the job's summary.
      if (!r.mended.empty()) std::cerr << "gnxged: " << r.mended << "\n";
      const auto& c = r.result.counts;
      std::cout << "Persons written:          " << c.persons << "\n"
                << "Families (group records): " << c.groups << "\n"
                << "Addresses written:        " << c.addresses << "\n"
                << "Text records written:     " << c.texts << "\n"
                << "Log: "
                << (r.log.empty() ? std::string("GEDIMPRT.LOG could not be written") : r.log.filename().string())
                << " (" << r.result.changes.size() << " changes)\n";
      if (!r.backup.empty())
        std::cout << "Backup made first: BACKUP\\" << db.name << "\\" << r.backup.filename().string() << "\n";
      // The exit stays 0 here, since the job ran; a script learns of the persons left out only
      // from this line.
      if (r.result.stopped_at_limit)
        std::cerr << "gnxged: the import stopped at record 32767; " << r.result.left_out << " persons left out\n";
    } else {
      // Only the version is set. The other options keep their defaults: every person is selected
      // and living persons are not left out.
      sp::ExportOptions o;
      o.version = version;
      const auto r = sp::export_job(workdir, db, file, o, clock.today());
      std::cout << "Persons written:          " << r.counts.persons << "\n"
                << "Families written:         " << r.counts.families << "\n"
                << "Addresses written:        " << r.counts.addresses << "\n"
                << "Text records written:     " << r.counts.texts << "\n"
                << "File: " << file << " (GEDCOM " << version << ")\n";
    }
  } catch (const sp::JobError& e) {
    std::cerr << "gnxged: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "gnxged: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
