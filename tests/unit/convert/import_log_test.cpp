// The import log's line per person, put together without print_using: the
// same bytes as its picture gives.
#include <gtest/gtest.h>

#include "convert/gedcom_run.h"
#include "framework/numbers.h"
#include "tests/harness/harness.h"

namespace gnx::convert {
namespace {

TEST(ImportLog, PersonLineIsThePicturesLine) {
  struct Case {
    std::string id;
    int person, group, address;
  } cases[] = {
      {"1", 1, 1, 1},
      {"32767", 32767, 32767, 32767},
      {"", 0, 0, 0},
      {"12345678901234", 5, 0, 17},            // the identifier's 14 places filled
      {"123456789012345678", 99999, 10, 100},  // a longer one cut
      {"7", 100000, 1, 1},
      {"8", -1, 0, 0},  // past five places: print_using's own form
  };
  test::WorkFolder wf;
  test::Session s(wf.path(), "");
  s.rt->open_text_output("LOG.TXT", kImportLogFileNo);
  ImportLog log(*s.rt, false, "A.GDC", "B.PED/GRP/ADR");
  log.lines_on_page = 1;  // no heading
  for (const Case& c : cases) log.person(c.id, c.person, c.group, c.address);
  s.rt->close_file(kImportLogFileNo);
  const std::vector<std::string> lines = wf.lines("LOG.TXT");
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(lines[i], print_using("From_: (GEDCOM II REC_:\\            \\   To_: (PED #####  GRP #####  ADR #####)",
                                    {c.id, c.person, c.group, c.address}))
        << i;
  }
}

}  // namespace
}  // namespace gnx::convert
