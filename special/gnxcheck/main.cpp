// gnxcheck: the database check of Special Functions for scripts. Run in a
// working folder:
//   gnxcheck [--database D] [--repair]
// Prints the report on standard output: one line a problem, with the record
// numbers. --repair (the flag is the user's yes) backs the database up and
// makes the check's three repairs, then lists what is left.
// Exit 0 when no problem is found (or none is left after the repair), 3 when
// problems are found (or left), 1 when the check could not be made or its
// report could not be written (one line on standard error), 2 for a usage
// error.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "framework/db_check.h"
#include "framework/line_names.h"
#include "framework/runtime/cp437.h"
#include "framework/runtime/headless_console.h"
#include "framework/runtime/runtime.h"
#include "framework/write_lock.h"
#include "special/check_repair.h"
#include "special/gedcom_jobs.h"

namespace {

const char* const kUsage =
    "usage: gnxcheck [--database D] [--repair]\n"
    "       gnxcheck --help\n"
    "Run in the working folder. D is the database's info file as a DOS name\n"
    "with drive and path (default: the current database). --repair backs the\n"
    "database up, then adds missing spouse links and children and sets links\n"
    "past the counts to 0; every other problem stays listed.\n"
    "Exit 0: no problems, 3: problems found (or left), 1: could not check.\n";

int usage(const std::string& why) {
  std::cerr << "gnxcheck: " << why << "\n" << kUsage;
  return 2;
}

int fail(const std::string& why) {
  std::cerr << "gnxcheck: " << why << "\n";
  return 1;
}

// The report could not be written: the exit is 1 whatever was found.
struct OutputLost {};

// Writes the lines and flushes them, so that a report lost on the way (a
// full disk, a closed pipe) is known before the command goes on or ends.
void print(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) std::cout << gnx::cp437_to_utf8(l) << "\n";
  std::cout.flush();
  if (!std::cout) throw OutputLost{};
}

}  // namespace

int main(int argc, char** argv) {
  namespace sp = gnx::special;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage << std::flush;
    return std::cout ? 0 : fail("the usage could not be written to standard output");
  }
  std::string database;
  bool repair = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--database") {
      if (i + 1 >= args.size()) return usage("--database needs a value");
      if (!database.empty()) return usage("one database only");
      database = args[++i];
      if (database.empty()) return usage("--database needs a value");
    } else if (a == "--repair") {
      repair = true;
    } else if (!a.empty() && a[0] == '-') {
      return usage("unknown option " + a);
    } else {
      return usage("unexpected argument \"" + a + "\"");
    }
  }
  try {
    const std::filesystem::path workdir = std::filesystem::current_path();
    const gnx::DeviceMap devices = gnx::DeviceMap::load(workdir);
    if (database.empty()) database = sp::current_database_info(workdir);
    const sp::DatabaseRef db = sp::locate_database(devices, database);
    const auto prog = sp::read_lines(workdir / "PROGINFO.GNX");
    if (!prog) return fail("PROGINFO.GNX not found in the working folder");
    gnx::ProgramDefaults defaults;
    const auto line = [&](int n) { return n <= static_cast<int>(prog->size()) ? (*prog)[n - 1] : std::string(); };
    defaults.date_format = line(gnx::proginfo::date_format);
    defaults.file_option = line(gnx::proginfo::file_option);

    // The run-time reads and writes the records under their DOS names; it
    // has no screen here.
    gnx::HeadlessConsole console("");
    gnx::SystemClock clock;
    gnx::Runtime rt(console, clock, workdir, devices);

    // A repair checks under the write lock, so that what it repairs is what
    // it found.
    gnx::FileLock lock;
    if (repair) {
      std::optional<gnx::FileLock> taken;
      try {
        taken = gnx::FileLock::try_take(devices, gnx::database_lock_name(db.prefix, db.name));
      } catch (const gnx::BasicError&) {
        return fail(db.prefix + db.name + ".LCK cannot be made");
      }
      if (!taken) return fail("database " + db.name + " is in use by another program");
      lock = std::move(*taken);
    }
    gnx::CheckedDatabase content = gnx::read_for_check(rt, database, defaults);
    const auto findings = gnx::check_database(content);
    print(gnx::check_report(db.name, clock.today(), findings));
    if (!repair || findings.empty()) return findings.empty() ? 0 : 3;

    gnx::CheckedDatabase repaired = content;
    const gnx::RepairResult r = gnx::repair_database(repaired);
    if (r.empty()) {
      print({"", "None of these problems is one the repair mends."});
      return 3;
    }
    sp::backup_before_repair(devices, db, clock.today(), clock.time_now());
    gnx::write_repairs(rt, database, repaired, r);
    const auto left = gnx::check_database(gnx::read_for_check(rt, database, defaults));
    print(gnx::repair_report(r, left));
    return left.empty() ? 0 : 3;
  } catch (const OutputLost&) {
    return fail("the report could not be written to standard output");
  } catch (const gnx::CheckError& e) {
    return fail(e.what());
  } catch (const sp::JobError& e) {
    return fail(e.what());
  } catch (const gnx::BasicError& e) {
    return fail(std::string("run-time error ") + std::to_string(e.number));
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}
