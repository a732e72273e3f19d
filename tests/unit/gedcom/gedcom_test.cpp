// The standard GEDCOM library: character sets, lines, dates, the mapping to
// and from the database's records, and the round trip.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "dbfiles/info_file.h"
#include "framework/dates.h"
#include "gedcom/charset.h"
#include "gedcom/document.h"
#include "gedcom/export.h"
#include "gedcom/gedcom_dates.h"
#include "gedcom/import.h"

namespace gnx::gedcom {
namespace {

namespace fs = std::filesystem;
using P = PedigreeRecord;
using G = GroupRecord;
using A = AddressRecord;

// Holds what an import returns next to copies of the persons it handed over, in the order of
// delivery, so a test can look at them after the Document is gone.
struct Imported {
  ImportResult result;
  std::vector<ImportedPerson> persons;
};

// Runs a whole import in memory. The settings default to ImportSettings{}, with which the new
// records are numbered from 1.
Imported run_import(std::string bytes, const ImportSettings& s = {}) {
  Document doc(prepare_source(std::move(bytes)));
  Imported out;
  // The callback's return value says whether to go on. It is true here, so the import runs to its
  // end or to a record limit; the case of a user stopping it calls import_gedcom directly.
  out.result = import_gedcom(doc, s, [&](const ImportedPerson& p) {
    out.persons.push_back(p);
    return true;
  });
  return out;
}

// Takes off trailing blanks only, because the record fields come padded to a fixed width. A field
// filled with dots stays as it is, so tests for an empty part compare with the dots themselves.
std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// All text lines of a person's text records.
std::string text_of(const ImportedPerson& p) {
  // Lines are numbered 1 to 8 and blank ones are skipped. Each line kept ends in a newline, so a
  // search in the result finds a phrase only if it stands on one line of a record.
  std::string out;
  for (const auto& t : p.texts)
    for (int k = 1; k <= 8; ++k)
      if (!trimmed(t.line(k)).empty()) out += trimmed(t.line(k)) + "\n";
  return out;
}

std::string samples_dir() {
  // The variable wins over the search below and is returned without a look at whether the folder
  // is there.
  if (const char* env = std::getenv("GNX_GEDCOM_SAMPLES")) return env;
  // Tries one, two and three levels above the source folder and takes the first place that holds
  // royal92.ged. With none found the result is empty, which makes the samples test skip instead of
  // fail.
  for (const char* rel : {"/../shared/gedcom", "/../../shared/gedcom", "/../../../shared/gedcom"}) {
    const fs::path p = fs::path(GNX_SOURCE_DIR + std::string(rel));
    if (fs::exists(p / "royal92.ged")) return p.lexically_normal().string();
  }
  return "";
}

std::string read_file(const fs::path& p) {
  // Binary mode keeps line ends and bytes of 0x80 and above as they are in the file; the character
  // set and line end handling under test depends on them. A file that can't be opened gives an
  // empty string.
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// ------------------------------------------------------------ character sets
std::string one_name(std::string_view charset_line, std::string_view name_bytes) {
  // Builds the smallest file that gives one person. An empty charset_line leaves the CHAR line
  // out, so the importer has to find the character set from the bytes. The result is the given
  // name field, so name_bytes should be one word of at most 12 letters.
  std::string f = "0 HEAD\n";
  if (!charset_line.empty()) f += "1 CHAR " + std::string(charset_line) + "\n";
  f += "0 @I1@ INDI\n1 NAME " + std::string(name_bytes) + " /X/\n0 TRLR\n";
  auto r = run_import(f);
  return trimmed(r.persons.at(0).person.given_name);
}

// Turns UTF-8 into UTF-16 in two steps: bytes to code points, then each code point to two bytes.
// The input has to be well-formed, with at most three bytes a letter, since no surrogate pairs are
// made.
std::string utf16(std::string_view ascii_and_utf8, bool le, bool bom) {
  std::u32string u;
  for (std::size_t i = 0; i < ascii_and_utf8.size();) {
    const auto b = static_cast<unsigned char>(ascii_and_utf8[i]);
    if (b < 0x80) {
      u += b;
      ++i;
    } else if ((b & 0xE0) == 0xC0) {
      // The lead byte gives five bits and the next one six: C3 BC is (03 << 6) | 3C = FC, the
      // letter ü.
      u += static_cast<char32_t>(((b & 0x1F) << 6) | (ascii_and_utf8[i + 1] & 0x3F));
      i += 2;
    } else {
      u += static_cast<char32_t>(((b & 0x0F) << 12) | ((ascii_and_utf8[i + 1] & 0x3F) << 6) |
                                 (ascii_and_utf8[i + 2] & 0x3F));
      i += 3;
    }
  }
  std::string out;
  if (bom) out += le ? "\xFF\xFE" : "\xFE\xFF";
  for (char32_t c : u) {
    // The letter J (U+004A) becomes 4A 00 in little-endian and 00 4A in big-endian. The zero bytes
    // are why the result is built as a std::string and not as a C string.
    const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
    out += le ? lo : hi;
    out += le ? hi : lo;
  }
  return out;
}

TEST(GedcomCharset, EveryCharacterSetGivesCodePage437) {
  struct Case {
    const char* what;
    std::string charset;
    std::string bytes;
    std::string want;  // code page 437
  };
  // A \x escape takes in every hex digit after it, so a literal has to end before a letter a to f:
  // "Jos\xE2" "e" is the byte E2 and then an e, while \xE2e would be one number too large for a
  // char.
  const Case cases[] = {
      {"UTF-8", "UTF-8", "M\xC3\xBCller", "M\x81ller"},
      {"ANSEL mark before the letter", "ANSEL", "M\xE8uller", "M\x81ller"},
      {"ANSEL acute", "ANSEL",
       "Jos\xE2"
       "e",
       "Jos\x82"},
      {"ANSEL letters of its own", "ANSEL",
       "\xA1"
       "odz",
       "Lodz"},
      {"ANSI", "ANSI", "M\xFCller", "M\x81ller"},
      {"Windows-1252 quote", "WINDOWS-1252",
       "O\x92"
       "Brien",
       "O'Brien"},
      {"IBMPC", "IBMPC", "M\x81ller", "M\x81ller"},
      {"Windows-1250", "WINDOWS-1250",
       "\xA3\xF3"
       "d\x9F",
       "L\xA2"
       "dz"},
      {"ASCII", "ASCII", "Smith", "Smith"},
      {"no CHAR, valid UTF-8", "", "Ren\xC3\xA9", "Ren\x82"},
      {"no CHAR, not UTF-8", "", "Ren\xE9", "Ren\x82"},
  };
  // The last two cases have no CHAR line. The same é comes once as C3 A9 and once as E9, and both
  // must end as 0x82, so bytes that don't form UTF-8 have to be read as a single-byte set.
  for (const auto& c : cases) EXPECT_EQ(one_name(c.charset, c.bytes), c.want) << c.what;
}

TEST(GedcomCharset, Utf16AndByteOrderMarks) {
  const std::string text = "0 HEAD\n1 CHAR UNICODE\n0 @I1@ INDI\n1 NAME J\xC3\xBCrgen /X/\n0 TRLR\n";
  for (bool le : {true, false})
    for (bool bom : {true, false}) {
      // Without a mark the byte order must show in the text itself: the opening 0 is 30 00 in
      // little-endian and 00 30 in big-endian.
      auto r = run_import(utf16(text, le, bom));
      ASSERT_EQ(r.persons.size(), 1u) << le << bom;
      EXPECT_EQ(trimmed(r.persons[0].person.given_name), "J\x81rgen") << le << bom;
    }
  // A byte-order mark wins over the header.
  auto r = run_import(
      "\xEF\xBB\xBF"
      "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME J\xC3\xBCrgen /X/\n0 TRLR\n");
  // Read as the ANSEL the header names, C3 and BC would be two separate characters. The single
  // 0x81 shows that they were taken together as UTF-8.
  EXPECT_EQ(trimmed(r.persons.at(0).person.given_name), "J\x81rgen");
}

TEST(GedcomCharset, TransliteratedNeverDropped) {
  struct Case {
    const char* utf8;
    const char* want;
  };
  const Case cases[] = {
      {"\xC5\x81"
       "ukasz",
       "Lukasz"},  // Ł
      {"\xC5\x92"
       "dipe",
       "OEdipe"},                             // Œ
      {"Erd\xC5\x91s", "Erd\x94s"},           // ő as ö
      {"\xC5\xB0r", "\x9Ar"},                 // Ű as Ü
      {"\xC5\x9Aliwa", "Sliwa"},              // Ś
      {"Jose\xCC\x81", "Jos\x82"},            // e + combining acute: é
      {"Dvo\xC5\x99\xC3\xA1k", "Dvor\xA0k"},  // ř, á
      {"\xE1\xBA\xA0nh", "?nh"},              // a letter with no form at all is marked, not dropped
  };
  for (const auto& c : cases) {
    // Set to false anew for each case, so a true can't be left over from the case before.
    bool changed = false;
    EXPECT_EQ(to_cp437(c.utf8, Charset::utf8, &changed), c.want) << c.utf8;
    // Every case must report a change except the one with the combining acute (CC 81): e and its
    // mark join to é, which code page 437 has, so either answer is accepted there.
    EXPECT_TRUE(changed || std::string(c.utf8).find("\xCC\x81") != std::string::npos) << c.utf8;
  }
  // The log names what was changed.
  auto r = run_import("0 HEAD\n0 @I1@ INDI\n1 NAME \xC5\x81ukasz /Nowak/\n0 TRLR\n");
  // Asserted because the next line reads changes[0]. The NAME is the third line of this small
  // file, which is the number the log entry has to give.
  ASSERT_FALSE(r.result.changes.empty());
  EXPECT_NE(r.result.changes[0].find("line 3: transliterated"), std::string::npos) << r.result.changes[0];
}

TEST(GedcomCharset, ExportWritesUtf8ForEveryLetter) {
  EXPECT_EQ(cp437_text_to_utf8("M\x81ller Jos\x82"), "M\xC3\xBCller Jos\xC3\xA9");
  // The control character 07 must come out as a blank. The literal is split because \x07b would be
  // the single byte 7B, and the length of 3 covers a, 07 and b.
  EXPECT_EQ(cp437_text_to_utf8(std::string("a\x07"
                                           "b",
                                           3)),
            "a b");
}

// ------------------------------------------------------------ lines
TEST(GedcomLines, LineEndsBlanksContinuationsAndEscapes) {
  for (const char* eol : {"\r", "\n", "\r\n"}) {
    std::string f;
    for (const char* l : {"0 HEAD", "0 @I1@ INDI", "  1 NAME John /Smith/", "1 NOTE first @@home", "2 CONC  part",
                          "2 CONT second", "0 TRLR"})
      f += std::string(l) + eol;
    Document doc(prepare_source(f));
    ASSERT_TRUE(doc.is_gedcom());
    // The three records are the lines of level 0: HEAD, INDI and TRLR. They are counted from 0, so
    // record 1 is the person.
    ASSERT_EQ(doc.records().size(), 3u);
    const Node n = doc.record(1, nullptr);
    EXPECT_EQ(n.xref, "I1");
    // Only NAME and NOTE are left as children, because the CONC and CONT lines are merged into the
    // value of the NOTE above them.
    ASSERT_EQ(n.children.size(), 2u);
    EXPECT_EQ(n.children[0].value, "John /Smith/");
    // The first blank after CONC separates tag and value and the second belongs to the value,
    // which gives "home part". CONT starts a new line, and the doubled @ is one @ again.
    EXPECT_EQ(n.children[1].value, "first @home part\nsecond");
    EXPECT_EQ(n.children[1].line_no, 4);
  }
}

TEST(GedcomLines, DamagedLinesAreSkippedAndLogged) {
  std::string f = "0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Lee/\nthis is no line\n3 DATE too deep\n1 SEX F\n";
  // A level of 99 is a level; 100 is not.
  f += "2 _X a\n3 _Y b\n";
  f += "0 TRLR\n";
  auto r = run_import(f);
  ASSERT_EQ(r.persons.size(), 1u);
  EXPECT_EQ(r.persons[0].person.sex, "F");
  ASSERT_GE(r.result.changes.size(), 2u);
  EXPECT_NE(r.result.changes[0].find("line 4:"), std::string::npos);
  EXPECT_NE(r.result.changes[1].find("line 5:"), std::string::npos);
  RawLine l;
  EXPECT_TRUE(parse_line("99 TAG x", l));
  EXPECT_EQ(l.level, 99);
  EXPECT_FALSE(parse_line("100 TAG x", l));
  // Refused because the cross-reference has no closing @. The next one has a level but no tag.
  EXPECT_FALSE(parse_line("1 @I1 INDI", l));
  EXPECT_FALSE(parse_line("1", l));
}

TEST(GedcomLines, FileWithoutHeadIsRefused) {
  // In turn: nothing at all, text before the header, HEAD at level 1, HEAD with a cross-reference,
  // and no blank after the level. refusal gives a non-empty text for each and an empty one for a
  // file that can be read.
  for (const char* f : {"", "hello\n0 HEAD\n", "1 HEAD\n", "0 @H@ HEAD\n", "0HEAD\n"}) {
    Document doc(prepare_source(f));
    EXPECT_FALSE(refusal(doc).empty()) << f;
  }
  // A byte-order mark and blanks before the first level are no reason to refuse a file.
  Document ok(prepare_source("\xEF\xBB\xBF  0 HEAD\r\n0 TRLR\r\n"));
  EXPECT_TRUE(refusal(ok).empty());
}

// ------------------------------------------------------------ dates
TEST(GedcomDates, FormsIntoTheDatabaseFormat) {
  struct Case {
    const char* value;
    const char* format;
    const char* style;
    const char* field;
    // False when the field can't hold all that the value says: a word such as ABT, a second date,
    // another calendar or a phrase. An empty value is exact, as nothing is lost.
    bool exact;
  };
  // The style says how missing parts are shown: for 1850 in format 1, L gives MM-DD-1850, D gives
  // dots and B blanks. Of a range or a double year the first is taken, so BET 1840 AND 1850 gives
  // 1840. A Julian date is not converted; its field stays unfilled. Formats 3 and 4 are padded to
  // ten characters.
  const Case cases[] = {
      {"12 MAR 1850", "1", "L", "03-12-1850", true},
      {"12 mar 1850", "2", "L", "12/03/1850", true},
      {"  12   Mar   1850 ", "3", "L", "12MAR1850 ", true},
      {"MAR 1850", "4", "L", "185003DD  ", true},
      {"1850", "1", "D", "..-..-1850", true},
      {"1850", "1", "B", "  -  -1850", true},
      {"5 JAN 1850", "1", "L", "01-05-1850", true},
      {"ABT 1850", "1", "L", "MM-DD-1850", false},
      {"BEF 3 JUN 1901", "1", "L", "06-03-1901", false},
      {"BET 1840 AND 1850", "1", "L", "MM-DD-1840", false},
      {"FROM 1 JAN 1900 TO 1910", "1", "L", "01-01-1900", false},
      {"12 FEB 1741/42", "1", "L", "02-12-1741", false},
      {"1815/1816", "1", "L", "MM-DD-1815", false},
      {"INT 1850 (about then)", "1", "L", "MM-DD-1850", false},
      {"@#DJULIAN@ 12 MAR 1650", "1", "L", "MM-DD-YYYY", false},
      {"JULIAN 12 MAR 1650", "1", "L", "MM-DD-YYYY", false},
      {"@#DGREGORIAN@ 12 MAR 1850", "1", "L", "03-12-1850", true},
      {"(in the spring)", "1", "D", "..........", false},
      {"sometime", "4", "B", "          ", false},
      {"", "1", "L", "MM-DD-YYYY", true},
  };
  for (const auto& c : cases) {
    const GedcomDate d = parse_gedcom_date(c.value);
    EXPECT_EQ(to_field_date(d, c.format, c.style), c.field) << c.value;
    EXPECT_EQ(d.exact, c.exact) << c.value;
  }
}

TEST(GedcomDates, FieldsIntoGedcomDates) {
  struct Case {
    const char* field;
    const char* format;
    const char* date;
    // Takes the field's text when it is no date in the given format; the date is then empty, so a
    // field gives one or the other and what was typed is not lost.
    const char* phrase;
  };
  // GEDCOM has no form for a day without its month, so MM-12-1850 gives the year alone, while a
  // month without a day is kept.
  const Case cases[] = {
      {"03-12-1850", "1", "12 MAR 1850", ""},
      {"12/03/1850", "2", "12 MAR 1850", ""},
      {"12MAR1850 ", "3", "12 MAR 1850", ""},
      {"18500312  ", "4", "12 MAR 1850", ""},
      {"03-DD-1850", "1", "MAR 1850", ""},
      {"..-..-1850", "1", "1850", ""},
      {"MM-12-1850", "1", "1850", ""},
      {"MM-DD-YYYY", "1", "", ""},
      {"..........", "2", "", ""},
      {"          ", "3", "", ""},
      {"DDMMMYYYY ", "3", "", ""},
      {"abt 1850  ", "1", "", "abt 1850"},
  };
  for (const auto& c : cases) {
    std::string phrase;
    // The style is L for every case though some fields are filled with dots or blanks: fill of
    // each kind must be recognised whatever style is set.
    EXPECT_EQ(from_field_date(c.field, c.format, "L", &phrase), c.date) << c.field;
    EXPECT_EQ(phrase, c.phrase) << c.field;
  }
}

// ------------------------------------------------------------ mapping in
const char* const kFamily = R"(0 HEAD
1 GEDC
2 VERS 5.5.1
1 CHAR UTF-8
0 @F1@ FAM
1 HUSB @I1@
1 WIFE @I2@
1 CHIL @I3@
1 CHIL @I9@
1 MARR
2 DATE 4 JUN 1875
2 PLAC Salem, Essex, Massachusetts, USA
1 SLGS
2 DATE 5 JUN 1875
2 TEMP SLAKE
0 @I1@ INDI
1 NAME John Henry Edward /Bartholomew-Smithson/
1 SEX m
1 REFN FAM001
1 BIRT
2 DATE 12 MAR 1850
2 PLAC London,, England
1 CHR
2 DATE ABT 1850
2 PLAC St Paul
1 DEAT
2 DATE 1920
1 BURI
2 PLAC Highgate
1 OCCU Carpenter
2 DATE 1880
1 RESI
2 ADDR 12 Elm Street
3 ADR1 12 Elm Street
3 CITY Springfield
3 STAE IL
3 POST 62701
3 CTRY USA
2 PHON 555-1234
1 BAPL
2 DATE 1 JAN 1860
2 TEMP LOGAN
1 FAMS @F1@
1 FAMS @F2@
1 NOTE A note
2 CONT on two lines
0 @I2@ INDI
1 NAME Mary /Jones/
1 SEX F
1 FAMS @F1@
0 @I3@ INDI
1 NAME Tom /Smith/
1 FAMC @F1@
0 INDI
1 NAME Nobody /Pointed/
0 @F2@ FAM
1 HUSB @I1@
1 WIFE @I4@
1 CHIL @I5@
0 @I4@ INDI
1 NAME Ann /Other/
1 SEX F
1 FAMS @F2@
0 @I5@ INDI
1 NAME Kid /Other/
1 FAMC @F2@
0 TRLR
)";

// The four counts differ so that a number taken from the wrong file shows at once: the first new
// person is 11, the first group 21, the first address 6 and the first text 4.
ImportSettings lds_settings() {
  ImportSettings s;
  s.lds = true;
  s.optional_dates = true;
  s.person_count = 10;
  s.group_count = 20;
  s.address_count = 5;
  s.text_count = 3;
  s.today = "07-23-2026";
  return s;
}

TEST(GedcomImport, PersonsGroupsAndAddresses) {
  auto r = run_import(kFamily, lds_settings());
  // Persons are numbered in file order, not by their labels: I1, I2 and I3 are 11 to 13, the INDI
  // without a label is 14, so I4 is 15 and I5 is 16. The first family stands before its members,
  // so its pointers have to be resolved ahead of them.
  ASSERT_EQ(r.persons.size(), 6u);
  EXPECT_EQ(r.result.counts.persons, 6);
  EXPECT_EQ(r.result.counts.groups, 6);
  EXPECT_EQ(r.result.counts.addresses, 1);
  const P& john = r.persons[0].person;
  EXPECT_EQ(john.record_number, 11);
  EXPECT_EQ(john.edit_flags, "I...");
  EXPECT_EQ(john.sex, "M");
  EXPECT_EQ(john.given_name, "John        ");
  EXPECT_EQ(john.middle_name, "Henry Edwa");  // cut, logged, kept in the text
  EXPECT_EQ(john.surname, "Bartholomew-Sm");
  EXPECT_EQ(john.log_id, "FAM001        ");
  EXPECT_EQ(john.birth_date, "03-12-1850");
  EXPECT_EQ(trimmed(john.birth_place_1), "London");
  EXPECT_EQ(john.birth_place_2, "..........");  // an empty part keeps its place
  EXPECT_EQ(trimmed(john.birth_place_3), "England");
  EXPECT_EQ(john.death_date, "MM-DD-1920");
  // The marriage date comes from the first family, @F1@. The second family, @F2@, adds only the
  // second spouse link here.
  EXPECT_EQ(john.date_md, "06-04-1875");
  EXPECT_EQ(john.father, 0);
  EXPECT_EQ(john.spouse_1, 12);
  EXPECT_EQ(john.spouse_2, 15);
  EXPECT_EQ(john.spouse_3, 0);
  EXPECT_EQ(john.group_record, 21);
  EXPECT_EQ(john.address_record, 6);
  EXPECT_EQ(john.extra_date_1, "MM-DD-YYYY");
  EXPECT_EQ(john.filler, "filler");
  const G& g = *r.persons[0].group;
  EXPECT_EQ(g.record_number, 21);
  // This field holds the christening date. ABT has no place in it, so the year alone is stored and
  // the full value goes to the text.
  EXPECT_EQ(g.date_cd, "MM-DD-1850");
  EXPECT_EQ(trimmed(g.place_cp_1), "St Paul");
  EXPECT_EQ(g.place_cp_2, "..........");
  EXPECT_EQ(trimmed(g.place_up_1), "Highgate");
  // The burial has a place but no date, so the place field is filled while its date keeps the
  // fill.
  EXPECT_EQ(g.date_ud, "MM-DD-YYYY");
  EXPECT_EQ(trimmed(g.place_mp_1), "Salem");
  EXPECT_EQ(trimmed(g.place_mp_2), "Essex");
  EXPECT_EQ(trimmed(g.place_mp_3), "Massachusetts,");  // "Massachusetts, USA" cut to 14
  EXPECT_EQ(g.date_ld, "01-01-1860");
  EXPECT_EQ(g.date_sd, "06-05-1875");
  EXPECT_EQ(trimmed(g.text_st), "SLAKE");
  // Link 1 is the partner, link 4 the person the group record belongs to and link 5 the address
  // record.
  EXPECT_EQ(g.group_link(1), 12);
  EXPECT_EQ(g.group_link(4), 11);
  EXPECT_EQ(g.group_link(5), 6);
  // A group record holds the children of one family. @I5@ of the second family is therefore not in
  // John's list; the text names that child instead.
  EXPECT_EQ(g.child(1), 13);
  EXPECT_EQ(g.child(2), 0);  // @I9@ does not exist: skipped, logged
  const A& a = *r.persons[0].address;
  EXPECT_EQ(a.record_number, 6);
  // The first address line is built from the whole name, not from the cut name fields, and ends
  // after 30 characters.
  EXPECT_EQ(trimmed(a.address_line_1), "John Henry Edward Bartholomew-");
  EXPECT_EQ(trimmed(a.address_line_2), "12 Elm Street");
  EXPECT_EQ(trimmed(a.address_line_3), "Springfield, IL 62701");
  EXPECT_EQ(trimmed(a.address_line_4), "USA");
  EXPECT_EQ(trimmed(a.phone), "555-1234");
  EXPECT_EQ(a.print_flag, "Y");
  EXPECT_EQ(a.person_record, 11);
  EXPECT_EQ(a.group_record, 21);
  // The wife: partner, marriage, the same children.
  const P& mary = r.persons[1].person;
  EXPECT_EQ(mary.sex, "F");
  EXPECT_EQ(mary.spouse_1, 11);
  EXPECT_EQ(mary.date_md, "06-04-1875");
  // The address stands under John's INDI, so only he gets the link; it is not passed on to his
  // wife.
  EXPECT_EQ(mary.address_record, 0);
  EXPECT_FALSE(r.persons[1].address.has_value());
  EXPECT_EQ(r.persons[1].group->child(1), 13);
  EXPECT_EQ(r.persons[1].group->group_link(1), 11);
  // The child.
  EXPECT_EQ(r.persons[2].person.father, 11);
  EXPECT_EQ(r.persons[2].person.mother, 12);
  EXPECT_EQ(r.persons[2].person.sex, "M");  // the default sex
  // An INDI without a cross-reference is still a person.
  EXPECT_EQ(trimmed(r.persons[3].person.given_name), "Nobody");
  // Kid is the child of the second family, so the mother is 15 and not John's first wife, 12.
  EXPECT_EQ(r.persons[5].person.father, 11);
  EXPECT_EQ(r.persons[5].person.mother, 15);
}

TEST(GedcomImport, WhatTheFieldsCannotHoldGoesToTheText) {
  auto r = run_import(kFamily, lds_settings());
  const auto& john = r.persons[0];
  ASSERT_FALSE(john.texts.empty());
  const TextRecord& t = john.texts[0];
  EXPECT_EQ(t.record_id, 'T');
  // The text file already counts 3 records, so the first new one is 4. The person is found through
  // pedigree_ref, which is John's own number 11.
  EXPECT_EQ(t.record_number, 4);
  EXPECT_EQ(t.edit_flags, "A726");
  EXPECT_EQ(t.paragraph_number, 11);
  EXPECT_EQ(t.pedigree_ref, 11);
  EXPECT_EQ(t.previous_record, 0);
  EXPECT_EQ(t.following_record, 0);
  EXPECT_EQ(t.filler, "filler");
  const std::string text = text_of(john);
  // Each phrase stands for one reason to use the text: a name or place that was cut, an inexact
  // date, an event without a field, a temple name that has none, and a second family with its
  // record numbers.
  for (const char* want :
       {"Name: John Henry Edward Bartholomew-Smithson", "Christening", "Date: ABT 1850", "Occupation: Carpenter",
        "Date: 1880", "LDS baptism", "Temple: LOGAN", "A note", "on two lines",
        "Family with Ann Other (record 15):", "Child: Kid Other (record 16)", "Massachusetts, USA"})
    EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
  EXPECT_EQ(text.find("Highgate"), std::string::npos) << "a burial stored whole needs no text";
  // Numbered on from the text file's count, without gaps.
  int next = 4;
  // One counter runs through the texts of all persons in turn, since they go into one file. At the
  // end next - 4 is the number of records seen and must be the count reported.
  for (const auto& p : r.persons)
    for (const auto& tr : p.texts) EXPECT_EQ(tr.record_number, next++);
  EXPECT_EQ(r.result.counts.texts, next - 4);
  // The log: every cut and the missing pointer, with line numbers.
  std::string log;
  for (const auto& l : r.result.changes) log += l + "\n";
  EXPECT_NE(log.find("middle name cut to 10"), std::string::npos) << log;
  EXPECT_NE(log.find("@I9@"), std::string::npos) << log;
}

TEST(GedcomImport, SmallerMappingRules) {
  // Covers the fallbacks: SURN when NAME has no slashes, BAPM for a missing CHR, CREM for a
  // missing BURI, and address lines taken as they stand when ADDR has no parts. Of the two FAMC
  // lines the second must win through its PEDI birth.
  const std::string f = R"(0 HEAD
0 @I1@ INDI
1 NAME John
2 SURN Smith
1 SEX U
1 BAPM
2 DATE 2 FEB 1900
1 CREM
2 PLAC Woking
1 FAMC @F9@
1 FAMC @F2@
2 PEDI birth
1 ADDR 1 High Street
2 CONT Woking, Surrey GU21
2 CONT England
1 PHON 01483 123
0 @I2@ INDI
1 NAME Ann /Smith/
1 SEX F
1 FAMS @F2@
1 FAMS @VOID@
0 @F9@ FAM
1 WIFE @I3@
0 @F2@ FAM
1 WIFE @I2@
1 CHIL @I1@
0 TRLR
)";
  // With default settings the numbers start at 1, so John is 1 and Ann is 2, the values that the
  // mother and child links below are compared with.
  auto r = run_import(f);
  ASSERT_EQ(r.persons.size(), 2u);
  const auto& john = r.persons[0];
  EXPECT_EQ(trimmed(john.person.given_name), "John");
  EXPECT_EQ(trimmed(john.person.surname), "Smith");
  EXPECT_EQ(john.person.sex, "M");  // SEX U: the default sex, nothing in the text
  EXPECT_EQ(john.group->date_cd, "02-02-1900");
  EXPECT_EQ(trimmed(john.group->place_up_1), "Woking");
  EXPECT_EQ(john.person.mother, 2);  // the FAMC with PEDI birth
  EXPECT_EQ(john.person.father, 0);
  EXPECT_EQ(trimmed(john.address->address_line_2), "1 High Street");
  EXPECT_EQ(trimmed(john.address->address_line_3), "Woking, Surrey GU21");
  EXPECT_EQ(trimmed(john.address->address_line_4), "England");
  EXPECT_EQ(trimmed(john.address->phone), "01483 123");
  const std::string text = text_of(john);
  EXPECT_EQ(text.find("Sex"), std::string::npos) << text;
  EXPECT_NE(text.find("Parents: "), std::string::npos) << text;  // the other FAMC
  EXPECT_EQ(r.persons[1].group->child(1), 1);
  // @VOID@ is the standard's pointer to nothing, so it must not be logged as a missing record the
  // way @I9@ is.
  for (const auto& l : r.result.changes) EXPECT_EQ(l.find("VOID"), std::string::npos) << l;
}

// A family without partner and child belongs to no person: skipped, and the
// log names it and what it held.
TEST(GedcomImport, FamilyOfNoOneIsLogged) {
  auto r = run_import("0 HEAD\n0 @F7@ FAM\n1 MARR\n2 DATE 1900\n1 NOTE Who?\n1 HUSB @VOID@\n0 @I1@ INDI\n1 NAME A /B/\n"
                      "1 FAMS @F8@\n0 @F8@ FAM\n1 HUSB @I1@\n0 TRLR\n");
  ASSERT_EQ(r.persons.size(), 1u);
  // Exactly one entry: the HUSB @VOID@ of @F7@ doesn't count as a partner, while @F8@ has a real
  // one and must pass without a word.
  ASSERT_EQ(r.result.changes.size(), 1u);
  EXPECT_EQ(r.result.changes[0], "line 2: family @F7@ names no partner and no child: skipped (it held: Marriage, Note)");
}

TEST(GedcomImport, FileOptionsAndLdsOff) {
  ImportSettings s;
  // Option 4 writes neither groups nor addresses, 3 addresses without groups and 2 groups without
  // addresses. A link to a file that is not written has to be 0, or it would point to a record
  // that doesn't exist.
  s.file_option = 4;
  auto r = run_import(kFamily, s);
  ASSERT_EQ(r.persons.size(), 6u);
  EXPECT_FALSE(r.persons[0].group);
  EXPECT_FALSE(r.persons[0].address);
  EXPECT_EQ(r.persons[0].person.group_record, 0);
  EXPECT_EQ(r.persons[0].person.address_record, 0);
  // The marriage date is a field of the pedigree record, so it is kept even when no group records
  // are written.
  EXPECT_EQ(r.persons[0].person.date_md, "06-04-1875");
  s.file_option = 3;
  r = run_import(kFamily, s);
  EXPECT_TRUE(r.persons[0].address);
  EXPECT_EQ(r.persons[0].address->group_record, 0);
  s.file_option = 2;
  s.fill = ' ';
  s.date_fill_style = "D";
  r = run_import(kFamily, s);
  EXPECT_FALSE(r.persons[0].address);
  EXPECT_EQ(r.persons[0].group->date_ld, "..........");  // LDS off: no BAPL date
  // Mary has no middle name, so the field is all fill. It is blank here although the dates above
  // use dots: the fill and the date style are two separate settings.
  EXPECT_EQ(r.persons[1].person.middle_name, std::string(10, ' '));
  EXPECT_NE(text_of(r.persons[0]).find("Temple: LOGAN"), std::string::npos);
}

TEST(GedcomImport, StopsBeforeRecord32767IsPassed) {
  ImportSettings s;
  // Record links are 16-bit numbers and 32767 is the largest. With 32766 in use there is one
  // number left, so John is written and the other five are left out.
  s.person_count = 32766;
  auto r = run_import(kFamily, s);
  EXPECT_EQ(r.persons.size(), 1u);
  EXPECT_TRUE(r.result.stopped_at_limit);
  EXPECT_EQ(r.result.left_out, 5);
  EXPECT_EQ(r.persons[0].person.record_number, 32767);
  EXPECT_EQ(r.persons[0].person.spouse_1, 0);  // the partner was left out
  EXPECT_NE(r.result.changes.back().find("5 persons left out"), std::string::npos);
  // The group file reaches the limit first.
  s.person_count = 0;
  // Two group numbers are left, 32766 and 32767. The third person would need one more, so that
  // person is not written at all and the import ends with two.
  s.group_count = 32765;
  r = run_import(kFamily, s);
  EXPECT_EQ(r.persons.size(), 2u);
  // The address file reaches it with the first person that has an address.
  s.group_count = 0;
  // No address number is left. John is the first person and has an address, so nobody is written:
  // a person is taken with all their records or not at all.
  s.address_count = 32767;
  r = run_import(kFamily, s);
  EXPECT_EQ(r.persons.size(), 0u);
  EXPECT_TRUE(r.result.stopped_at_limit);
  // Replacing 0 characters inserts text. A person without an address now stands before John, and
  // the import gets that far before it stops.
  r = run_import(
      std::string(kFamily).replace(std::string(kFamily).find("0 @I1@ INDI"), 0, "0 @I0@ INDI\n1 NAME A /B/\n"), s);
  EXPECT_EQ(r.persons.size(), 1u);  // the person without an address is written
  // Esc after the second person.
  Document doc(prepare_source(kFamily));
  int n = 0;
  // Gives true for the first person and false for the second. The second has been handed over by
  // then, so it counts as written: 2 persons, and 4 of the 6 left out.
  const auto res = import_gedcom(doc, ImportSettings{}, [&](const ImportedPerson&) { return ++n < 2; });
  EXPECT_TRUE(res.stopped_by_user);
  EXPECT_EQ(res.counts.persons, 2);
  EXPECT_EQ(res.left_out, 4);
}

TEST(GedcomImport, TextRecordsStopAt32767AndTheRestIsLogged) {
  ImportSettings s = lds_settings();
  // A full text file, unlike the other three, doesn't stop the import: all six persons still
  // arrive, and what would have gone to the text must be in the log.
  s.text_count = 32767;
  auto r = run_import(kFamily, s);
  EXPECT_EQ(r.result.counts.texts, 0);
  EXPECT_EQ(r.persons.size(), 6u);
  bool logged = false;
  for (const auto& l : r.result.changes)
    if (l.find("no text record left") != std::string::npos && l.find("Carpenter") != std::string::npos) logged = true;
  EXPECT_TRUE(logged);
}

// ------------------------------------------------------------ export and round trip
class VectorSource : public ExportSource {
 public:
  // Record n is the element n - 1, so persons, groups and addresses must be stored in the order of
  // their numbers without gaps. Texts are found by their person link instead.
  std::vector<P> persons;
  std::vector<G> groups;
  std::vector<A> addresses;
  std::vector<TextRecord> texts;
  int person_count() override { return static_cast<int>(persons.size()); }
  int group_count() override { return static_cast<int>(groups.size()); }
  int address_count() override { return static_cast<int>(addresses.size()); }
  // A link of 0 would become a huge index, for which at() throws std::out_of_range. An exporter
  // that follows a link without testing it therefore fails here at once.
  P person(int n) override { return persons.at(static_cast<std::size_t>(n - 1)); }
  G group(int n) override { return groups.at(static_cast<std::size_t>(n - 1)); }
  A address(int n) override { return addresses.at(static_cast<std::size_t>(n - 1)); }
  std::vector<TextRecord> texts_of(int p) override {
    std::vector<TextRecord> out;
    for (const auto& t : texts)
      if (t.pedigree_ref == p) out.push_back(t);
    return out;
  }
};

std::string export_text(VectorSource& src, const ExportSettings& s, ExportCounts* counts = nullptr,
                        std::vector<int> selected = {}) {
  // An empty list stands for every person, so an export of nobody can't be asked for through this
  // helper.
  if (selected.empty())
    for (int n = 1; n <= src.person_count(); ++n) selected.push_back(n);
  std::string out;
  const auto res = export_gedcom(src, selected, s, [&](std::string_view b) { out += b; });
  if (counts) *counts = res.counts;
  return out;
}

// A database made by importing the fixture (record numbers from 1).
VectorSource database_from(const std::string& gedcom, const ImportSettings& s) {
  VectorSource db;
  auto r = run_import(gedcom, s);
  for (const auto& p : r.persons) {
    // The numbers match the positions only if the settings start all counts at 0. The texts of the
    // import are not taken over; a test that needs notes adds its own.
    db.persons.push_back(p.person);
    if (p.group) db.groups.push_back(*p.group);
    if (p.address) db.addresses.push_back(*p.address);
  }
  return db;
}

TEST(GedcomExport, HeaderRecordsAndLines) {
  ImportSettings is = lds_settings();
  // lds_settings would number the persons from 11, but VectorSource looks for record 1 in its
  // first element.
  is.person_count = is.group_count = is.address_count = is.text_count = 0;
  VectorSource db = database_from(kFamily, is);
  TextRecord t = TextRecord::appended(1);
  t.set_line(1, "He was a carpenter in Springfield.");
  t.set_line(2, "\x82t\x82 1880");
  t.pedigree_ref = 1;
  db.texts.push_back(t);
  ExportSettings s;
  s.lds = true;
  s.optional_dates = true;
  s.today = "12-23-2026";
  s.database_name = "FAMILY";
  ExportCounts c;
  const std::string f = export_text(db, s, &c);
  // rfind from position 0 can match only at the very start, so this checks how the file begins
  // without searching all of it.
  EXPECT_EQ(f.rfind("0 HEAD\r\n1 SOUR GNX\r\n", 0), 0u);
  for (const char* want : {"1 GEDC\r\n2 VERS 5.5.1\r\n2 FORM LINEAGE-LINKED\r\n1 CHAR UTF-8\r\n", "0 @U1@ SUBM\r\n",
                           "0 @I1@ INDI\r\n1 NAME John Henry Edwa /Bartholomew-Sm/\r\n", "1 SEX M\r\n",
                           "1 BIRT\r\n2 DATE 12 MAR 1850\r\n2 PLAC London,, England\r\n", "1 DEAT\r\n2 DATE 1920\r\n",
                           "1 CHR\r\n2 DATE 1850\r\n2 PLAC St Paul\r\n", "1 BURI\r\n2 PLAC Highgate\r\n",
                           "1 RESI\r\n2 ADDR 12 Elm Street\r\n3 ADR1 12 Elm Street\r\n"
                           "3 CITY Springfield\r\n3 STAE IL\r\n3 POST 62701\r\n3 CTRY USA\r\n2 PHON 555-1234\r\n",
                           "1 BAPL\r\n2 DATE 1 JAN 1860\r\n", "1 REFN FAM001\r\n",
                           "1 NOTE He was a carpenter in Springfield.\r\n2 CONT \xC3\xA9t\xC3\xA9 1880\r\n",
                           "0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 WIFE @I2@\r\n1 CHIL @I3@\r\n1 MARR\r\n2 DATE 4 JUN 1875\r\n"
                           "2 PLAC Salem, Essex, Massachusetts,\r\n1 SLGS\r\n2 DATE 5 JUN 1875\r\n2 TEMP SLAKE\r\n",
                           "0 TRLR\r\n"})
    EXPECT_NE(f.find(want), std::string::npos) << want << f;
  // These are the pieces of unfilled dates and dot-filled fields, and the mark for a letter that
  // can't be shown. A single dot is allowed, as the note ends with one.
  for (const char* never : {"MM-DD", "..", "DD ", "YYYY", "?"}) EXPECT_EQ(f.find(never), std::string::npos) << never;
  EXPECT_EQ(c.persons, 6);
  // Each couple gives one FAM record, although both partners have a group record and spouse links
  // that name it.
  EXPECT_EQ(c.families, 2);
  EXPECT_EQ(c.addresses, 1);
  EXPECT_EQ(c.texts, 1);
  // Lines of at most 255 characters.
  std::istringstream in(f);
  // getline takes off the LF but leaves the CR, so a line of 255 characters is read as 256.
  for (std::string l; std::getline(in, l);) EXPECT_LE(l.size(), 256u);
}

// A source whose copies other threads read at the same time.
class ThreadedSource : public VectorSource {
 public:
  std::unique_ptr<ExportSource> another() override { return std::make_unique<ThreadedSource>(*this); }
};

// The fixture's family `copies` times over, each copy linked within itself,
// with a note on the first person of every third copy.
ThreadedSource many_families(int copies) {
  ImportSettings is = lds_settings();
  is.person_count = is.group_count = is.address_count = is.text_count = 0;
  const VectorSource one = database_from(kFamily, is);
  const auto np = static_cast<int16_t>(one.persons.size()), ng = static_cast<int16_t>(one.groups.size()),
             na = static_cast<int16_t>(one.addresses.size());
  ThreadedSource db;
  // A link of 0 means no record and must stay 0; only real links are moved. With 6 persons a copy,
  // father 1 becomes 13 in the third copy (k = 2).
  auto moved = [](int16_t v, int16_t by) { return v ? static_cast<int16_t>(v + by) : int16_t{0}; };
  for (int k = 0; k < copies; ++k) {
    // The sums have to stay within 16 bits. 700 copies of 6 persons give 4200 records, far below
    // the limit of 32767.
    const auto dp = static_cast<int16_t>(k * np), dg = static_cast<int16_t>(k * ng), da = static_cast<int16_t>(k * na);
    for (P p : one.persons) {
      p.record_number = moved(p.record_number, dp);
      for (int16_t* l : {&p.father, &p.mother, &p.spouse_1, &p.spouse_2, &p.spouse_3}) *l = moved(*l, dp);
      p.group_record = moved(p.group_record, dg);
      p.address_record = moved(p.address_record, da);
      db.persons.push_back(p);
    }
    for (G g : one.groups) {
      // Index 4 is link 5, the address, and moves by the number of addresses. The other links, the
      // children among them, are to persons.
      for (std::size_t i = 0; i < g.group_links.size(); ++i)
        g.group_links[i] = moved(g.group_links[i], i == 4 ? da : dp);
      db.groups.push_back(g);
    }
    for (const A& a : one.addresses) db.addresses.push_back(a);
    if (k % 3 == 0) {
      TextRecord t = TextRecord::appended(static_cast<int16_t>(db.texts.size() + 1));
      t.set_line(1, "Copy " + std::to_string(k) + " of the family.");
      t.pedigree_ref = static_cast<int16_t>(dp + 1);
      db.texts.push_back(t);
    }
  }
  return db;
}

TEST(GedcomExport, SeveralThreadsWriteTheBytesOfOne) {
  ThreadedSource db = many_families(700);
  // Makes sure that there is enough work to share out; a small database might be written by one
  // thread whatever the setting, and the comparison would show nothing.
  ASSERT_GT(db.person_count(), 4000);
  ExportSettings s;
  s.lds = true;
  std::vector<int> every_other;  // (still two threads' worth)
  // Takes 1, 3, 5 and so on up to 4199, so many links lead to persons outside the list. The
  // threads must leave out the same ones as a single thread does.
  for (int n = 1; n <= db.person_count(); n += 2) every_other.push_back(n);
  for (const std::vector<int>& selected : {std::vector<int>{}, every_other}) {
    // The output of one thread is the reference. The last person selected is looked for in it
    // first, so a file that ended early can't serve as the measure.
    s.threads = 1;
    ExportCounts one_counts;
    const std::string one = export_text(db, s, &one_counts, selected);
    ASSERT_NE(one.find("0 @I" + std::to_string(selected.empty() ? db.person_count() : selected.back()) + "@ INDI\r\n"),
              std::string::npos);
    for (int threads : {2, 4}) {
      s.threads = threads;
      ExportCounts c;
      EXPECT_EQ(export_text(db, s, &c, selected), one) << threads << " threads";
      EXPECT_EQ(c.persons, one_counts.persons);
      EXPECT_EQ(c.families, one_counts.families);
      EXPECT_EQ(c.addresses, one_counts.addresses);
      EXPECT_EQ(c.texts, one_counts.texts);
    }
  }
  // Progress counts one by one, and stopping it stops the threads.
  s.threads = 4;
  std::vector<int> seen;
  std::vector<int> all;
  for (int n = 1; n <= db.person_count(); ++n) all.push_back(n);
  const auto res = export_gedcom(
      db, all, s, [](std::string_view) {},
      [&](int n) {
        seen.push_back(n);
        // True up to 2499 and false at 2500, so there are exactly 2500 calls. The loop below
        // checks that the numbers come in order, in whatever order the threads get done.
        return n < 2500;
      });
  EXPECT_TRUE(res.stopped);
  ASSERT_EQ(seen.size(), 2500u);
  for (std::size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], static_cast<int>(i) + 1);
}

