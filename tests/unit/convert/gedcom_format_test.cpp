// The GEDCOM file format: value encodings, records with their conditions and
// check sums, and the reader (decodings, record assembly, any input).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "convert/gedcom_format.h"
#include "dbfiles/blank_records.h"

namespace gnx::convert {
namespace {

using P = PedigreeRecord;
using G = GroupRecord;
using A = AddressRecord;

// ---------------------------------------------------------------- tag table
// The reader takes the first entry of a tag: a tag in two places of the table
// would leave one of its fields unread.
TEST(GedcomTagTable, EveryTagOnce) {
  // The five tags that stand in no table are listed by hand. A new tag of that kind must be added
  // here, or the test will not see it clash with the others.
  std::vector<std::string_view> tags = {kGedcomRecordNumberTag, kGedcomLogIdTag, "NM", "SX", "CT"};
  for (const auto& t : kGedcomDateTags) tags.push_back(t.tag);
  for (const auto& t : kGedcomPlaceTags) tags.push_back(t.tag);
  for (const auto& t : kGedcomOptionalTags)
    for (std::string_view tag : {t.date_tag, t.text_tag, t.custom_date_tag, t.custom_text_tag}) tags.push_back(tag);
  for (const auto& t : kGedcomAddressTags) tags.push_back(t.tag);
  for (std::size_t i = 0; i < tags.size(); ++i) {
    EXPECT_EQ(tags[i].size(), 2u) << tags[i];
    for (std::size_t j = i + 1; j < tags.size(); ++j) EXPECT_NE(tags[i], tags[j]);
  }
}

// ---------------------------------------------------------------- encodings
TEST(GedcomEncoding, CleanTextReplacesEverythingOutside32To126) {
  EXPECT_EQ(clean_text("Abc ~!"), "Abc ~!");
  // The length 7 is given because the text holds a zero byte, at which a plain C string would end.
  EXPECT_EQ(clean_text(std::string("a\0b\x1f\x7f\x80\xff", 7)), "a?b????");
  EXPECT_EQ(clean_text(""), "");
}

// The format gives the positions of day, month and year; the result is in the order YYYYMMDD. With
// format 1, "12-25-1900" has the month at 0, the day at 3 and the year at 6, which gives 19001225.
// A part that is blank, dots or position letters becomes zeros, so the result keeps its eight
// characters.
TEST(GedcomEncoding, DatesByFormat) {
  struct Case {
    const char* date;
    const char* format;
    const char* want;
  } cases[] = {
      {"12-25-1900", "1", "19001225"}, {"25/12/1900", "2", "19001225"},
      {"25DEC1900 ", "3", "19001225"}, {"25Dec1900 ", "3", "19001225"},
      {"25dec1900 ", "3", "19001225"}, {"25dEC1900 ", "3", "19000025"},  // a mixed spelling is no month
      {"01jan2000 ", "3", "20000101"}, {"19001225  ", "4", "19001225"},
      {"12-  -1900", "1", "19001200"},  // day of two blanks
      {"12-..-1900", "1", "19001200"},  // month and year known, day "00"
      {"MM-DD-1900", "1", "19000000"},  // only the year known
      {"MM-DD-YYYY", "1", "00000000"}, {"..........", "1", "00000000"},
      {"          ", "2", "00000000"}, {"DDMMMYYYY ", "3", "00000000"},
      {"YYYYMMDD  ", "4", "00000000"}, {"00-00-0000", "1", "00000000"},
      {"5 -1 -1900", "1", "19005 1 "},  // non-zero parts stay as stored
      {"12-25", "1", "00001225"},       // short date: blank-padded first
      {"12-25-1900", "9", "00000000"},  // unknown format: no positions
  };
  for (const Case& c : cases) EXPECT_EQ(to_gedcom_date(c.date, c.format), c.want) << c.date << " / " << c.format;
}

TEST(GedcomEncoding, NamesAndPlaces) {
  // One blank separates given from middle name, so blanks inside a name become "_" and the reader
  // can split the line again. Padding at the end is dropped first, and a blank name is written as
  // a single "_" so that its place is not lost.
  EXPECT_EQ(to_gedcom_name("MARY ANN    ", "          ", "SMITH         "), "MARY_ANN _/SMITH/");
  EXPECT_EQ(to_gedcom_name("John        ", "Paul Peter", "Van Der Berg  "), "John Paul_Peter/Van_Der_Berg/");
  EXPECT_EQ(to_gedcom_name("            ", "          ", "              "), "_ _/_/");
  EXPECT_EQ(to_gedcom_name(std::string("J\x82") + "          ", "A", "B"), "J? A/B/");

  // Commas separate the three parts, so inner blanks may stay. A part of blanks shrinks to one
  // blank, giving "BOSTON, ,MA", while a part with no characters at all writes nothing between its
  // commas.
  EXPECT_EQ(to_gedcom_place("BOSTON            ", "          ", "MA            "), "BOSTON, ,MA");
  EXPECT_EQ(to_gedcom_place("NEW YORK CITY     ", "KINGS     ", "NEW YORK      "), "NEW YORK CITY,KINGS,NEW YORK");
  EXPECT_EQ(to_gedcom_place("", "", ""), ",,");
  EXPECT_EQ(to_gedcom_place(std::string("L\tX "), " ", " "), "L?X, , ");
}

// ---------------------------------------------------------------- records
P sample_person(int number) {
  // The dates are in format 1 and cover the cases the encoder tells apart: full, day unknown, only
  // the year known, and empty. Fields set to "" hold blanks up to their width. The log identifier
  // fills 11 of its 14 characters, so three blanks follow it in the file.
  P p;
  p.record_id = 'P';
  p.edit_flags = "....";
  p.record_number = static_cast<int16_t>(number);
  p.set(&P::sex, "F");
  p.set(&P::given_name, "MARY ANN");
  p.set(&P::middle_name, "");
  p.set(&P::surname, "SMITH");
  p.set(&P::birth_date, "03-04-1901");
  p.set(&P::date_md, "06-..-1925");
  p.set(&P::death_date, "..-..-1970");
  p.set(&P::birth_place_1, "BOSTON");
  p.set(&P::birth_place_2, "");
  p.set(&P::birth_place_3, "MA");
  p.set(&P::death_place_1, "");
  p.set(&P::death_place_2, "");
  p.set(&P::death_place_3, "");
  p.set(&P::log_id, "SMITH-MA-01");
  p.set(&P::extra_date_1, "01-02-1930");
  p.set(&P::extra_date_2, "..-..-....");
  p.group_record = 1;
  p.address_record = 1;
  return p;
}

G sample_group() {
  // The fields not set below stay blank, such as the second part of the cp place and the third of
  // the mp place; they show up as the lone blanks in "SALEM, ,MA" and "LYNN,ESSEX, ".
  G g = blank_group(' ');
  g.record_id = 'G';
  g.set(&G::date_ld, "07-08-1950");
  g.set(&G::date_cd, "09-10-1911");
  g.set(&G::place_cp_1, "SALEM");
  g.set(&G::place_cp_3, "MA");
  g.set(&G::place_mp_1, "LYNN");
  g.set(&G::place_mp_2, "ESSEX");
  g.set(&G::date_ud, "..-..-1980");
  g.set(&G::date_pd, "11-12-1951");
  g.set(&G::text_pt, "LOGAN");
  g.set(&G::date_ed, "01-01-1952");
  g.set(&G::text_et, "MESA");
  g.set(&G::date_sd, "02-02-1953");
  g.set(&G::text_st, "PROVO");
  return g;
}

A sample_address() {
  A a = blank_address(' ');
  a.record_id = 'A';
  a.set(&A::address_line_1, "MARY SMITH");
  a.set(&A::address_line_2, "1 MAIN ST");
  a.set(&A::address_line_3, "BOSTON MA");
  a.set(&A::address_line_4, "02101");
  a.set(&A::phone, "555-1234");
  a.set(&A::address_extra_1, "EXTRA ONE");
  a.set(&A::print_flag, "Y");
  return a;
}

long chars(const std::vector<std::string>& lines, std::size_t from, std::size_t to) {
  // Counts the lines in [from, to) without their line ends, the same way the 1CK lines count.
  long n = 0;
  for (std::size_t i = from; i < to; ++i) n += static_cast<long>(lines[i].size());
  return n;
}

TEST(GedcomRecords, HeaderOfAnEmptyAndAFilledForm) {
  SenderForm empty{};
  auto h = header_lines(empty);
  ASSERT_EQ(h.size(), 11u);
  EXPECT_EQ(h[0], "0HHData exported using KINSTEMWEAVERS 3.2 software");
  EXPECT_EQ(h[0].size(), 50u);
  EXPECT_EQ(h[9], "1CTCheck Sum = Total Chars (not incl. ASCII 13's) preceding `CK' line");
  EXPECT_EQ(h[9].size(), 69u);
  // 143 is 50 for the first line, 8 times 3 for the empty form lines and 69 for the line that
  // explains the sum. The 1CK line does not count itself.
  EXPECT_EQ(h[10], "1CK143");
  const char* tags[] = {"1HN", "1HA", "1CT", "1CT", "1HP", "1HC", "1CT", "1CT"};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(h[static_cast<std::size_t>(k) + 1], tags[k]);

  SenderForm form{"Jane Doe", "1 Elm", "", "Town", "555", "hello there", "", "x"};
  h = header_lines(form);
  EXPECT_EQ(h[1], "1HNJane Doe");
  EXPECT_EQ(h[6], "1HChello there");
  // Form values are written without padding, so the sum grows by exactly their lengths: 32 more
  // characters, 175 in all.
  EXPECT_EQ(h[10], "1CK" + std::to_string(143 + 8 + 5 + 4 + 3 + 11 + 1));
}

TEST(GedcomRecords, PersonWithoutGroupOrAddressFileLiteral) {
  ExportSettings s;
  s.file_option = 4;
  s.lds = true;  // no group file: the LDS lines are not written either
  auto lines = person_lines(sample_person(25), blank_group(' '), blank_address(' '), s);
  // Each of the three records ends in its own 1CK, and the count starts again at each line of
  // level 0. The first sum is 7 for the cross-reference, 4 for the sex, 20 for the name, five date
  // lines of 11, then 14 and 8 for the places: 108.
  const std::vector<std::string> want = {
      "0@25@II",
      "1SXF",
      "1NMMARY_ANN _/SMITH/",
      "1BD19010304",
      "1MD19250600",
      "1CT19300102",
      "1CT00000000",
      "1DD19700000",
      "1BPBOSTON, ,MA",
      "1DP , , ",
      "1CK" + std::to_string(7 + 4 + 20 + 5 * 11 + 14 + 8),
      "0ZZGNX.2-UNIQUE",
      "1ZX25",
      "1ZASMITH-MA-01   ",
      "1CK" + std::to_string(15 + 5 + 17),
      "0@25@FI",
      "1MD19250600",
      "1CK18",
  };
  EXPECT_EQ(lines, want);
}

// Options 1 and 2 write group data, 1 and 3 address data, 4 neither. The custom record has 4 lines
// of its own, 6 more for the group and 12 for the address, so option 1 gives 22, with or without
// LDS. LDS lines need the group file as well, which is why option 4 has the same counts with LDS
// on and off.
TEST(GedcomRecords, LineCountsByFileOptionAndLds) {
  struct Case {
    int file_option;
    bool lds;
    std::size_t individual, custom, family;
  } cases[] = {
      {1, true, 23, 22, 6}, {1, false, 16, 22, 4}, {2, true, 23, 10, 6},
      {3, true, 11, 16, 3}, {4, true, 11, 4, 3},   {4, false, 11, 4, 3},
  };
  for (const Case& c : cases) {
    ExportSettings s;
    s.file_option = c.file_option;
    s.lds = c.lds;
    auto lines = person_lines(sample_person(3), sample_group(), sample_address(), s);
    // This must be an ASSERT: the lines below index by the expected counts and would run past the
    // end of a shorter result.
    ASSERT_EQ(lines.size(), c.individual + c.custom + c.family) << c.file_option << c.lds;
    EXPECT_EQ(lines[c.individual], "0ZZGNX.2-UNIQUE");
    EXPECT_EQ(lines[c.individual + c.custom], "0@3@FI");
    // Each record's 1CK counts the characters of the lines before it.
    std::size_t starts[] = {0, c.individual, c.individual + c.custom, lines.size()};
    for (int r = 0; r < 3; ++r)
      EXPECT_EQ(lines[starts[r + 1] - 1], "1CK" + std::to_string(chars(lines, starts[r], starts[r + 1] - 1)));
  }
  // With option 1, LDS on and one person the count line holds 62.
  EXPECT_EQ(11 + 23 + 22 + 6, 62);
  // The 62 takes in the 11 header lines as well as the person's 51, but not the count line itself.
  EXPECT_EQ(count_line(62), "0ND62 <---Number of GEDCOM Records Preceding `ND' line");
}

TEST(GedcomRecords, GroupAndAddressLinesWithLds) {
  ExportSettings s;
  s.file_option = 1;
  s.lds = true;
  G g = sample_group();
  // A control character in this field shows which of its two lines is cleaned: the individual
  // record writes "?" for it, the family record keeps it.
  g.set(&G::text_st, std::string("PR\x01VO"));
  auto lines = person_lines(sample_person(7), g, sample_address(), s);
  // The lines from 0 to 9 are those written without a group file too, so the group's lines begin
  // at 10, before the 1CK at 22.
  EXPECT_EQ(lines[10], "1LD19500708");
  EXPECT_EQ(lines[11], "1CD19110910");
  EXPECT_EQ(lines[12], "1CPSALEM, ,MA");
  EXPECT_EQ(lines[13], "1MPLYNN,ESSEX, ");
  EXPECT_EQ(lines[14], "1UD19800000");
  EXPECT_EQ(lines[15], "1UP , , ");
  EXPECT_EQ(lines[16], "1PD19511112");
  EXPECT_EQ(lines[19], "1PTLOGAN     ");
  EXPECT_EQ(lines[21], "1STPR?VO     ");
  // Custom record: optional dates as stored without X, as dates with it.
  EXPECT_EQ(lines[24], "1ZX7");
  // The custom record starts at 23. After its number and log identifier come three date and text
  // pairs of the group at 26 to 31, six extra address texts at 32 to 37, and from 38 the four
  // address lines, the phone and the print flag. Texts keep their full width: 10 characters of
  // "MARY SMITH" and 20 blanks make 30.
  EXPECT_EQ(lines[26], "1ZB11-12-1951");
  EXPECT_EQ(lines[27], "1ZCLOGAN     ");
  EXPECT_EQ(lines[32], "1ZHEXTRA ONE     ");
  EXPECT_EQ(lines[38], "1ZNMARY SMITH" + std::string(20, ' '));
  EXPECT_EQ(lines[42], "1ZR555-1234      ");
  EXPECT_EQ(lines[43], "1ZSY");
  // The family record's 1ST is the stored text unchanged.
  EXPECT_EQ(lines[45], "0@7@FI");
  EXPECT_EQ(lines[46], "1MD19250600");
  EXPECT_EQ(lines[47], "1MPLYNN,ESSEX, ");
  EXPECT_EQ(lines[48], "1SD19530202");
  EXPECT_EQ(lines[49], std::string("1STPR\x01VO     "));
  s.optional_dates = true;
  lines = person_lines(sample_person(7), g, sample_address(), s);
  EXPECT_EQ(lines[26], "1ZB19511112");
  EXPECT_EQ(lines[30], "1ZF19530202");
}

TEST(GedcomRecords, IdentifierByNumberOrLogId) {
  ExportSettings s;
  P p = sample_person(7);
  EXPECT_EQ(person_lines(p, blank_group(' '), blank_address(' '), s)[0], "0@7@II");
  s.log_id_identifier = true;
  auto lines = person_lines(p, blank_group(' '), blank_address(' '), s);
  EXPECT_EQ(lines[0], "0@SMITH-MA-01   @II");
  // The padded log identifier is 14 characters long where the number 7 took one, so the sum must
  // be 13 higher; it is counted from the lines themselves.
  EXPECT_EQ(lines[10], "1CK" + std::to_string(chars(lines, 0, 10)));
  EXPECT_EQ(lines[12], "1ZX7");  // the record number, whatever the identifier
  EXPECT_EQ(lines[15], "0@SMITH-MA-01   @FI");
  // An "@" in the log identifier would cut the cross-reference short.
  p.set(&P::log_id, "A@B\x01");
  EXPECT_EQ(person_lines(p, blank_group(' '), blank_address(' '), s)[0], "0@A?B?          @II");
}

TEST(GedcomRecords, ValuesWrittenAsStoredNeverBreakTheLine) {
  ExportSettings s;
  // Option 2 with LDS writes the text also in the family record, where it goes out almost as
  // stored.
  s.file_option = 2;
  s.lds = true;
  P p = sample_person(1);
  p.set(&P::sex, "\r");
  p.set(&P::birth_date, "1\n-01-1900");
  G g = sample_group();
  // Character 26 marks the end of a text file on DOS and a carriage return ends a line here, so
  // either would cut the file. The family's 1ST lets character 1 through, as shown above, but not
  // these.
  g.set(&G::text_st, "\x1a");
  for (const std::string& line : person_lines(p, g, blank_address(' '), s))
    EXPECT_EQ(line.find_first_of("\r\n\x1a"), std::string::npos) << line;
}

// ---------------------------------------------------------------- decodings
ImportSettings import_settings(std::string format, std::string style, int file_option = 1, bool lds = true) {
  // The defaults read both group and address data with the LDS lines, the fullest case.
  ImportSettings s;
  s.date_format = std::move(format);
  s.date_fill_style = std::move(style);
  s.file_option = file_option;
  s.lds = lds;
  return s;
}

// The value is YYYYMMDD, turned back into the database's ten characters. In these cases a leading
// D puts the digits at the seventh character, as in "DATE: 19450508", and a leading N takes the
// next ten characters as they stand. Zero parts are filled by style: position letters for L,
// blanks for B, dots for D. So 19000000 in format 1 becomes MM-DD-1900, six blanks and 1900, or
// ..-..-1900.
TEST(GedcomDecoding, Dates) {
  struct Case {
    const char* value;
    const char* format;
    const char* style;
    const char* want;
  } cases[] = {
      {"19001225    ", "1", "D", "12-25-1900"},
      {"19001225    ", "2", "D", "25/12/1900"},
      {"19001225    ", "3", "D", "25DEC1900 "},
      {"19001225    ", "4", "D", "19001225  "},
      {"19000000    ", "1", "L", "MM-DD-1900"},
      {"19000000    ", "1", "B", "      1900"},
      {"19000000    ", "1", "D", "..-..-1900"},
      {"00000000    ", "2", "B", "          "},
      // A date of zeros only is the database's empty date (import_empty_date).
      {"00000000    ", "3", "D", ".........."},
      {"00000000    ", "1", "D", ".........."},
      {"00000000    ", "2", "L", "DD-MM-YYYY"},
      {"00000000    ", "3", "L", "DDMMMYYYY "},
      {"00000000    ", "4", "L", "YYYYMMDD  "},
      {"00000000    ", "4", "B", "          "},
      {"D     00000000", "3", "D", ".........."},
      {"00000000    ", "1", "X", "00-00-0000"},  // other styles keep the zeros
      {"DATE: 19450508", "1", "D", "05-08-1945"},
      {"N12/31/1999 junk", "1", "D", "12/31/1999"},
      {"", "1", "D", "  -  -    "},
      {"1999", "4", "B", "1999      "},
      {"19001225", "7", "D", "          "},  // unknown format
  };
  for (const Case& c : cases) {
    EXPECT_EQ(from_gedcom_date(c.value, import_settings(c.format, c.style)), c.want)
        << c.value << " / " << c.format << c.style;
  }
  // Format 3 with a month outside 1 to 12 and a style that has no month
  // letters keeps the two-character month.
  EXPECT_EQ(from_gedcom_date("19001300", import_settings("3", "X")), "00131900  ");
  // Month 13 has no name, so style L treats it as unknown and writes MMM, just as the day 00
  // becomes DD.
  EXPECT_EQ(from_gedcom_date("19001300", import_settings("3", "L")), "DDMMM1900 ");
}

// The text before "/" is split at its first blank into given and middle name, and "_" turns back
// into a blank only afterwards; that keeps "MARY_ANN" in one field while "John Paul" fills two. A
// missing part is one blank, not an empty string. Without a closing "/" the surname runs to the
// end.
TEST(GedcomDecoding, Names) {
  struct Case {
    const char* value;
    NameParts want;
  } cases[] = {
      {"MARY_ANN _/SMITH/    ", {"MARY ANN", " ", "SMITH"}},
      {"John Paul /Smith/    ", {"John", "Paul ", "Smith"}},
      {"John/Smith/    ", {"John", " ", "Smith"}},  // no blank before "/"
      {"/Smith/    ", {" ", " ", "Smith"}},
      {"John Henry    ", {"John", "Henry", " "}},  // no "/" at all
      {"Cher    ", {"Cher", " ", " "}},
      {"Ann /Lee    ", {"Ann", " ", "Lee"}},  // no closing "/"
      {"    ", {" ", " ", " "}},
      {"", {" ", " ", " "}},
  };
  for (const Case& c : cases) EXPECT_EQ(from_gedcom_name(c.value), c.want) << c.value;
}

// Only the first two commas split, so "A,,C,D" keeps "C,D" in the third part. An empty part
// becomes a blank, but a part whose comma never came becomes "?", which keeps the two cases apart
// in the record.
TEST(GedcomDecoding, PlacesAndCrossReferences) {
  struct PlaceCase {
    const char* value;
    PlaceParts want;
  } places[] = {
      {"LONDON    ", {"LONDON    ", "?", "?"}},
      {"BOSTON, ,MA    ", {"BOSTON", " ", "MA    "}},
      {",KENT    ", {" ", "KENT    ", "?"}},
      {"A,,C,D    ", {"A", " ", "C,D    "}},
  };
  for (const PlaceCase& c : places) EXPECT_EQ(from_gedcom_place(c.value), c.want) << c.value;

  struct XrefCase {
    const char* line;
    const char* tag;
    const char* value;
  } xrefs[] = {
      {"0@25@II    ", "II", "25"}, {"0@@FI    ", "FI", " "},    {"0@25 II    ", "??", "??"},
      {"0@25@", "  ", "25"},       {"0@A@B@II    ", "B@", "A"}, {"@", "??", "??"},
  };
  for (const XrefCase& c : xrefs) {
    CrossReference x = parse_cross_reference(c.line);
    EXPECT_EQ(x.tag, c.tag) << c.line;
    EXPECT_EQ(x.value, c.value) << c.line;
  }
}

// ---------------------------------------------------------------- reader
std::string file_of(const std::vector<std::string>& lines) {
  std::string out;
  // Lines end in a carriage return alone, the character the header says is left out of the sums.
  for (const auto& l : lines) out += l + "\r";
  return out;
}

std::vector<std::string> export_file(const std::vector<P>& persons, const G& g, const A& a, const ExportSettings& s) {
  SenderForm form{};
  std::vector<std::string> lines = header_lines(form);
  for (const P& p : persons) {
    auto more = person_lines(p, g, a, s);
    lines.insert(lines.end(), more.begin(), more.end());
  }
  // The size is taken before the line is added, so the count covers only the lines in front of it.
  lines.push_back(count_line(static_cast<long>(lines.size())));
  return lines;
}

// The three vectors run in step: index i holds the records of one person.
struct ReadResult {
  std::vector<P> persons;
  std::vector<G> groups;
  std::vector<A> addresses;
  bool own_format = false;
};

ReadResult read_all(const std::string& text, const ImportSettings& s) {
  StringLineSource src(text);
  GedcomReader reader(src, s);
  ReadResult r;
  // The limit ends the loop even if the reader should never report the end of its input.
  for (int guard = 0; guard < 100000; ++guard) {
    reader.read_person();
    // The last person is complete only when the input ends, so end_of_input alone must not discard
    // it. A call that met the end without seeing an individual holds nothing but defaults, and is
    // dropped; an empty file therefore gives no persons.
    if (!(reader.end_of_input && !reader.individual_seen)) {
      r.persons.push_back(reader.person);
      r.groups.push_back(reader.group);
      r.addresses.push_back(reader.address);
    }
    if (reader.end_of_input) break;
  }
  r.own_format = reader.own_format;
  return r;
}

TEST(GedcomReader, OwnFileGivesBackTheExportedFields) {
  ExportSettings es;
  es.file_option = 1;
  es.lds = true;
  es.optional_dates = true;
  P p1 = sample_person(4), p2 = sample_person(9);
  p2.set(&P::given_name, "JOHN");
  p2.set(&P::sex, "M");
  p2.set(&P::log_id, "");
  const G g = sample_group();
  const A a = sample_address();
  ImportSettings is = import_settings("1", "D");
  // The settings must mirror the export. Format 1 is that of the sample dates, and style D puts
  // the dots back, so 06-..-1925 goes out as 19250600 and returns unchanged. The optional dates
  // were written as YYYYMMDD and have to be read that way.
  is.optional_dates = true;
  ReadResult r = read_all(file_of(export_file({p1, p2}, g, a, es)), is);
  ASSERT_TRUE(r.own_format);
  ASSERT_EQ(r.persons.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const P& want = i == 0 ? p1 : p2;
    const P& got = r.persons[i];
    // The flags are not in the file: the reader sets its own, so they differ from the "...." of
    // the sample.
    EXPECT_EQ(got.edit_flags, "I...");
    // The braced list works only while the fields named in it have the same type; one of another
    // width needs a check of its own.
    for (auto f : {&P::sex, &P::given_name, &P::middle_name, &P::surname, &P::birth_date, &P::date_md, &P::death_date,
                   &P::birth_place_1, &P::birth_place_2, &P::birth_place_3, &P::log_id, &P::extra_date_1})
      EXPECT_EQ(got.*f, want.*f);
    // An empty date ("..-..-....") comes back as the database's empty date.
    EXPECT_EQ(got.extra_date_2, "..........");
    for (auto f : {&G::date_ld, &G::date_cd, &G::place_cp_1, &G::place_mp_2, &G::date_pd, &G::text_pt, &G::date_ed,
                   &G::text_et, &G::date_sd, &G::text_st})
      EXPECT_EQ(r.groups[i].*f, g.*f);
    for (auto f : {&A::address_line_1, &A::address_line_2, &A::address_line_3, &A::address_line_4, &A::phone,
                   &A::address_extra_1, &A::address_extra_6, &A::print_flag})
      EXPECT_EQ(r.addresses[i].*f, a.*f);
    EXPECT_EQ(r.addresses[i].filler, "fille");
  }
}

TEST(GedcomReader, ForeignFileTakesOnlyTheCommonTags) {
  const std::string text = file_of({
      "0HHSome other program",
      "0@I1@II",
      "1SXM",
      "1NMJOHN /DOE/",
      "1BD18500101",
      "1MD18750202",
      "1CT18800303",  // not taken from a foreign file
      "1ZAFOREIGN",   // nor the custom tags
      "1BPLONDON",
      "1LD19000101",  // LDS lines ignored with the LDS option off
      "1PT TEMPLE",
      "1CPYORK,,",
      "1",  // too short: skipped
      "0@I2@II",
      "1NMANN /ROE/",
  });
  // LDS is off, yet the file option still asks for group data: 1LD and 1PT are passed over, while
  // the 1CP place is taken.
  ImportSettings s = import_settings("1", "L", 1, /*lds=*/false);
  s.default_sex = "U";
  ReadResult r = read_all(text, s);
  ASSERT_FALSE(r.own_format);
  ASSERT_EQ(r.persons.size(), 2u);
  const P& john = r.persons[0];
  EXPECT_EQ(john.sex, "M");
  EXPECT_EQ(john.given_name, "JOHN        ");
  EXPECT_EQ(john.surname, "DOE           ");
  EXPECT_EQ(john.birth_date, "01-01-1850");
  EXPECT_EQ(john.date_md, "02-02-1875");
  // The fields whose tags were passed over keep the defaults of a new person: the empty date in
  // style L here, the fill character in the log identifier below.
  EXPECT_EQ(john.extra_date_1, "MM-DD-YYYY");
  EXPECT_EQ(john.log_id, "..............");
  EXPECT_EQ(john.birth_place_1, "LONDON            ");
  EXPECT_EQ(john.birth_place_2, "?         ");
  EXPECT_EQ(john.filler, "filler");
  EXPECT_EQ(r.groups[0].date_ld, "MM-DD-YYYY");
  EXPECT_EQ(r.groups[0].text_pt, "..........");
  EXPECT_EQ(r.groups[0].place_cp_1, "YORK              ");
  // "YORK,," has both commas, so the second part is blank; "LONDON" has none and got "?" above.
  EXPECT_EQ(r.groups[0].place_cp_2, "          ");
  EXPECT_EQ(r.persons[1].sex, "U");  // no 1SX: the default sex
  EXPECT_EQ(r.persons[1].given_name, "ANN         ");
}

TEST(GedcomReader, NewPersonDefaults) {
  struct Case {
    int file_option;
    char fill;
    const char* style;
    bool oth;
  } cases[] = {{1, '.', "L", false}, {2, ' ', "B", true}, {3, '.', "D", false}, {4, '.', "L", false}};
  for (const Case& c : cases) {
    ImportSettings s = import_settings("2", c.style, c.file_option);
    s.fill_char = c.fill;
    s.optional_text = c.oth;
    s.default_sex = "F";
    // The source is empty and read_person is not called, so what follows is what the constructor
    // alone puts into the records.
    StringLineSource src("");
    GedcomReader r(src, s);
    const std::string E = import_empty_date(s), F10(10, c.fill), F14(14, c.fill);
    EXPECT_EQ(r.person.record_id, 'P');
    EXPECT_EQ(r.person.sex, "F");
    EXPECT_EQ(r.person.surname, F14);
    EXPECT_EQ(r.person.birth_date, E);
    // The extension is the two empty dates, twelve dots and the filler. The dots are expected even
    // in the case whose fill character is a blank.
    EXPECT_EQ(r.person.extension(), E + E + "............filler");
    // A link of 1 stands for data that the file option reads, 0 for none: groups with options 1
    // and 2, addresses with the odd ones.
    EXPECT_EQ(r.person.group_record, c.file_option <= 2 ? 1 : 0);
    EXPECT_EQ(r.person.address_record, c.file_option % 2 == 1 ? 1 : 0);
    if (c.file_option <= 2) {
      EXPECT_EQ(r.group.record_id, 'G');
      EXPECT_EQ(r.group.date_cd, E);
      // With optional_text on, the field holds free text instead of a date, so it starts with
      // plain fill characters and not with the empty date.
      EXPECT_EQ(r.group.date_pd, c.oth ? F10 : E);
      EXPECT_EQ(r.group.text_st, F10);
    }
    if (c.file_option % 2 == 1) {
      EXPECT_EQ(r.address.print_flag, "Y");
      EXPECT_EQ(r.address.address_line_3, F14 + " State" + F10);
      EXPECT_EQ(r.address.address_line_4, F14 + " Zip" + std::string(12, c.fill));
      EXPECT_EQ(r.address.filler, "fille");
    }
  }
  // Style L follows the format but uses dashes even for format 2, whose dates are read back with
  // slashes. Blanks and dots are the same ten characters in either format.
  EXPECT_EQ(import_empty_date(import_settings("2", "L")), "DD-MM-YYYY");
  EXPECT_EQ(import_empty_date(import_settings("3", "L")), "DDMMMYYYY ");
  EXPECT_EQ(import_empty_date(import_settings("4", "B")), "          ");
  EXPECT_EQ(import_empty_date(import_settings("1", "D")), "..........");
}

TEST(GedcomReader, BadInputNeverCrashesAndKeepsRecordsWhole) {
  ExportSettings es;
  es.file_option = 1;
  es.lds = true;
  const std::string good = file_of(
      export_file({sample_person(1), sample_person(2), sample_person(3)}, sample_group(), sample_address(), es));
  std::vector<std::string> inputs = {
      "",
      "\r\r\n\n",
      std::string(100000, 'X'),
      "0@" + std::string(100000, '1') + "@II\r1NM" + std::string(100000, 'A') + "\r",
      "0@25\r1NMJOHN /DOE/\r",  // "@" without a closing "@"
      std::string("0@1@II\r1SX\0\0\r", 14),
      good.substr(0, good.size() / 2),    // cut in the middle of a record
      good.substr(0, good.rfind("0ND")),  // no count line
  };
  // The seed is a constant, so the run does not depend on the time or the machine's state.
  std::mt19937 rng(12345);
  for (int i = 0; i < 200; ++i) {
    std::string bytes(rng() % 400, '\0');
    for (char& c : bytes) c = static_cast<char>(rng() % 256);
    inputs.push_back(bytes);
    // Good lines, shuffled and cut at random places.
    std::string mixed = good;
    for (int k = 0; k < 5; ++k) {
      std::size_t at = rng() % mixed.size();
      // Each inserted character means something to the reader: line ends, "@", "/", the comma, or
      // letters and digits found in tags and levels. Five of them break the structure in places
      // where plain noise would seldom reach.
      mixed.insert(at, std::string(1, "\r\n@0I1Z/,"[rng() % 9]));
    }
    // The front is cut at random too, so the header may be lost and the text may start inside a
    // record. At least one character is left, since the remainder is smaller than the size.
    inputs.push_back(mixed.substr(rng() % mixed.size()));
  }
  for (const std::string& text : inputs) {
    ImportSettings s = import_settings(std::to_string(1 + rng() % 4), "L", static_cast<int>(1 + rng() % 4));
    ReadResult r = read_all(text, s);
    // A person starts at a cross-reference that ends in "@II", so their number in the text is an
    // upper limit. It is not the exact count, because damaged text can hold the characters where
    // no valid line starts.
    std::size_t ids = 0;
    for (std::size_t at = text.find("@II"); at != std::string::npos; at = text.find("@II", at + 1)) ++ids;
    EXPECT_LE(r.persons.size(), ids);
    for (std::size_t i = 0; i < r.persons.size(); ++i) {
      EXPECT_EQ(r.persons[i].to_bytes().size(), P::kLength);
      // Reading the bytes back and writing them again must change nothing; a field of the wrong
      // length would shift the ones behind it.
      EXPECT_EQ(P::from_bytes(r.persons[i].to_bytes()).to_bytes(), r.persons[i].to_bytes());
      EXPECT_EQ(r.groups[i].to_bytes().size(), G::kLength);
      EXPECT_EQ(r.addresses[i].to_bytes().size(), A::kLength);
    }
  }
  // The half file still gives the persons it holds; the first is whole.
  ImportSettings s = import_settings("1", "D");
  ReadResult half = read_all(good.substr(0, good.size() / 2), s);
  // An ASSERT, since the next line takes the first element and would be out of range with none.
  ASSERT_GE(half.persons.size(), 1u);
  EXPECT_EQ(half.persons[0].given_name, "MARY ANN    ");
  // The count line is not needed to finish the last person; the end of the input does that as
  // well.
  EXPECT_EQ(read_all(good.substr(0, good.rfind("0ND")), s).persons.size(), 3u);
  EXPECT_TRUE(read_all("", s).persons.empty());
}

}  // namespace
}  // namespace gnx::convert
