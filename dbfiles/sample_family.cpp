/*
 * Writes a small demonstration family database into a directory from constant tables of people,
 * addresses and history texts. write_sample_family is the entry point: it stops if a data file is
 * there already, builds the contents of the four files in memory with one sample_* function per
 * record type, writes them, and then updates the existing FAMILY.DBI. The tables refer to one
 * another by row number from 1, and a row's number is also its record number, so inserting or
 * moving a row means renumbering the references to it. Each person k also owns group record k.
 */
#include "dbfiles/sample_family.h"

#include <sstream>
#include <stdexcept>
#include <vector>

#include "dbfiles/info_file.h"
#include "dbfiles/records.h"
#include "dbfiles/text_record.h"
#include "framework/runtime/host_files.h"

namespace gnx {

namespace {

namespace fs = std::filesystem;

// One person of the sample family. Places are "town|county or state|country".
struct SamplePerson {
  const char* sex;
  const char* given;
  const char* middle;
  const char* surname;
  // Month, day and year with dashes, 10 characters like the date fields; the info file is set to
  // date format 1 to go with this.
  const char* born;
  const char* birth_place;
  const char* died;
  const char* death_place;
  // Row numbers in kPeople counted from 1, with 0 for none. Spouses point at each other, as rows 9
  // (spouse 12) and 12 (spouse 9) do; sample_group reads only the owner's own link, so a one-sided
  // entry would give the couple two differing group records.
  int father, mother, spouse;
  // Repeated in both spouses' rows; when empty, the group gets no marriage place.
  const char* married;  // marriage date (the person's date_md; the place on the group record)
};

// Four generations: 1-8 and 40 the eldest couples' generation, 9-19 their
// children and the spouses, 20-29 the grandchildren's generation and 30-39
// the youngest.
const SamplePerson kPeople[] = {
    /*  1 */ {"M", "Johann", "Georg", "Weber", "03-14-1862", "Bremen|Bremen|Germany", "11-02-1931",
              "Milwaukee|Wisconsin|USA", 0, 0, 2, "05-20-1888"},
    /*  2 */
    {"F", "Anna", "Maria", "Keller", "07-09-1866", "Verden|Niedersachsen|Germany", "01-30-1940",
     "Milwaukee|Wisconsin|USA", 0, 0, 1, "05-20-1888"},
    /*  3 */
    {"M", "Thomas", "Francis", "Brennan", "12-01-1860", "Ennis|Clare|Ireland", "06-17-1925", "Chicago|Illinois|USA", 0,
     0, 4, "02-11-1886"},
    /*  4 */
    {"F", "Mary", "Ellen", "Doyle", "04-22-1864", "Kilrush|Clare|Ireland", "09-05-1933", "Chicago|Illinois|USA", 0, 0,
     3, "02-11-1886"},
    /*  5 */
    {"M", "William", "Henry", "Hart", "08-30-1858", "Leeds|Yorkshire|England", "03-12-1920", "Toledo|Ohio|USA", 0, 0, 6,
     "10-04-1884"},
    /*  6 */
    {"F", "Eliza", "Jane", "Moore", "02-18-1861", "York|Yorkshire|England", "12-24-1929", "Toledo|Ohio|USA", 0, 0, 5,
     "10-04-1884"},
    /*  7 */
    {"M", "Lars", "Johan", "Nilsson", "05-05-1863", "Vaxjo|Kronoberg|Sweden", "08-19-1938", "Duluth|Minnesota|USA", 0,
     0, 8, "06-24-1890"},
    /*  8 */
    {"F", "Ingrid", "Sofia", "Berg", "11-11-1867", "Ljungby|Kronoberg|Sweden", "04-02-1945", "Duluth|Minnesota|USA", 0,
     0, 7, "06-24-1890"},
    /*  9 */
    {"M", "Karl", "Friedrich", "Weber", "09-12-1889", "Milwaukee|Wisconsin|USA", "02-27-1962", "Chicago|Illinois|USA",
     1, 2, 12, "09-08-1912"},
    /* 10 */
    {"F", "Marie", "Louise", "Weber", "01-03-1892", "Milwaukee|Wisconsin|USA", "07-15-1970", "Madison|Wisconsin|USA", 1,
     2, 18, "04-18-1914"},
    /* 11 */
    {"M", "Otto", "Wilhelm", "Weber", "06-21-1895", "Milwaukee|Wisconsin|USA", "10-10-1918", "Verdun|Meuse|France", 1,
     2, 40, "01-05-1917"},
    /* 12 */
    {"F", "Margaret", "Rose", "Brennan", "03-17-1890", "Chicago|Illinois|USA", "05-09-1968", "Chicago|Illinois|USA", 3,
     4, 9, "09-08-1912"},
    /* 13 */
    {"M", "Patrick", "Joseph", "Brennan", "10-28-1893", "Chicago|Illinois|USA", "12-02-1959",
     "Boston|Massachusetts|USA", 3, 4, 19, "06-30-1920"},
    /* 14 */
    {"M", "George", "Edward", "Hart", "07-04-1886", "Toledo|Ohio|USA", "01-19-1958", "Toledo|Ohio|USA", 5, 6, 16,
     "08-14-1915"},
    /* 15 */
    {"F", "Alice", "Mary", "Hart", "12-12-1888", "Toledo|Ohio|USA", "03-03-1975", "Dayton|Ohio|USA", 5, 6, 0, ""},
    /* 16 */
    {"F", "Astrid", "Maria", "Nilsson", "02-02-1892", "Duluth|Minnesota|USA", "11-23-1980", "Toledo|Ohio|USA", 7, 8, 14,
     "08-14-1915"},
    /* 17 */
    {"M", "Erik", "Lars", "Nilsson", "09-09-1895", "Duluth|Minnesota|USA", "06-06-1966", "Seattle|Washington|USA", 7, 8,
     0, ""},
    /* 18 */
    {"M", "Daniel", "August", "Fischer", "05-30-1888", "Madison|Wisconsin|USA", "02-14-1950", "Madison|Wisconsin|USA",
     0, 0, 10, "04-18-1914"},
    /* 19 */
    {"F", "Nora", "Kathleen", "Quinn", "08-08-1897", "Boston|Massachusetts|USA", "09-29-1979",
     "Boston|Massachusetts|USA", 0, 0, 13, "06-30-1920"},
    /* 20 */
    {"M", "Frederick", "Karl", "Weber", "06-02-1914", "Chicago|Illinois|USA", "04-11-1990", "Evanston|Illinois|USA", 9,
     12, 23, "05-25-1940"},
    /* 21 */ {"F", "Rose", "Anne", "Weber", "11-19-1916", "Chicago|Illinois|USA", "", "", 9, 12, 27, "10-12-1941"},
    /* 22 */
    {"M", "Henry", "Thomas", "Weber", "03-08-1920", "Chicago|Illinois|USA", "07-01-1944", "Caen|Calvados|France", 9, 12,
     0, ""},
    /* 23 */
    {"F", "Helen", "Astrid", "Hart", "01-25-1917", "Toledo|Ohio|USA", "12-30-2001", "Evanston|Illinois|USA", 14, 16, 20,
     "05-25-1940"},
    /* 24 */ {"M", "Arthur", "George", "Hart", "10-10-1919", "Toledo|Ohio|USA", "", "", 14, 16, 28, "07-19-1947"},
    /* 25 */
    {"F", "Clara", "Marie", "Fischer", "09-03-1915", "Madison|Wisconsin|USA", "08-22-1999", "Madison|Wisconsin|USA", 18,
     10, 29, "06-01-1938"},
    /* 26 */ {"M", "Sean", "Patrick", "Brennan", "04-14-1922", "Boston|Massachusetts|USA", "", "", 13, 19, 0, ""},
    /* 27 */
    {"M", "Samuel", "James", "Price", "02-06-1913", "Gary|Indiana|USA", "01-08-1985", "Gary|Indiana|USA", 0, 0, 21,
     "10-12-1941"},
    /* 28 */ {"F", "Ruth", "Ellen", "Cole", "07-27-1922", "Dayton|Ohio|USA", "", "", 0, 0, 24, "07-19-1947"},
    /* 29 */
    {"M", "Walter", "John", "Grant", "12-05-1912", "Madison|Wisconsin|USA", "03-16-1980", "Madison|Wisconsin|USA", 0, 0,
     25, "06-01-1938"},
    /* 30 */ {"M", "Thomas", "Frederick", "Weber", "03-02-1941", "Evanston|Illinois|USA", "", "", 20, 23, 0, ""},
    /* 31 */ {"F", "Emily", "Helen", "Weber", "08-17-1943", "Evanston|Illinois|USA", "", "", 20, 23, 39, "06-15-1968"},
    /* 32 */ {"M", "James", "Arthur", "Weber", "01-29-1947", "Evanston|Illinois|USA", "", "", 20, 23, 0, ""},
    /* 33 */ {"F", "Laura", "Margaret", "Weber", "05-05-1951", "Evanston|Illinois|USA", "", "", 20, 23, 0, ""},
    /* 34 */ {"M", "Daniel", "Samuel", "Price", "09-14-1943", "Gary|Indiana|USA", "", "", 27, 21, 0, ""},
    /* 35 */ {"F", "Grace", "Rose", "Price", "04-04-1946", "Gary|Indiana|USA", "", "", 27, 21, 0, ""},
    /* 36 */ {"M", "Peter", "Arthur", "Hart", "11-30-1948", "Dayton|Ohio|USA", "", "", 24, 28, 0, ""},
    /* 37 */ {"F", "Susan", "Ruth", "Hart", "02-20-1952", "Dayton|Ohio|USA", "", "", 24, 28, 0, ""},
    /* 38 */ {"F", "Anne", "Clara", "Grant", "10-01-1940", "Madison|Wisconsin|USA", "", "", 29, 25, 0, ""},
    /* 39 */ {"M", "Michael", "David", "Stone", "12-11-1941", "Denver|Colorado|USA", "", "", 0, 0, 31, "06-15-1968"},
    /* 40 */
    {"F", "Lena", "Clara", "Vogel", "04-30-1896", "Milwaukee|Wisconsin|USA", "03-02-1977", "Milwaukee|Wisconsin|USA", 0,
     0, 11, "01-05-1917"},
};
constexpr int kPersons = static_cast<int>(sizeof(kPeople) / sizeof(kPeople[0]));

// Addresses of the living and of a few who died late: person, four label
// lines, print flag ("N": left out of the label runs).
struct SampleAddress {
  // Row number in kPeople. The address record's own number is the position in kAddresses, which
  // does not follow the order of persons.
  int person;
  const char* lines[4];
  // Exactly as long as the phone field, 14 characters; one row has dots in place of the digits.
  const char* phone;
  const char* print_flag;
};
const SampleAddress kAddresses[] = {
    {20, {"Frederick K. Weber", "1422 Ridge Avenue", "Evanston, IL 60201", "USA"}, "(847)-555-0142", "N"},
    {21, {"Mrs. Rose A. Price", "88 Elm Street", "Gary, IN 46402", "USA"}, "(219)-555-0188", "Y"},
    {24, {"Arthur G. Hart", "310 Salem Avenue", "Dayton, OH 45406", "USA"}, "(937)-555-0310", "Y"},
    {26, {"Sean P. Brennan", "17 Beacon Hill Road", "Boston, MA 02108", "USA"}, "(617)-555-0017", "Y"},
    {28, {"Mrs. Ruth E. Hart", "310 Salem Avenue", "Dayton, OH 45406", "USA"}, "(937)-555-0311", "Y"},
    {30, {"Thomas F. Weber", "55 Lake Shore Drive, Apt 12B", "Chicago, IL 60611", "USA"}, "(312)-555-0055", "Y"},
    {31, {"Emily H. Stone", "2040 Cherry Creek Lane", "Denver, CO 80209", "USA"}, "(303)-555-2040", "Y"},
    {32, {"James A. Weber", "9 Harbour View", "Portland, ME 04101", "USA"}, "(207)-555-0009", "Y"},
    {33, {"Laura M. Weber", "Flat 3, 21 Kings Road", "London SW3 4RP", "England"}, "(...)-...-....", "Y"},
    {34, {"Daniel S. Price", "402 Maple Court", "Valparaiso, IN 46383", "USA"}, "(219)-555-0402", "Y"},
    {35, {"Grace R. Price", "402 Maple Court", "Valparaiso, IN 46383", "USA"}, "(219)-555-0403", "N"},
    {36, {"Peter A. Hart", "1200 Oak Street", "Columbus, OH 43215", "USA"}, "(614)-555-1200", "Y"},
    {37, {"Susan R. Hart", "77 Wilson Boulevard", "Arlington, VA 22201", "USA"}, "(703)-555-0077", "Y"},
    {38, {"Anne C. Grant", "5 University Place", "Madison, WI 53706", "USA"}, "(608)-555-0005", "N"},
    {39, {"Michael D. Stone", "2040 Cherry Creek Lane", "Denver, CO 80209", "USA"}, "(303)-555-2041", "Y"},
    {25, {"Clara M. Grant", "14 Lakeside Drive", "Madison, WI 53703", "USA"}, "(608)-555-0014", "N"},
};
constexpr int kAddressCount = static_cast<int>(sizeof(kAddresses) / sizeof(kAddresses[0]));

// The place text split at "|" into its three parts.
std::vector<std::string> place_parts(std::string_view place) {
  // Always three parts, so callers may index 0 to 2 even for an empty place, whose parts are all
  // empty.
  std::vector<std::string> parts(3);
  std::size_t part = 0;
  for (char c : place) {
    if (c == '|') {
      // A third bar would move on to parts[3], which does not exist, so the rest of the text is
      // dropped.
      if (++part == parts.size()) break;
    } else {
      parts[part] += c;
    }
  }
  return parts;
}

std::string date_or_blank(const char* date) { return fit(date, 10); }

// Finds the address record by a search through the table: person 25 stands in the last row, index
// 15, and so gets 16. The 0 for a person without an address is also the link value for none. If a
// person had two rows, the first would win.
int address_of(int person) {
  for (int i = 0; i < kAddressCount; ++i)
    if (kAddresses[i].person == person) return i + 1;
  return 0;
}

// `k` must lie between 1 and kPersons, since the table is indexed without a check.
PedigreeRecord sample_person(int k) {
  const SamplePerson& s = kPeople[k - 1];
  PedigreeRecord r;
  r.record_id = 'P';
  // Assigned without set(), which works because the text has exactly the 4 characters of the
  // field.
  r.edit_flags = "A***";
  r.record_number = static_cast<int16_t>(k);
  r.set(&PedigreeRecord::sex, s.sex);
  r.set(&PedigreeRecord::given_name, s.given);
  r.set(&PedigreeRecord::middle_name, s.middle);
  r.set(&PedigreeRecord::surname, s.surname);
  r.set(&PedigreeRecord::birth_date, date_or_blank(s.born));
  r.set(&PedigreeRecord::date_md, date_or_blank(s.married));
  r.set(&PedigreeRecord::death_date, date_or_blank(s.died));
  const auto bp = place_parts(s.birth_place), dp = place_parts(s.death_place);
  r.set(&PedigreeRecord::birth_place_1, bp[0]);
  r.set(&PedigreeRecord::birth_place_2, bp[1]);
  r.set(&PedigreeRecord::birth_place_3, bp[2]);
  r.set(&PedigreeRecord::death_place_1, dp[0]);
  r.set(&PedigreeRecord::death_place_2, dp[1]);
  r.set(&PedigreeRecord::death_place_3, dp[2]);
  // Pads the number to three digits, for numbers up to 99: 7 gives FAM007 and 40 gives FAM040.
  // set() then adds blanks up to the width of 14.
  r.set(&PedigreeRecord::log_id, "FAM" + std::string(k < 10 ? "00" : "0") + std::to_string(k));
  r.father = static_cast<int16_t>(s.father);
  r.mother = static_cast<int16_t>(s.mother);
  // The group record has the person's own number, because write_sample_family appends one of each
  // per person in the same order.
  r.group_record = static_cast<int16_t>(k);
  r.address_record = static_cast<int16_t>(address_of(k));
  // Without this the dates would keep the zero bytes of the constructor instead of blanks. The
  // spouse and extra links not set here stay 0.
  r.set(&PedigreeRecord::extra_date_1, "");
  r.set(&PedigreeRecord::extra_date_2, "");
  r.spouse_1 = static_cast<int16_t>(s.spouse);
  r.filler = std::string(kPedigreeFiller);
  return r;
}

// Each person owns the group record of the same number: the spouse, the
// marriage and the children of that couple.
GroupRecord sample_group(int k) {
  const SamplePerson& s = kPeople[k - 1];
  GroupRecord g;
  g.record_id = 'G';
  g.edit_flags = "A***";
  g.record_number = static_cast<int16_t>(k);
  // Blanks the texts this sample leaves unused, which would otherwise stay zero bytes. The
  // place_mp fields are not in the list because they are set below in any case.
  for (auto f : {&GroupRecord::date_ld, &GroupRecord::date_ud, &GroupRecord::date_pd, &GroupRecord::text_pt,
                 &GroupRecord::date_ed, &GroupRecord::text_et, &GroupRecord::date_sd, &GroupRecord::text_st,
                 &GroupRecord::date_cd, &GroupRecord::place_cp_1, &GroupRecord::place_cp_2, &GroupRecord::place_cp_3,
                 &GroupRecord::place_up_1, &GroupRecord::place_up_2, &GroupRecord::place_up_3})
    g.set(f, "");
  // The couple married where the bride was born.
  std::vector<std::string> place(3);
  // Picks the wife's row: the owner if female, else the spouse. Groups 9 and 12 both use row 12
  // and so agree on the place. The spouse test comes first because a spouse of 0 would give index
  // -1; without a marriage all three parts stay empty.
  if (s.spouse > 0 && *s.married) place = place_parts(kPeople[(s.sex[0] == 'F' ? k : s.spouse) - 1].birth_place);
  g.set(&GroupRecord::place_mp_1, place[0]);
  g.set(&GroupRecord::place_mp_2, place[1]);
  g.set(&GroupRecord::place_mp_3, place[2]);
  g.set_group_link(GroupRecord::kSpouseLink, static_cast<int16_t>(s.spouse));
  g.set_group_link(GroupRecord::kOwnerLink, static_cast<int16_t>(k));
  g.set_group_link(GroupRecord::kAddressLink, static_cast<int16_t>(address_of(k)));
  int slot = 0;
  // Children take slots in row order. The slot limit ends the loop at 20, before set_child would
  // throw for slot 21.
  for (int c = 1; c <= kPersons && slot < GroupRecord::kChildSlots; ++c) {
    const SamplePerson& child = kPeople[c - 1];
    // A child must have the owner as one parent and, if the owner has a spouse, the spouse as the
    // other; this keeps children of another partner out. For group 9 with spouse 12, rows 20, 21
    // and 22 match and fill slots 1 to 3, and group 12 gets the same three.
    const bool ours = (child.father == k || child.mother == k) &&
                      (s.spouse == 0 || child.father == s.spouse || child.mother == s.spouse);
    if (ours) g.set_child(++slot, static_cast<int16_t>(c));
  }
  return g;
}

AddressRecord sample_address(int n) {
  const SampleAddress& s = kAddresses[n - 1];
  AddressRecord a;
  a.record_id = 'A';
  a.edit_flags = "A***";
  a.record_number = static_cast<int16_t>(n);
  a.set(&AddressRecord::address_line_1, s.lines[0]);
  a.set(&AddressRecord::address_line_2, s.lines[1]);
  a.set(&AddressRecord::address_line_3, s.lines[2]);
  a.set(&AddressRecord::address_line_4, s.lines[3]);
  a.set(&AddressRecord::phone, s.phone);
  for (auto f : {&AddressRecord::address_extra_1, &AddressRecord::address_extra_2, &AddressRecord::address_extra_3,
                 &AddressRecord::address_extra_4, &AddressRecord::address_extra_5, &AddressRecord::address_extra_6})
    a.set(f, "");
  a.person_record = static_cast<int16_t>(s.person);
  // The person's number serves here too, since group record k belongs to person k.
  a.group_record = static_cast<int16_t>(s.person);
  a.set(&AddressRecord::print_flag, s.print_flag);
  a.filler = std::string(kAddressFiller);
  return a;
}

// The family history: reading order 1, 2, 4, 3, 5. Record 4 was appended
// later to finish the first paragraph and is reached through record 2's
// following_record; record 4 then leads back to record 3.
struct SampleText {
  // Record numbers, 0 for none, apart from the paragraph number; `person` is a row of kPeople.
  // Followed back from record 5, `previous` gives 3, 4, 2, 1 and then 0, the reading order
  // reversed.
  int16_t paragraph, previous, following, person;
  std::vector<const char*> lines;
};
const SampleText kTexts[] = {
    {1,
     0,
     0,
     1,
     {"The Weber family came to America in the spring of 1884,",
      "when Johann Georg Weber left Bremen on the steamer Main with",
      "two trunks, a carpenter's box of tools and a letter of",
      "introduction to a furniture maker in Milwaukee. He worked",
      "six years at the bench before he could open a shop of his",
      "own on Fifth Street, and in 1888 he married Anna Maria",
      "Keller, whose family had come over from Verden the year", "before him."}},
    {1,
     1,
     4,
     1,
     {"Their three children, Karl, Marie and Otto, grew up above",
      "the shop. Karl learned the trade from his father but went",
      "to Chicago in 1911, where he met Margaret Brennan at a", "church dance on the West Side."}},
    {2,
     4,
     5,
     20,
     {"Of the next generation, Frederick Karl Weber was the one",
      "who kept the papers: the ship's ticket, Johann's letters",
      "home and the photographs from the Fifth Street shop.", "[skip]",
      "He married Helen Hart of Toledo in 1940, and their four", "children were all born in Evanston."}},
    {1,
     2,
     3,
     11,
     {"Otto, the youngest, married Lena Vogel in January 1917 and",
      "was killed at Verdun in October 1918. Lena kept his last", "letter all her life and never married again."}},
    {2,
     3,
     0,
     20,
     {"Frederick's notes, written in the winter of 1985, are the",
      "source of most of what is told here. Where they disagree",
      "with the church books, the church books have been followed."}},
};

// Text records get flags made from `today`, whereas the other three types carry the fixed "A***".
std::string saved_flags(const std::string& today) { return saved_edit_flags(today); }

TextRecord sample_text(int n, const std::string& today) {
  const SampleText& s = kTexts[n - 1];
  TextRecord t = TextRecord::appended(static_cast<int16_t>(n));
  t.edit_flags = saved_flags(today);
  // Goes over every line of the record, not just those in the table, so the remaining ones are set
  // to empty text.
  for (int k = 1; k <= kTextLineCount; ++k) {
    const std::size_t i = static_cast<std::size_t>(k - 1);
    t.set_line(k, i < s.lines.size() ? std::string(s.lines[i]) : std::string());
  }
  t.paragraph_number = s.paragraph;
  t.previous_record = s.previous;
  t.following_record = s.following;
  t.pedigree_ref = s.person;
  return t;
}

// The lines of a text file (CR LF or LF); no file has no lines.
std::vector<std::string> read_lines(const fs::path& path) {
  std::vector<std::string> lines;
  // A missing file looks like an empty one here; write_sample_family then rejects it by its line
  // count.
  if (!host_file_exists(path)) return lines;
  std::istringstream in(read_host_file(path));
  std::string line;
  while (std::getline(in, line)) {
    // getline removes only the LF. The CR has to go as well, or the CR LF added on writing would
    // leave two of them.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

void write_sample_family(const fs::path& dir, const std::string& today, const std::string& now) {
  // One existing file out of the four is enough to return, before FAMILY.DBI is read or anything
  // is written.
  for (const char* name : {"FAMILY.PED", "FAMILY.GRP", "FAMILY.ADR", "FAMILY.TXT"})
    if (host_file_exists(dir / name)) return;  // a database is there already: leave it alone
  std::vector<std::string> info = read_lines(dir / "FAMILY.DBI");
  // Checked ahead of the first write, so a missing or short FAMILY.DBI leaves the directory
  // unchanged.
  if (static_cast<int>(info.size()) < kInfoLineCount) throw std::runtime_error("FAMILY.DBI has fewer than 60 lines");

  // All contents are complete in memory before the first file is written, so an exception while
  // building records leaves no files behind.
  std::string ped, grp, adr, txt;
  // Appending in number order puts record k at byte (k - 1) * length, with no gaps: person 3
  // starts at 436 and group 3 at 562.
  for (int k = 1; k <= kPersons; ++k) {
    ped += sample_person(k).to_bytes();
    grp += sample_group(k).to_bytes();
  }
  for (int n = 1; n <= kAddressCount; ++n) adr += sample_address(n).to_bytes();
  for (int n = 1; n <= static_cast<int>(sizeof(kTexts) / sizeof(kTexts[0])); ++n)
    txt += sample_text(n, today).to_bytes();
  write_host_file(dir / "FAMILY.PED", ped);
  write_host_file(dir / "FAMILY.GRP", grp);
  write_host_file(dir / "FAMILY.ADR", adr);
  write_host_file(dir / "FAMILY.TXT", txt);

  // Dates in format 1; empty text fields are blanks.
  info.resize(kInfoLineCount);
  info_line(info, InfoLine::info_date_format) = "1";
  // The person count stands twice because there is one group record per person; the text records
  // are not counted here.
  set_info_counts(info,
                  {static_cast<int16_t>(kPersons), static_cast<int16_t>(kPersons), static_cast<int16_t>(kAddressCount)},
                  today, now);
  std::string text;
  for (const std::string& l : info) text += l + "\r\n";
  // Comes last, so the counts are stored only after the four data files they describe.
  replace_host_file(dir / "FAMILY.DBI", text);
}

}  // namespace gnx