// A source that fails at the nth reading of one person's record (the first
// is the links', the second the writing's), in whichever copy.
class FailingSource : public ThreadedSource {
 public:
  int fail_at = 0, fail_on_read = 0;
  // Copies of the source share this one counter, so the nth reading is found whichever thread does
  // it; it is atomic because they count at the same time. A newly made source starts again from 0.
  std::shared_ptr<std::atomic<int>> reads = std::make_shared<std::atomic<int>>(0);
  // Overridden again because the base version would copy only the ThreadedSource part, and the
  // threads' copies would then read without failing.
  std::unique_ptr<ExportSource> another() override { return std::make_unique<FailingSource>(*this); }
  P person(int n) override {
    // The && counts a reading only when it is of the chosen person. Other persons leave the
    // counter alone.
    if (n == fail_at && ++*reads == fail_on_read) throw std::runtime_error("read error");
    return ThreadedSource::person(n);
  }
};

TEST(GedcomExport, ReadFailureOfAThreadIsRaised) {
  ThreadedSource db = many_families(700);
  std::vector<int> all;
  for (int n = 1; n <= db.person_count(); ++n) all.push_back(n);
  for (int read : {1, 2})
    for (int at : {5, 1500, 4000}) {  // the first part or run, one in the middle, the last
      FailingSource f;
      // Copies only the records into the base part. fail_at, fail_on_read and the counter of f are
      // not touched.
      static_cast<ThreadedSource&>(f) = db;
      f.fail_at = at;
      f.fail_on_read = read;
      ExportSettings s;
      s.threads = 4;
      // An exception that leaves a std::thread's function ends the program, so the failure has to
      // be caught in the thread and raised again in the caller, for the reading of links as well
      // as for the writing.
      EXPECT_THROW(export_gedcom(f, all, s, [](std::string_view) {}), std::runtime_error) << read << " " << at;
    }
}

