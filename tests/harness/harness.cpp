/*
 * Gives each test its own folder on disk and runs a program in it against scripted keys. A
 * WorkFolder is built first, and a Session then loads the device map from its path, so changes to
 * DEVICES.GNX must come before the Session. A run ends by return or by exception, and both become
 * an Outcome.
 */
#include "tests/harness/harness.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "dbfiles/sample_family.h"
#include "framework/workfolder.h"

namespace gnx::test {

namespace {
std::atomic<int> counter{0};
}

void map_printers_plainly(const fs::path& dir) {
  std::ifstream in(dir / "DEVICES.GNX", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  for (const char* lpt : {"LPT1: text ", "LPT2: text "}) {
    // Skips the six characters of "LPT1: " and cuts the five of "text ", so the rest of the line
    // moves up behind the colon. Only the first match for each printer is changed.
    if (auto at = text.find(lpt); at != std::string::npos) text.erase(at + 6, 5);
  }
  std::ofstream(dir / "DEVICES.GNX", std::ios::binary | std::ios::trunc) << text;
}

WorkFolder::WorkFolder(bool sample) {
  // The process id separates test programs running at once, the counter separates folders within
  // one program.
  fs::path base = fs::temp_directory_path() / ("gnxtest-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(base);
  make_working_folder(base, kTestToday, "10:00:00");
  map_printers_plainly(base);
  dir_ = base;
  if (sample) write_sample_family(base, kTestToday, "10:00:00");
}

WorkFolder::~WorkFolder() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  if (!getenv("GNX_KEEP_TEST_DIRS")) fs::remove_all(dir_, ec);
}

std::string WorkFolder::read(std::string_view name) const {
  std::ifstream in(dir_ / name, std::ios::binary);
  if (!in) return {};
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WorkFolder::write(std::string_view name, std::string_view bytes) const {
  fs::create_directories((dir_ / name).parent_path());
  std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool WorkFolder::exists(std::string_view name) const { return fs::exists(dir_ / name); }

std::vector<std::string> WorkFolder::lines(std::string_view name) const {
  std::string all = read(name);
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < all.size()) {
    size_t e = all.find("\r\n", pos);
    if (e == std::string::npos) {
      out.push_back(all.substr(pos));
      break;
    }
    out.push_back(all.substr(pos, e - pos));
    pos = e + 2;
  }
  return out;
}

void WorkFolder::write_lines(std::string_view name, const std::vector<std::string>& lines) const {
  std::string out;
  for (auto& l : lines) out += l + "\r\n";
  write(name, out);
}

void WorkFolder::set_line(std::string_view name, int line, std::string_view text) const {
  auto l = lines(name);
  if (static_cast<int>(l.size()) < line) l.resize(static_cast<size_t>(line));
  l[static_cast<size_t>(line - 1)] = std::string(text);
  write_lines(name, l);
}

Session::Session(const fs::path& workdir, std::string_view keys) : console(keys) {
  rt = std::make_unique<Runtime>(console, clock, workdir, DeviceMap::load(workdir));
  rt->set_program_dirs({GNX_BIN_DIR});
}

Outcome Session::run(const std::function<void(Runtime&)>& body) {
  try {
    body(*rt);
    return {Outcome::kEnded, ""};
  } catch (const ProgramExit& e) {
    // An exit that names no program counts as a plain end. Exceptions of other types pass through
    // to the test.
    if (e.program.empty()) return {Outcome::kEnded, ""};
    return {Outcome::kChained, e.name};
  } catch (const ScriptExhausted&) {
    return {Outcome::kScriptEnd, ""};
  }
}

std::string Session::row(int r) const { return console.screen().row_text(r); }

std::string Session::trimmed_row(int r) const {
  std::string s = row(r);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string Session::screen_text() const {
  std::string out;
  for (int r = 1; r <= ScreenModel::kRows; ++r) {
    out += trimmed_row(r);
    // No newline follows row 25, so a search text ending in one cannot match there.
    if (r < ScreenModel::kRows) out += '\n';
  }
  return out;
}

bool Session::screen_has(std::string_view text) const { return screen_text().find(text) != std::string::npos; }

}  // namespace gnx::test
