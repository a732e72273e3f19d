// The GEDCOM job dialogues on the headless console: the overwrite question
// with its listing, the sender's form with its redo key, the import's
// missing-file message. The module's shared pieces come from a small host.
#include <gtest/gtest.h>

#include "convert/convert_texts.h"
#include "convert/gedcom_dialogs.h"
#include "tests/scenario/convert/gedcom_fixture.h"

namespace gnx::convert::test {
namespace {

using gnx::test::Session;

// Runs the export, import and print dialogues on scripted keystrokes and checks the files, screens
// and beeps they leave. run_dialogue starts a module whose main menu is replaced by a test body;
// the body calls the dialogues with a host object that records what they report. The database
// files are written first, since the run opens them, and folder A of the working folder holds what
// is typed as drive A:. Host and module are gone when run_dialogue returns, so a body copies out
// whatever is checked later.
class DialogueModule;

// The shared pieces of the Convert Database module, kept simple: the path is
// typed as it stands (X for the default drive), the selection is everybody.
class TestHost : public GedcomHost {
 public:
  // Keeps just the reference: the host is built while its module is still under construction, so
  // nothing may be called on m here.
  explicit TestHost(DatabaseModule& m) : m_(m) {}
  DatabaseModule& module() override { return m_; }
  void clear_work_area() override {
    for (int r = 9; r <= 25; ++r) {
      m_.rt.locate(r, 1);
      m_.rt.print_text(std::string(79, ' '));
    }
    m_.rt.locate(9, 5);
  }
  bool enter_drive_path(int kind) override {
    // Appends one digit per call, so kinds shows both which dialogues asked for a path and in what
    // order; "34" is an import followed by a print.
    kinds += std::to_string(kind);
    m_.rt.locate(25, 5);
    const std::string typed = m_.enter_text(22);
    if (m_.entry.last_key == "\x1b") return false;
    path_ = typed == "X" ? "" : typed;
    return true;
  }
  std::string drive_path() override { return path_; }
  void set_gedcom_file_path(const std::string& p) override { gedcom_path = p; }
  void report_file_not_found(const std::string& p) override {
    m_.rt.locate(25, 5);
    m_.rt.print_text(p + " file not found. Press <Enter> ");
    // This wait takes one key from the script, so a test that reaches the message needs one more
    // key than the prompts alone.
    m_.wait_any_key();
    not_found = true;
  }
  std::optional<ExportSelection> select_persons() override {
    ExportSelection s;
    s.last = m_.person_count;
    return s;
  }
  SenderForm& sender() override { return form; }
  void import_progress(const ImportCounts& c, bool done) override {
    last_counts = c;
    finished = done;
  }

  // Owned by the host, so text entered in one export is still there for the next one with the same
  // host.
  SenderForm form{};
  std::string kinds, gedcom_path;
  bool not_found = false, finished = false;
  ImportCounts last_counts;

 private:
  DatabaseModule& m_;
  std::string path_;
};

class DialogueModule : public DatabaseModule {
 public:
  DialogueModule(Runtime& runtime, std::function<void(TestHost&)> body)
      : DatabaseModule(runtime, convert::kConvertTexts), host(*this), body_(std::move(body)) {}
  TestHost host;

 protected:
  bool uses_file_option() const override { return true; }
  void prepare() override { open_database_files(); }
  void main_menu() override {
    body_(host);
    end_module();
  }