// A failure of the sink while the threads run ends the export with it.
TEST(GedcomExport, SinkFailureWithThreadsIsRaised) {
  ThreadedSource db = many_families(700);
  ExportSettings s;
  s.threads = 4;
  std::vector<int> all;
  for (int n = 1; n <= db.person_count(); ++n) all.push_back(n);
  int blocks = 0;
  EXPECT_THROW(export_gedcom(db, all, s,
                             [&](std::string_view) {
                               // Two blocks go through first, so the failure comes in the middle
                               // of the output. The threads have to be ended before the exception
                               // reaches the caller.
                               if (++blocks == 3) throw std::runtime_error("disk full");
                             }),
               std::runtime_error);
}

TEST(GedcomExport, Version7AndLongValues) {
  VectorSource db = database_from(kFamily, ImportSettings{});
  TextRecord t = TextRecord::appended(1);
  t.pedigree_ref = 1;
  // Eight lines of 60 characters make a note that is far longer than 255 characters as a whole.
  for (int k = 1; k <= 8; ++k) t.set_line(k, std::string(59, static_cast<char>('a' + k)) + "x");
  db.texts.push_back(t);
  ExportSettings s;
  s.version = "7.0";
  const std::string f = export_text(db, s);
  EXPECT_EQ(f.rfind("0 HEAD\r\n1 GEDC\r\n2 VERS 7.0\r\n", 0), 0u);
  // GEDCOM 7 is UTF-8 throughout and has dropped CONC, so neither tag may appear, however long a
  // value is.
  EXPECT_EQ(f.find("CHAR"), std::string::npos);
  EXPECT_EQ(f.find("CONC"), std::string::npos);
}

