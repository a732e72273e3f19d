// Text files on disk: the record count with its screen and Esc, records read
// and written through file 1, the existence test, the edit-date stamp, the
// print directives, and the name and path rules of the text-file dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/text_files.h"
#include "framework/text_select.h"
#include "tests/harness/harness.h"

namespace gnx {
namespace {

using test::Session;
using test::WorkFolder;

TextRecord active(int16_t n, std::string_view first_line, int16_t following = 0) {
  TextRecord r = TextRecord::appended(n);
  r.edit_flags = "A788";
  r.set_line(1, first_line);
  r.following_record = following;
  return r;
}

// Records are joined without separators, so record n starts at byte (n - 1) * 501.
std::string file_of(const std::vector<TextRecord>& records) {
  std::string out;
  for (const TextRecord& r : records) out += r.to_bytes();
  return out;
}

// A working folder with NOTES.TXT and a session on it.
struct TextFileFixture : ::testing::Test {
  // Members are destroyed in reverse order, so the entry routine goes before the session it was
  // built on, and the folder goes last. Keep this order of declaration.
  WorkFolder wf;
  // Call this before count() or any use of s, since both pointers are null until then. The file is
  // written first so that it exists when the session opens it.
  void open(std::string_view bytes, std::string_view keys = "") {
    wf.write("NOTES.TXT", bytes);
    s = std::make_unique<Session>(wf.path(), keys);
    entry = std::make_unique<EntryRoutine>(*s->rt);
    text::open_text_file(*s->rt, "NOTES.TXT");
  }
  text::CountResult count(int previous = -1) { return text::count_text_records(*s->rt, *entry, "NOTES.TXT", previous); }
  std::unique_ptr<Session> s;
  std::unique_ptr<EntryRoutine> entry;
};

TEST_F(TextFileFixture, CountOfEmptyAndAppendedFiles) {
  open("");
  EXPECT_EQ(count().count, 0);
  // Each write goes to the number just past the end, which makes the file grow by one record.
  for (int16_t n = 1; n <= 3; ++n) text::write_text_record(*s->rt, n, TextRecord::appended(n));
  const text::CountResult c = count();
  EXPECT_EQ(c.count, 3);
  EXPECT_TRUE(c.completed);
  EXPECT_EQ(s->trimmed_row(1), "Verifying record count for NOTES.TXT");
  EXPECT_EQ(s->trimmed_row(3), " 1  2  3");
  const TextRecord r3 = text::read_text_record(*s->rt, 3);
  EXPECT_EQ(r3, TextRecord::appended(3));
  EXPECT_EQ(wf.read("NOTES.TXT").size(), 3u * 501);
  // Reading past the end gives an empty record and no error, but record 0 throws, since numbering
  // starts at 1.
  EXPECT_TRUE(text::read_text_record(*s->rt, 4).is_empty());
  EXPECT_THROW(text::read_text_record(*s->rt, 0), BasicError);
}

TEST_F(TextFileFixture, ZeroByteMidFileEndsTheCount) {
  std::string bytes = file_of({active(1, "one"), active(2, "two")});
  // The zeros stand where record 3 would be, so the count is 2 although two good records follow.
  bytes += std::string(501, '\0');
  bytes += file_of({active(4, "four"), active(5, "five")});
  open(bytes);
  EXPECT_EQ(count().count, 2);
  // Only the first byte decides: a record whose id is 0 but holds text still ends it.
  std::string b2 = file_of({active(1, "one"), active(2, "two"), active(3, "three")});
  // Byte 501 is the first byte of record 2, so only record 1 is counted. The file is rewritten
  // while the session has it open, and the next count must see the new bytes.
  b2[501] = '\0';
  wf.write("NOTES.TXT", b2);
  EXPECT_EQ(count().count, 1);
}

TEST_F(TextFileFixture, EscDuringTheCountKeepsThePreviousCount) {
  open(file_of({active(1, "a"), active(2, "b"), active(3, "c")}), "{POLL}{ESC}");
  // The 7 differs from the true count of 3 and from any partial count, so getting it back proves
  // that the previous value was returned.
  const text::CountResult c = count(7);
  EXPECT_FALSE(c.completed);
  EXPECT_EQ(c.count, 7);
  // Other keys typed during the count are dropped and the count goes on.
  s->console.add_keys("{POLL}X");
  EXPECT_EQ(count(7).count, 3);
}

TEST_F(TextFileFixture, LinksReadFromTheFile) {
  open(file_of({active(1, "one", 3), active(2, "two", -1), active(3, "three")}));
  struct Case {
    int at, next;
  };
  // Record 1 jumps to 3, record 2 with -1 stays at 2, and record 3 with 0 goes on to 4. That is
  // one past the last record: the function sees only the two numbers, not how many records there
  // are.
  for (const Case c : {Case{1, 3}, Case{2, 2}, Case{3, 4}}) {
    const TextRecord r = text::read_text_record(*s->rt, c.at);
    EXPECT_EQ(next_text_record(c.at, r.following_record), c.next) << c.at;
  }
}

TEST(TextFiles, ExistenceTestTellsPathErrorsFromMissingFiles) {
  WorkFolder wf;
  wf.write("B/FAMILY/NOTES.TXT", "");
  Session s(wf.path(), "");
  struct Case {
    const char* name;
    int error;  // 0: found
  };
  // Folder B in the work folder serves as drive B:, and names match in either case. A missing
  // file, a missing folder and a drive with no folder, such as E:, each give a different error.
  for (const Case c : {Case{"B:\\FAMILY\\NOTES.TXT", 0}, Case{"B:\\family\\notes.txt", 0},
                       Case{"B:\\FAMILY\\OTHER.TXT", kErrFileNotFound}, Case{"B:\\GONE\\NOTES.TXT", kErrPathNotFound},
                       Case{"B:NOTES.TXT", kErrFileNotFound}, Case{"NOTES.TXT", kErrFileNotFound},
                       Case{"E:NOTES.TXT", kErrDiskNotReady}}) {
    // Stays 0 when nothing is thrown, which is how the table marks a file that was found.
    int got = 0;
    try {
      text::test_text_file(*s.rt, c.name);
    } catch (const BasicError& e) {
      got = e.number;
    }
    EXPECT_EQ(got, c.error) << c.name;
  }
}

// The stamp is one character for the month and the last two digits of the year; the day is
// dropped. October to December use O, N and D, so 10-05-1988 gives O88 and the stamp stays three
// characters wide.
TEST(TextFiles, EditDateStamp) {
  struct Case {
    const char* today;
    const char* stamp;
  };
  for (const Case c : {Case{"07-23-1988", "788"}, Case{"10-05-1988", "O88"}, Case{"03-15-2001", "301"},
                       Case{"11-01-2026", "N26"}, Case{"12-23-2026", "D26"}})
    EXPECT_EQ(text::edit_date_stamp(c.today), c.stamp) << c.today;
}

TEST(TextFiles, WorkingLinesApplyTheDirectives) {
  const std::string blanks(60, ' ');
  struct Case {
    std::string stored;
    std::string printed;
    bool present, eject;
  };
  // A directive is replaced by as many spaces as it took, so the text after it keeps its column:
  // "[eject]" leaves seven, "e " leaves two. A skipped line prints blank yet counts as present,
  // unlike a line that was blank in the file. Plain "eject" is ordinary text, because no space
  // follows the e.
  const std::vector<Case> cases = {
      {fit("Plain text", 60), fit("Plain text", 60), true, false},
      {blanks, blanks, false, false},
      {std::string(kRulerLine), std::string(kRulerLine), true, false},
      {skip_directive_line(), blanks, true, false},
      {fit("s skipped text", 60), blanks, true, false},
      {eject_directive_line(), blanks, true, true},
      {fit("[eject]Then text", 60), fit("       Then text", 60), true, true},
      {fit("e new page", 60), fit("  new page", 60), true, true},
      {fit("eject", 60), fit("eject", 60), true, false},
  };
  for (const Case& c : cases) {
    TextRecord r = TextRecord::appended(1);
    for (int k = 1; k <= 8; ++k) r.set_line(k, blanks);
    r.set_line(4, c.stored);
    const text::WorkingLines w = text::working_lines(r);
    EXPECT_EQ(w.line[3], c.printed) << c.stored;
    EXPECT_EQ(w.present[3], c.present) << c.stored;
    EXPECT_EQ(w.present_count(), c.present ? 1 : 0) << c.stored;
    EXPECT_EQ(w.eject, c.eject) << c.stored;
  }
}

TEST(TextSelection, NameRule) {
  // One to eight characters are allowed, including the hyphen and underscore. Eight question marks
  // fit the length but are still refused.
  for (const char* ok : {"NOTES", "A", "ABCDEFGH", "FAM-1", "X_Y"})
    EXPECT_TRUE(text::TextSelection::acceptable_text_name(ok)) << ok;
  // A name is joined with ".TXT" and must not reach another folder or drive.
  for (const char* bad : {"", "????????", "ABCDEFGHI", "..", "..\\X", "A.B", "C:X", "A\\B", "A/B", "A B", "*"})
    EXPECT_FALSE(text::TextSelection::acceptable_text_name(bad)) << bad;
}

TEST(TextSelection, PathRule) {
  // A path must start and end with a backslash, and a single backslash is enough. Each folder name
  // between them has one to eight characters.
  for (const char* ok : {"\\", "\\DATA\\", "\\DATA\\TEXT\\", "\\A\\", "\\A-B_C\\"})
    EXPECT_TRUE(text::TextSelection::acceptable_text_path(ok)) << ok;
  // Dots are refused even inside a name, as in "\D.T\", and so are empty folder names, control
  // characters and bytes above ASCII.
  for (const char* bad : {"DATA\\",  "\\DATA",   "\\D.T\\",    "\\A B\\",       "\\\\",    "\\..\\",   "\\A:\\",
                          "\\A/B\\", "\\A+B\\",  "\\A,B\\",    "\\A;B\\",       "\\A=B\\", "\\A|B\\",  "\\A<B\\",
                          "\\A[B\\", "\\A\"B\\", "\\A\\\\B\\", "\\ABCDEFGHI\\", "\\A*\\",  "\\\x01\\", "\\\xe9\\"})
    EXPECT_FALSE(text::TextSelection::acceptable_text_path(bad)) << bad;
}

}  // namespace
}  // namespace gnx