 private:
  std::function<void(TestHost&)> body_;
};

void run_dialogue(Session& s, const std::function<void(TestHost&)>& body) {
  s.run([&](Runtime& rt) {
    DialogueModule m(rt, body);
    m.run();
  });
}

std::vector<std::string> header_of(const WorkFolder& wf) {
  auto lines = cr_lines(wf.read("A/FAMILY.GDC"));
  // The 11 lines are the heading, eight form lines, the check sum note and the CK line. A shorter
  // file is not padded, so it fails the comparison by its size.
  lines.resize(std::min<std::size_t>(lines.size(), 11));
  return lines;
}

TEST(GedcomDialogue, SenderFormRedoKeyAndASecondExportOfTheRun) {
  WorkFolder wf;
  DbSettings s;
  s.file_option = 4;
  write_family(wf, fixture_family(), s);
  const std::string keys =
      "{ENTER}A:{ENTER}{ENTER}"         // explanation, drive, disk
      "{C-F10}"                         // untouched line 1: title again, line 1
      "Jane Doe{ENTER}1 Elm St{ENTER}"  // lines 1 and 2
      "ABC{C-F10}"                      // line 3 typed then redo: line 3 again
      "{C-F10}"                         // untouched line 3: back to line 2
      "{ENTER}"                         // line 2 kept
      "lower case{ENTER}{ENTER*5}"      // line 3, lines 4 to 8
      "{C-F10}{ENTER*8}"                // redo at the prompt: all lines again, kept
      "{ENTER}"                         // continue
      // Second export: the overwrite question, then the form as it was.
      "{ENTER}A:{ENTER}{ENTER}{ENTER}{ENTER*8}{ENTER}";
  Session session(wf.path(), keys);
  std::vector<std::string> first;
  run_dialogue(session, [&](TestHost& host) {
    export_dialogue(host);
    // Has to be read before the second export, which overwrites the same file.
    first = header_of(wf);
    export_dialogue(host);
  });
  // The 143 in the check sum is the fixed text: 50 for the heading, 8 tags of 3 and 69 for the
  // note. The typed lines add 8, 8 and 10, giving 169. ABC leaves no trace because the redo key
  // discarded it.
  const std::vector<std::string> want = {
      "0HHData exported using KINSTEMWEAVERS 3.2 software",
      "1HNJane Doe",
      "1HA1 Elm St",
      "1CTlower case",
      "1CT",
      "1HP",
      "1HC",
      "1CT",
      "1CT",
      "1CTCheck Sum = Total Chars (not incl. ASCII 13's) preceding `CK' line",
      "1CK" + std::to_string(143 + 8 + 8 + 10),
  };
  EXPECT_EQ(first, want);
  EXPECT_EQ(header_of(wf), want);
  EXPECT_EQ(session.beeps(), 3 + 1);  // the redo keys on lines (not at the prompt), the overwrite question
  const auto lines = cr_lines(wf.read("A/FAMILY.GDC"));
  EXPECT_EQ(lines.back(),
            "0ND" + std::to_string(lines.size() - 1) + " <---Number of GEDCOM Records Preceding `ND' line");
}

TEST(GedcomDialogue, OverwriteQuestionListsWithPAndKeepsTheFileOnEsc) {
  WorkFolder wf;
  write_family(wf, fixture_family(), DbSettings{});
  wf.write("A/FAMILY.GDC", "OLD LINE\r");
  // After the three opening entries P asks for the listing, the blank is refused, S picks the
  // screen and Enter ends the listing; then Z is refused and Esc leaves.
  Session session(wf.path(), "{ENTER}A:{ENTER}{ENTER}P S{ENTER}Z{ESC}");
  std::string seen;
  session.console.set_on_present([&](const ScreenModel& sm) {
    for (int r = 1; r <= ScreenModel::kRows; ++r) seen += sm.row_text(r) + "\n";
  });
  run_dialogue(session, [](TestHost& host) { export_dialogue(host); });
  EXPECT_EQ(wf.read("A/FAMILY.GDC"), "OLD LINE\r");
  EXPECT_NE(seen.find("A GEDCOM file already exists. <Enter>=Overwrite, <Esc>=Exit, <P>=Print"), std::string::npos);
  EXPECT_NE(seen.find("OLD LINE"), std::string::npos);
  // The first beep for the question, one for the blank at the listing
  // question, one for Z.
  EXPECT_EQ(session.beeps(), 3);
}

TEST(GedcomDialogue, ImportAndPrintOfAMissingFile) {
  WorkFolder wf;
  write_family(wf, fixture_family(), DbSettings{});
  Session session(wf.path(),
                  "{ENTER}A:\\{ENTER}{ENTER}{ENTER}"
                  "A:{ENTER}{ENTER}{ENTER}");
  bool import_missing = false;
  run_dialogue(session, [&](TestHost& host) {
    import_dialogue(host);
    import_missing = host.not_found;
    // Cleared because the host sets the flag but does not reset it; otherwise the print check
    // would pass on the import's message.
    host.not_found = false;
    print_dialogue(host);
    EXPECT_TRUE(host.not_found);
    EXPECT_EQ(host.kinds, "34");
    EXPECT_EQ(host.gedcom_path, "A:FAMILY.GDC");
  });
  EXPECT_TRUE(import_missing);
  EXPECT_EQ(read_records<P>(wf, "FAMILY.PED").size(), 6u);
}

TEST(GedcomDialogue, ImportOfACutFileSaysSoAndDropsTheCutPerson) {
  WorkFolder wf;
  write_family(wf, fixture_family(), DbSettings{});
  // Ann's record is closed by the start of the next one, Bob's by nothing. Her 1CK0 does not match
  // the 18 characters before it, yet she is expected in the database.
  wf.write("A/FAMILY.GDC", "0@1@II\r1NMANN /LEE/\r1CK0\r0@2@II\r1NMBOB /CUT/\r");
  Session session(wf.path(), "{ENTER}A:{ENTER}{ENTER}{ENTER}S");
  run_dialogue(session, [&](TestHost& host) { import_dialogue(host); });
  EXPECT_TRUE(session.screen_has("***** A:FAMILY.GDC ends without its 0ND line: the file is not complete."))
      << session.screen_text();
  EXPECT_TRUE(session.screen_has("***** Its last person was cut off and is not imported."));
  const auto persons = read_records<P>(wf, "FAMILY.PED");
  ASSERT_EQ(persons.size(), 7u);
  EXPECT_EQ(persons[6].given_name, fit("ANN", 12));
}

TEST(GedcomDialogue, ImportReportsItsCountsToTheModule) {
  WorkFolder wf;
  write_family(wf, fixture_family(), DbSettings{});
  wf.write("A/FAMILY.GDC", "0@1@II\r1NMANN /LEE/\r0@2@II\r1CK0\r0ND4\r");
  Session session(wf.path(), "{ENTER}A:{ENTER}{ENTER}{ENTER}S");
  ImportCounts counts;
  bool finished = false;
  run_dialogue(session, [&](TestHost& host) {
    import_dialogue(host);
    counts = host.last_counts;
    finished = host.finished;
  });
  EXPECT_TRUE(finished);
  // Totals of the database, not of the import: 6 persons, 3 groups and 3 addresses were there, and
  // two of each are added.
  EXPECT_EQ(counts.persons, 8);
  EXPECT_EQ(counts.groups, 5);
  EXPECT_EQ(counts.addresses, 5);
  const auto persons = read_records<P>(wf, "FAMILY.PED");
  ASSERT_EQ(persons.size(), 8u);
  EXPECT_EQ(persons[6].given_name, fit("ANN", 12));
  EXPECT_EQ(persons[6].group_record, 4);
  // The links run both ways: person 7 points to group 4, the first after the fixture's three, and
  // group 4 names person 7 as owner.
  EXPECT_EQ(read_records<G>(wf, "FAMILY.GRP")[3].group_link(G::kOwnerLink), 7);
  EXPECT_EQ(wf.lines("FAMILY.DBI")[17], " 8");
}

}  // namespace
}  // namespace gnx::convert::test