TEST(GedcomExport, LivingPersonsKeepNamesAndLinksOnly) {
  VectorSource db = database_from(kFamily, ImportSettings{});
  db.persons[0].set(&P::birth_date, "03-12-1950");
  db.persons[0].set(&P::death_date, "MM-DD-YYYY");
  ExportSettings s;
  // The age is counted from this day: John, born 76 years earlier and without a death date, is
  // taken as living.
  s.today = "12-23-2026";
  s.leave_out_living = true;
  EXPECT_TRUE(is_living(db.persons[0], s));
  EXPECT_FALSE(is_living(db.persons[1], s));  // no birth date
  const std::string f = export_text(db, s);
  const auto at = f.find("0 @I1@ INDI");
  const auto end = f.find("0 @I2@");
  // Cuts out John's record from his line up to that of the next person, so what is kept for others
  // can't hide or cause a finding.
  const std::string john = f.substr(at, end - at);
  EXPECT_NE(john.find("1 NAME John"), std::string::npos);
  EXPECT_NE(john.find("1 FAMS @F1@"), std::string::npos);
  // CHR and BURI come from the group record and RESI and Elm from the address record, so the
  // linked records must be left out too, not only the fields of the person.
  for (const char* gone : {"BIRT", "1950", "RESI", "Elm", "CHR", "BURI"})
    EXPECT_EQ(john.find(gone), std::string::npos) << gone;
  // In the fixture only the first family has a marriage, and John is one of its partners. One
  // living partner is enough to leave it out.
  EXPECT_EQ(f.find("1 MARR"), std::string::npos);
  // A record list: only those persons, links to the others left out.
  const std::string part = export_text(db, ExportSettings{}, nullptr, {1, 3});
  // Mary is not in the list, so the family is written with John and Tom but without a WIFE line,
  // and her label appears nowhere.
  EXPECT_EQ(part.find("@I2@"), std::string::npos);
  EXPECT_NE(part.find("0 @F1@ FAM\r\n1 HUSB @I1@\r\n1 CHIL @I3@\r\n"), std::string::npos) << part;
}

