// Safety at the run-time level: no typed name reaches outside its drive's
// folder, no data byte reaches the terminal as a control character, and a
// print command from DEVICES.GNX is started without a shell with its
// arguments exactly as written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cwctype>

#include "framework/runtime/cp437.h"
#include "framework/runtime/error.h"
#include "tests/harness/harness.h"
#include "tests/reliability/rel_support.h"

namespace gnx::rel {
namespace {

using test::Session;
using test::WorkFolder;

bool inside(const fs::path& p, const fs::path& root) {
  fs::path rel = p.lexically_normal().lexically_relative(root.lexically_normal());
  if (rel.empty()) return false;
  for (auto& part : rel)
    if (part == "..") return false;
  return true;
}

// Typed names that try to leave the drive's folder: each is refused (bad
// file name, path not found) or lands inside the folder, and opening it for
// output creates nothing outside.
TEST(Safety, TypedNamesStayInsideTheirDrivesFolder) {
  WorkFolder wf;
  wf.write("B/FAMILY/NOTES.TXT", "x");
  const fs::path outside = wf.path().parent_path();
  const char* names[] = {
      "..\\ESCAPE.TXT",
      "B:..\\ESCAPE.TXT",
      "B:\\..\\ESCAPE.TXT",
      "B:\\FAMILY\\..\\..\\ESCAPE.TXT",
      "B:/../ESCAPE.TXT",
      "../ESCAPE.TXT",
      "/tmp/ESCAPE.TXT",
      "\\tmp\\ESCAPE.TXT",
      "B:\\FAMILY\\..",
      "B:\\.\\ESCAPE.TXT",
      "B:...\\ESCAPE.TXT",
      "B:\\FAMILY\\.\\..\\X.TXT",
      "B:\\FA\tMILY\\X.TXT",
      "B:\\FAMILY\\X\x01.TXT",
      "Z:\\ESCAPE.TXT",
      "B:\\\\ESCAPE.TXT",
      "B:\\FAMILY\\NOTES.TXT\\..\\..\\ESCAPE.TXT",
      "1:\\ESCAPE.TXT",
      "B:\\FAMILY\\NOTES.TXT.TXT",
  };
  Session s(wf.path(), "");
  for (const char* name : names) {
    SCOPED_TRACE(name);
    try {
      fs::path p = resolve_dos_name(s.rt->devices(), name);
      const fs::path root = name[1] == ':' ? *s.rt->devices().drive(name[0]) : wf.path();
      EXPECT_TRUE(inside(p, root)) << p;
    } catch (const BasicError& e) {
      EXPECT_TRUE(e.number == kErrBadFileName || e.number == kErrPathNotFound || e.number == kErrDiskNotReady)
          << e.number;
    }
    try {
      s.rt->open_text_output(name, 2);
      s.rt->write_line(2, "x");
      s.rt->close_file(2);
    } catch (const BasicError&) {
      s.rt->close_all();
    }
  }
  for (auto& e : fs::directory_iterator(outside))
    EXPECT_EQ(e.path().filename().string().find("ESCAPE"), std::string::npos) << e.path();
  std::error_code ec;
  EXPECT_FALSE(fs::exists("/tmp/ESCAPE.TXT", ec));
}

// A program started by a typed name is found only inside the folders it may
// come from.
TEST(Safety, ProgramNamesCannotLeaveTheirFolders) {
  WorkFolder wf;
  Session s(wf.path(), "");
  for (const char* name : {"..\\GNXMMENU", "B:\\..\\..\\GNXMMENU", "/bin/sh", "..\\..\\bin\\sh", "B:..\\SH"}) {
    SCOPED_TRACE(name);
    try {
      fs::path p = s.rt->find_program(name);
      EXPECT_TRUE(inside(p, wf.path()) || inside(p, GNX_BIN_DIR)) << p;
    } catch (const BasicError& e) {
      EXPECT_TRUE(e.number == kErrBadFileName || e.number == kErrFileNotFound || e.number == kErrPathNotFound ||
                  e.number == kErrDiskNotReady)
          << e.number;
    }
  }
}

// Every byte a record can hold is drawn as a printable glyph: escape
// sequences and other control characters in data never reach the terminal.
TEST(Safety, EveryDataByteIsDrawnAsAPrintableGlyph) {
  for (int b = 0; b < 256; ++b) {
    const char32_t u = cp437_to_unicode(static_cast<uint8_t>(b));
    EXPECT_FALSE(u < 0x20 || (u >= 0x7F && u < 0xA0))
        << "byte " << b << " gives U+" << std::hex << static_cast<uint32_t>(u);
    EXPECT_FALSE(std::iswcntrl(static_cast<wint_t>(u))) << "byte " << b;
  }
}

// LPT1: command ARGS...: the words are the arguments exactly, shell
// characters included, and no shell runs them.
TEST(Safety, PrintCommandRunsWithoutAShellWithItsArgumentsAsWritten) {
  WorkFolder wf;
  const fs::path recorder = wf.path() / "record-args";
  wf.write("record-args",
           "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\ncat > \"$0.out\"\n");
  chmod(recorder.c_str(), 0755);
  // Words are split at blanks; a shell would have run "touch PWNED1", made
  // PWNED4 and replaced the substitutions and the star.
  const std::vector<std::string> args = {"a;touch", "PWNED1", "$(id)", "`id`",   "*",    "|",
                                         ">PWNED4", "&&",     "'q'",   "\"dq\"", "$HOME"};
  std::string line = "LPT1: command " + recorder.string();
  for (auto& a : args) line += " " + a;
  wf.write("DEVICES.GNX", line + "\n");
  {
    Session s(wf.path(), "");
    s.rt->open_text_output("LPT1:", 3);
    s.rt->write_line(3, "\x1b[2Jprinted");
    s.rt->close_file(3);
  }
  std::vector<std::string> got;
  std::string all = read_file(wf.path() / "record-args.args"), cur;
  for (char c : all) {
    if (c == '\n')
      got.push_back(cur), cur.clear();
    else
      cur += c;
  }
  EXPECT_EQ(got, args);
  EXPECT_EQ(read_file(wf.path() / "record-args.out"), "\x1b[2Jprinted\r\n");
  for (const char* f : {"PWNED1", "PWNED4"}) EXPECT_FALSE(wf.exists(f)) << f;
}

}  // namespace
}  // namespace gnx::rel