// Every field the export carries, and the linked records through the links.
void expect_same_database(VectorSource& a, VectorSource& b, bool lds) {
  // A failed ASSERT leaves only this function, which has to return void for it; the calling test
  // goes on. It guards the indexing of b below.
  ASSERT_EQ(a.persons.size(), b.persons.size());
  for (std::size_t i = 0; i < a.persons.size(); ++i) {
    const P &x = a.persons[i], &y = b.persons[i];
    SCOPED_TRACE("person " + std::to_string(i + 1));
    for (auto f : {&P::sex, &P::given_name, &P::middle_name, &P::surname, &P::birth_date, &P::date_md, &P::death_date,
                   &P::birth_place_1, &P::birth_place_2, &P::birth_place_3, &P::death_place_1, &P::death_place_2,
                   &P::death_place_3, &P::log_id})
      EXPECT_EQ(x.*f, y.*f);
    EXPECT_EQ(x.father, y.father);
    EXPECT_EQ(x.mother, y.mother);
    EXPECT_EQ(x.spouse_1, y.spouse_1);
    EXPECT_EQ(x.spouse_2, y.spouse_2);
    EXPECT_EQ(x.spouse_3, y.spouse_3);
    // Compares only whether there is a group record, not its number. The two records are then read
    // through each database's own link.
    ASSERT_EQ(x.group_record != 0, y.group_record != 0);
    if (x.group_record) {
      const G gx = a.group(x.group_record), gy = b.group(y.group_record);
      for (auto f : {&G::date_cd, &G::place_cp_1, &G::place_cp_2, &G::place_cp_3, &G::place_mp_1, &G::place_mp_2,
                     &G::place_mp_3, &G::date_ud, &G::place_up_1, &G::place_up_2, &G::place_up_3})
        EXPECT_EQ(gx.*f, gy.*f);
      // An export without LDS doesn't carry these fields, so they are compared only when the
      // caller had it turned on.
      if (lds) {
        for (auto f : {&G::date_ld, &G::date_pd, &G::text_pt, &G::date_ed, &G::text_et, &G::date_sd, &G::text_st})
          EXPECT_EQ(gx.*f, gy.*f);
      }
      EXPECT_EQ(gx.group_link(1), gy.group_link(1));
      EXPECT_EQ(gx.group_link(4), gy.group_link(4));
      for (int k = 1; k <= 20; ++k) EXPECT_EQ(gx.child(k), gy.child(k)) << "child " << k;
    }
    ASSERT_EQ(x.address_record != 0, y.address_record != 0);
    if (x.address_record) {
      const A ax = a.address(x.address_record), ay = b.address(y.address_record);
      for (auto f : {&A::address_line_2, &A::address_line_3, &A::address_line_4, &A::phone}) EXPECT_EQ(ax.*f, ay.*f);
    }
  }
}

TEST(GedcomRoundTrip, ExportThenImportGivesTheSameDatabase) {
  ImportSettings is = lds_settings();
  is.person_count = is.group_count = is.address_count = is.text_count = 0;
  VectorSource first = database_from(kFamily, is);
  for (const char* version : {"5.5.1", "7.0"}) {
    SCOPED_TRACE(version);
    ExportSettings s;
    s.version = version;
    s.lds = true;
    s.optional_dates = true;
    const std::string f = export_text(first, s);
    VectorSource second = database_from(f, is);
    expect_same_database(first, second, true);
    // And once more: the file itself is stable.
    EXPECT_EQ(export_text(second, s), f);
  }
}

// Fields the plain reading of a file would not give back: a given name of
// two words, middle names without a given name, a group record whose partner
// is not the first spouse or no spouse at all.
TEST(GedcomRoundTrip, GivenNamesOfTwoWordsAndGroupsApartFromTheSpouses) {
  ImportSettings is = lds_settings();
  is.person_count = is.group_count = is.address_count = is.text_count = 0;
  VectorSource first = database_from(kFamily, is);
  ASSERT_EQ(first.persons.size(), 6u);
  // Read plainly, the NAME would split into the given name Tom and the middle names Lee Ray Jr.
  // The commas in GIVN keep the parts: the first piece is the given name and the rest are middle
  // names.
  first.persons[2].set(&P::given_name, "Tom Lee");  // and two middle names
  first.persons[2].set(&P::middle_name, "Ray Jr");
  // With the given name empty, GIVN begins with a comma. That empty first piece stops Nobody from
  // being read as the given name.
  first.persons[3].fill(&P::given_name, is.fill);
  first.persons[3].set(&P::middle_name, "Nobody");
  first.persons[5].set(&P::given_name, "Kid Bo");
  // John's group names Mary (2), his first spouse is Ann (5); Ann's group
  // names John, who is none of her spouses.
  ASSERT_EQ(first.groups[0].group_link(G::kSpouseLink), 2);
  // Puts Ann before Mary, while the group record still names Mary. Without the note on the family,
  // the import would take the first spouse as the group's partner.
  first.persons[0].spouse_1 = 5;
  first.persons[0].spouse_2 = 2;
  ASSERT_EQ(first.groups[4].group_link(G::kSpouseLink), 1);
  // Ann keeps John in her group record but no longer as a spouse, so the import must fill the
  // group link without making a spouse link from it.
  first.persons[4].spouse_1 = 0;
  for (const char* version : {"5.5.1", "7.0"}) {
    SCOPED_TRACE(version);
    ExportSettings s;
    s.version = version;
    s.lds = true;
    s.optional_dates = true;
    const std::string f = export_text(first, s);
    // Other programs read the names from NAME as always.
    for (const char* want : {"1 NAME Tom Lee Ray Jr /Smith/\r\n2 GIVN Tom Lee, Ray, Jr\r\n",
                             "1 NAME Nobody /Pointed/\r\n2 GIVN , Nobody\r\n", "1 NAME Kid Bo /Other/\r\n2 GIVN Kid Bo,\r\n",
                             "1 NAME Mary /Jones/\r\n2 GIVN Mary\r\n",
                             "2 NOTE The family of this person's group record\r\n",
                             "2 NOTE The family of this person's group record; the partner is not among the spouses\r\n"})
      EXPECT_NE(f.find(want), std::string::npos) << want << f;
    VectorSource second = database_from(f, is);
    expect_same_database(first, second, true);
    EXPECT_EQ(export_text(second, s), f);
  }
  // Another program's GIVN pieces that are the NAME's words split as the
  // NAME splits them, or other words, change nothing.
  auto r = run_import("0 HEAD\n0 @I1@ INDI\n1 NAME John, Henry /X/\n2 GIVN John, Henry\n0 @I2@ INDI\n1 NAME Ann Lee /Y/\n"
                      "2 GIVN Anne, Leigh\n0 TRLR\n");
  ASSERT_EQ(r.persons.size(), 2u);
  // The comma stays in the field, as the NAME is split at blanks alone. GIVN gives the same two
  // words in the same split, so it has nothing to add.
  EXPECT_EQ(trimmed(r.persons[0].person.given_name), "John,");
  EXPECT_EQ(trimmed(r.persons[0].person.middle_name), "Henry");
  // The GIVN pieces are not the words of the NAME here, so the NAME decides.
  EXPECT_EQ(trimmed(r.persons[1].person.given_name), "Ann");
  EXPECT_EQ(trimmed(r.persons[1].person.middle_name), "Lee");
}

TEST(GedcomRoundTrip, DateFormatsAndFillStyles) {
  for (const char* format : {"1", "2", "3", "4"})
    for (const char* style : {"L", "D", "B"}) {
      SCOPED_TRACE(std::string(format) + style);
      ImportSettings is;
      is.date_format = format;
      is.date_fill_style = style;
      // The fill of ordinary fields goes with the date style: blanks for B and dots for the other
      // two. The export gets the same three settings, since a field doesn't say which format it is
      // in.
      is.fill = std::string(style) == "B" ? ' ' : '.';
      VectorSource first = database_from(kFamily, is);
      ExportSettings s;
      s.date_format = format;
      s.date_fill_style = style;
      s.fill = is.fill;
      VectorSource second = database_from(export_text(first, s), is);
      expect_same_database(first, second, false);
    }
}

// ------------------------------------------------------------ public samples
TEST(GedcomSamples, FixturesOfTheSevenStandard) {
  // These files are part of the source tree, so unlike the public samples they have to be there
  // and the test doesn't skip.
  const std::string dir = std::string(GNX_SOURCE_DIR) + "/tests/fixtures/gedcom/";
  auto r = run_import(read_file(dir + "remarriage1.ged"));
  ASSERT_EQ(r.persons.size(), 3u);
  EXPECT_EQ(trimmed(r.persons[0].person.given_name), "John");
  EXPECT_EQ(trimmed(r.persons[0].person.middle_name), "Q");
  EXPECT_EQ(r.persons[0].person.spouse_1, 2);
  EXPECT_EQ(r.persons[0].person.spouse_2, 3);
  // The pedigree record has one marriage date, and the first family gives it. The other marriages
  // are looked for in the text below.
  EXPECT_EQ(r.persons[0].person.date_md, "04-01-1911");
  EXPECT_EQ(r.persons[2].person.death_date, "03-01-1914");
  const std::string text = text_of(r.persons[0]);
  EXPECT_NE(text.find("Divorce"), std::string::npos) << text;
  EXPECT_NE(text.find("4 JUL 1914"), std::string::npos) << text;  // the second MARR
  EXPECT_NE(text.find("3 JUN 1913"), std::string::npos) << text;  // the other family's marriage
  auto m = run_import(read_file(dir + "maximal70.ged"));
  EXPECT_EQ(m.persons.size(), 4u);
  EXPECT_EQ(m.result.individuals, 4);
}

TEST(GedcomSamples, PublicFilesCountsNamesLinksAndRoundTrip) {
  const std::string dir = samples_dir();
  if (dir.empty()) GTEST_SKIP() << "the public GEDCOM samples (../shared/gedcom) are not there";
  struct Case {
    const char* file;
    int persons;
  };
  for (const Case& c : {Case{"royal92.ged", 3010}, Case{"pres2020.ged", 2322}}) {
    SCOPED_TRACE(c.file);
    ImportSettings is;
    is.file_option = 1;
    VectorSource db = database_from(read_file(dir + "/" + c.file), is);
    ASSERT_EQ(static_cast<int>(db.persons.size()), c.persons);
    int linked = 0;
    for (const auto& p : db.persons)
      if (p.father || p.mother) ++linked;
    // Counts persons with at least one parent link. The bound is loose on purpose of holding for
    // both files, but fails if pointers to families are not resolved.
    EXPECT_GT(linked, c.persons / 2);
    // Father and mother point to persons that name them as partners.
    for (const auto& p : db.persons) {
      if (p.father && p.mother) {
        // Links are record numbers from 1, so the father is the element one below. This holds
        // because the settings leave the person count at its default.
        const P& f = db.persons[static_cast<std::size_t>(p.father - 1)];
        EXPECT_TRUE(f.spouse_1 == p.mother || f.spouse_2 == p.mother || f.spouse_3 == p.mother || f.group_record != 0);
      }
    }
    ExportSettings s;
    VectorSource back = database_from(export_text(db, s), is);
    expect_same_database(db, back, false);
  }
}

}  // namespace
}  // namespace gnx::gedcom
