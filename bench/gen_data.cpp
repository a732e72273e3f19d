// Builds the largest database the record numbers allow, for the benchmarks:
// a working folder holding FAMILY with 32767 persons, 32767 group records and
// 32767 address records forming families (parents, spouses, up to twenty
// children), and a text file FAMILY.TXT of 32767 linked records.
//
// The first family is the root ancestor's (person 1, with six children): its
// first-born line runs exactly twelve generations deep (the depth the descendants labels search), one of
// its third-generation couples has twenty children, and no generation of it
// grows past the 2000 places of the descendants search lists. Further
// founding families (up to twelve generations each) fill the rest, so every
// person belongs to a family. Dates are in format 1; persons born in the last
// ninety years are living (death date left as the template).
//
//   gnxbench_gen DIR [COUNT]
// Prints the figures of what it wrote (families, deepest line, root
// descendants) so that the benchmark can check them.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "dbfiles/info_file.h"
#include "dbfiles/records.h"
#include "dbfiles/text_record.h"
#include "framework/workfolder.h"

namespace fs = std::filesystem;
using namespace gnx;

namespace {

const char* kMaleNames[] = {"John",        "William",  "James",   "George",   "Charles",   "Thomas", "Henry",
                            "Joseph",      "Samuel",   "Edward",  "Robert",   "Frederick", "Albert", "Walter",
                            "Nathaniel",   "Benjamin", "Isaac",   "Jacob",    "Daniel",    "Peter",  "Andrew",
                            "Christopher", "Matthias", "Ezekiel", "Hezekiah", "Lars",      "Nils",   "Anders"};
const char* kFemaleNames[] = {"Mary",    "Elizabeth", "Sarah",      "Margaret",  "Ann",        "Jane",    "Emma",
                              "Alice",   "Martha",    "Ellen",      "Catherine", "Hannah",     "Susan",   "Louisa",
                              "Abigail", "Rebecca",   "Dorothy",    "Charlotte", "Wilhelmina", "Johanna", "Kirsten",
                              "Ingrid",  "Prudence",  "Temperance", "Harriet",   "Lydia"};
const char* kSurnames[] = {
    "Smith",    "Johnson",   "Miller",    "Baker",    "Taylor",     "Clark",      "Walker",
    "Wright",   "Harris",    "Cooper",    "Turner",   "Parker",     "Morgan",     "Fletcher",
    "Hansen",   "Larsen",    "Jensen",    "Olsen",    "Vanderbilt", "McAllister", "Featherstonehaugh",
    "Oyelaran", "Kowalczyk", "Delacroix", "Abernathy"};
const char* kTowns[] = {"Springfield",   "Fairview",  "Greenville",   "Bristol",        "Salem",     "Franklin",
                        "Clinton",       "Madison",   "Georgetown",   "Oxford",         "Arlington", "Ashland",
                        "Christiansand", "Stavanger", "Williamsburg", "Fredericksburg", "Provo"};
const char* kCounties[] = {"Adams", "Clay", "Jackson", "Lincoln", "Marion", "Union", "Wayne"};
const char* kStates[] = {"Ohio", "Illinois", "Utah", "Virginia", "Kentucky", "Iowa", "Maine"};

template <size_t N>
const char* pick(std::mt19937& rng, const char* (&list)[N]) {
  // N is deduced from the table, so names can be added without changing a count here. Each call
  // uses one draw, and a changed table length changes what the same draw picks.
  return list[rng() % N];
}

// Days stop at 28 so that the date exists in every month, February included. The result has the
// form "03-17-1700".
std::string date1(int year, std::mt19937& rng) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u-%02u-%04d", static_cast<unsigned>(1 + rng() % 12),
                static_cast<unsigned>(1 + rng() % 28), year);
  return buf;
}

// Fixed rather than read from the clock, so that who counts as living does not depend on the day
// the generator runs; only the stamps use the clock.
constexpr int kThisYear = 2026;
constexpr int kGenerations = 12;        // the depth of the descendants search
// Counts the children born into a generation, not the spouses added for them.
constexpr int kGenerationLimit = 1500;  // children per generation of one family

// Today and now from the system clock: the programs run on it, and the menu
// stamp in PROGINFO.GNX must be today's.
void system_today(std::string& today, std::string& now) {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char d[32], n[32];
  // tm_mon counts from 0 and tm_year from 1900, so January 2000 arrives as 0 and 100 and prints as
  // month 01 and year 2000.
  std::snprintf(d, sizeof d, "%02d-%02d-%04d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
  std::snprintf(n, sizeof n, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  today = d;
  now = n;
}

// One person while the families are being built. Father, mother, spouse and children are indexes
// into people, which are also the record numbers written to the files; 0 means no such person, as
// for the parents of founders and of those who married in.
struct Person {
  bool male = true;
  int year = 1700;
  int generation = 0;  // 1 = founder; 0 = married in
  std::string surname;
  int16_t father = 0, mother = 0, spouse = 0;
  std::vector<int16_t> children;
};

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // One test covers both a failed open and a failed write, since writing to a stream that did not
  // open leaves it in the failed state.
  if (!out) {
    std::fprintf(stderr, "gnxbench_gen: cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gnxbench_gen DIR [COUNT]\n");
    return 2;
  }
  fs::path dir = argv[1];
  const int count = argc > 2 ? std::atoi(argv[2]) : 32767;
  // Record numbers are stored as int16_t, whose largest value is 32767. An argument that is not a
  // number becomes 0 through atoi and is refused here too.
  if (count < 30 || count > 32767) {
    std::fprintf(stderr, "gnxbench_gen: COUNT must lie between 30 and 32767\n");
    return 2;
  }
  std::string today, now;
  // The same date and time go to make_working_folder and, at the end, to set_info_counts, so both
  // stamps agree however long the run takes.
  system_today(today, now);
  make_working_folder(dir, today, now);
  // The seed is fixed, so the sequence of draws repeats from run to run. Adding, dropping or
  // moving a draw shifts every later one and so changes the data after it.
  std::mt19937 rng(1234);

  // Sized once for the indexes 1 to count, with slot 0 left unused because 0 means nobody. As the
  // vector does not grow later, references such as father and ch stay valid while add fills
  // further slots.
  std::vector<Person> people(static_cast<size_t>(count) + 1);
  int next = 1;
  // Fills the next free slot and returns its number. It does not test for room, so callers must
  // make sure that next <= count first. next is an int because it ends at count + 1, which can be
  // 32768 and would not fit an int16_t.
  auto add = [&](bool male, int year, const std::string& surname, int generation) {
    Person& p = people[static_cast<size_t>(next)];
    p.male = male;
    p.year = year;
    p.surname = surname;
    p.generation = generation;
    return static_cast<int16_t>(next++);
  };
  // Sets the link on both sides; the two partners' records are later written independently, each
  // from its own spouse field.
  auto marry = [&](int16_t a, int16_t b) {
    people[static_cast<size_t>(a)].spouse = b;
    people[static_cast<size_t>(b)].spouse = a;
  };
  // Children per couple: mostly two to four, a few large families.
  auto family_size = [&]() {
    // Repeated entries set the weights: of the 14, one is childless and three each give two or
    // three children. They add up to 44, an average of about 3.1 children per couple.
    static const int sizes[] = {0, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 5, 6, 8};
    return sizes[rng() % (sizeof sizes / sizeof sizes[0])];
  };
  // A husband and wife whose children are made in the next round. main_line marks the root
  // family's line of first-borns, which the loop below keeps from dying out; at most one couple in
  // a generation has it.
  struct Couple {
    int16_t husband, wife;
    int generation;
    bool main_line;
  };

  int families = 0, deepest = 0, largest = 0, root_descendants = 0;
  // One founding family after the other, generation by generation (so each
  // generation's size can be held below the search list limit).
  for (bool root = true; next <= count; root = false) {
    ++families;
    const int founded = root ? 1650 : 1650 + static_cast<int>(rng() % 120);
    int16_t h = add(true, founded, root ? "Hansen" : pick(rng, kSurnames), 1);
    // If the founder took the last number there is none left for a wife, and he stays single with
    // spouse 0.
    if (next > count) break;
    int16_t w = add(false, founded + static_cast<int>(rng() % 6), pick(rng, kSurnames), 0);
    marry(h, w);
    std::vector<Couple> gen{{h, w, 1, root}};
    // Starts as true for the later families, so only the root family gets the couple with twenty
    // children.
    bool big_family_done = !root;
    // g is the generation of the parents and the children get g + 1, so the last round is g = 11
    // and its children form generation 12.
    for (int g = 1; g < kGenerations && !gen.empty() && next <= count; ++g) {
      std::vector<Couple> following;
      int children_here = 0;
      for (const Couple& c : gen) {
        // Drawn for every couple, even where one of the rules below replaces the result.
        int kids = family_size();
        if (root && g == 1) kids = 6;  // the root ancestor's own family
        // The main-line couple comes first in each generation, so it is the one that gets the
        // twenty children at g = 3.
        if (!big_family_done && g == 3) {
          kids = 20;
          big_family_done = true;
        }
        if (c.main_line && kids == 0) kids = 1;
        // With 1497 children so far, a family of 4 would make 1501 and is dropped to none, while a
        // later family of 3 still fits. The main line keeps one child in any case so that it goes
        // on.
        if (children_here + kids > kGenerationLimit) kids = c.main_line ? 1 : 0;
        largest = std::max(largest, kids);
        const Person& father = people[static_cast<size_t>(c.husband)];
        for (int k = 0; k < kids && next <= count; ++k) {
          const bool first = k == 0;
          // The main line's first child is always a son, without a draw, so the root surname is
          // handed down through all its generations.
          const bool male = first && c.main_line ? true : rng() % 2 == 0;
          // The father is 22 to 39 at the birth, plus two years for each earlier child: with a
          // father born in 1650, the third child (k = 2) is born from 1676 to 1693. Siblings may
          // therefore be out of birth order.
          int16_t child = add(male, father.year + 22 + static_cast<int>(rng() % 18) + 2 * k, father.surname, g + 1);
          ++children_here;
          if (root) ++root_descendants;
          deepest = std::max(deepest, g + 1);
          Person& ch = people[static_cast<size_t>(child)];
          ch.father = c.husband;
          ch.mother = c.wife;
          // The child goes on both parents' lists because each parent has a group record of their
          // own, written later from that person's list.
          people[static_cast<size_t>(c.husband)].children.push_back(child);
          people[static_cast<size_t>(c.wife)].children.push_back(child);
          // Most children marry someone from outside the family; the main
          // line always does, so that it goes on.
          const bool main_child = c.main_line && first;
          // Room is tested before the spouse is added. Outside the main line, one draw in seven
          // leaves the child single, and so without children, since only couples go into
          // following.
          if (next > count || (!main_child && rng() % 7 == 0)) continue;
          const bool child_male = people[static_cast<size_t>(child)].male;
          const int child_year = people[static_cast<size_t>(child)].year;
          // The spouse is born within three years of the child, before or after, and has
          // generation 0 and no parents.
          int16_t spouse = add(!child_male, child_year - 3 + static_cast<int>(rng() % 7), pick(rng, kSurnames), 0);
          marry(child, spouse);
          // The man is always put in the husband's place, whichever of the two was born into the
          // family, because the next round takes the surname and the birth years from the husband.
          following.push_back(child_male ? Couple{child, spouse, g + 1, main_child}
                                         : Couple{spouse, child, g + 1, main_child});
        }
      }
      // After the last round these are the couples of generation 12, who stay childless.
      gen = std::move(following);
    }
  }

  // Record n lies at (n - 1) times the record length, so the loop must append exactly one record
  // to each of the three buffers per person, in number order.
  std::string ped, grp, adr;
  ped.reserve(static_cast<size_t>(count) * kPedigreeRecordLength);
  grp.reserve(static_cast<size_t>(count) * kGroupRecordLength);
  adr.reserve(static_cast<size_t>(count) * kAddressRecordLength);
  for (int n = 1; n <= count; ++n) {
    const Person& p = people[static_cast<size_t>(n)];
    const auto num = static_cast<int16_t>(n);
    PedigreeRecord r;
    r.record_id = 'P';
    r.set(&PedigreeRecord::edit_flags, "A***");
    r.record_number = num;
    r.set(&PedigreeRecord::sex, p.male ? "M" : "F");
    r.set(&PedigreeRecord::given_name, p.male ? pick(rng, kMaleNames) : pick(rng, kFemaleNames));
    r.set(&PedigreeRecord::middle_name, p.male ? pick(rng, kMaleNames) : pick(rng, kFemaleNames));
    r.set(&PedigreeRecord::surname, p.surname);
    r.set(&PedigreeRecord::birth_date, date1(p.year, rng));
    r.set(&PedigreeRecord::date_md, date1(p.year + 1, rng));
    // Death falls at 45 to 94 years of age, and a death year of 2026 or later means still living.
    // Someone born in 1950 gets a year from 1995 to 2044 and lives if the draw is 31 or more;
    // anyone born in 1931 or earlier is dead.
    const int death_year = p.year + 45 + static_cast<int>(rng() % 50);
    const bool living = death_year >= kThisYear;
    r.set(&PedigreeRecord::death_date, living ? std::string("MM-DD-YYYY") : date1(death_year, rng));
    r.set(&PedigreeRecord::birth_place_1, pick(rng, kTowns));
    r.set(&PedigreeRecord::birth_place_2, pick(rng, kCounties));
    r.set(&PedigreeRecord::birth_place_3, pick(rng, kStates));
    r.set(&PedigreeRecord::death_place_1, living ? "" : pick(rng, kTowns));
    r.set(&PedigreeRecord::death_place_2, living ? "" : pick(rng, kCounties));
    r.set(&PedigreeRecord::death_place_3, living ? "" : pick(rng, kStates));
    r.set(&PedigreeRecord::log_id, "ID" + std::to_string(n));
    r.father = p.father;
    r.mother = p.mother;
    // Person n owns group record n and address record n, so these links need no lookup and the
    // three files have equally many records.
    r.group_record = num;
    r.address_record = num;
    r.set(&PedigreeRecord::extra_date_1, "MM-DD-YYYY");
    r.set(&PedigreeRecord::extra_date_2, "MM-DD-YYYY");
    r.spouse_1 = p.spouse;
    r.set(&PedigreeRecord::filler, kPedigreeFiller);
    ped += r.to_bytes();

    GroupRecord g;
    g.record_id = 'G';
    g.set(&GroupRecord::edit_flags, "A***");
    g.record_number = num;
    g.set(&GroupRecord::date_ld, "MM-DD-YYYY");
    // Married persons get a date 20 to 27 years after their own birth; for single ones the
    // template stays and no date is drawn.
    g.set(&GroupRecord::date_cd, p.spouse ? date1(p.year + 20 + static_cast<int>(rng() % 8), rng) : "MM-DD-YYYY");
    g.set(&GroupRecord::place_cp_1, pick(rng, kTowns));
    g.set(&GroupRecord::place_cp_2, pick(rng, kCounties));
    g.set(&GroupRecord::place_cp_3, pick(rng, kStates));
    g.set(&GroupRecord::place_mp_1, pick(rng, kTowns));
    g.set(&GroupRecord::place_mp_2, pick(rng, kCounties));
    g.set(&GroupRecord::place_mp_3, pick(rng, kStates));
    g.set(&GroupRecord::date_ud, p.year + 60 < kThisYear ? date1(p.year + 60, rng) : "MM-DD-YYYY");
    g.set(&GroupRecord::place_up_1, pick(rng, kTowns));
    g.set(&GroupRecord::place_up_2, pick(rng, kCounties));
    g.set(&GroupRecord::place_up_3, pick(rng, kStates));
    for (auto f : {&GroupRecord::date_pd, &GroupRecord::text_pt, &GroupRecord::date_ed, &GroupRecord::text_et,
                   &GroupRecord::date_sd, &GroupRecord::text_st})
      g.fill(f, ' ');
    g.set_group_link(GroupRecord::kSpouseLink, p.spouse);
    g.set_group_link(GroupRecord::kOwnerLink, num);
    g.set_group_link(GroupRecord::kAddressLink, num);
    // Slots are numbered from 1, so children[0] goes into slot 1. The second condition stops at
    // the last slot should a family ever be larger than the record can hold.
    for (size_t k = 0; k < p.children.size() && k < GroupRecord::kChildSlots; ++k)
      g.set_child(static_cast<int>(k) + 1, p.children[k]);
    grp += g.to_bytes();

    AddressRecord a;
    a.record_id = 'A';
    a.set(&AddressRecord::edit_flags, "A***");
    a.record_number = num;
    a.set(&AddressRecord::address_line_1, std::string(p.male ? "Mr. " : "Mrs. ") + p.surname);
    a.set(&AddressRecord::address_line_2, std::to_string(100 + n % 9000) + " Main Street");
    a.set(&AddressRecord::address_line_3, std::string(pick(rng, kTowns)) + ", " + pick(rng, kStates));
    // As n is at most 32767, the remainder is n itself and the numbers run from 10001 to 42767,
    // always five digits.
    a.set(&AddressRecord::address_line_4, std::to_string(10000 + n % 89999));
    a.set(&AddressRecord::phone, "(555)-123-4567");
    for (auto f : {&AddressRecord::address_extra_1, &AddressRecord::address_extra_2, &AddressRecord::address_extra_3,
                   &AddressRecord::address_extra_4, &AddressRecord::address_extra_5, &AddressRecord::address_extra_6})
      a.fill(f, ' ');
    a.person_record = num;
    a.group_record = num;
    // Every fiftieth address is flagged "N", which gives 655 of them in a full database of 32767,
    // so that runs leaving out flagged addresses have some to skip.
    a.set(&AddressRecord::print_flag, n % 50 == 0 ? "N" : "Y");
    a.set(&AddressRecord::filler, kAddressFiller);
    adr += a.to_bytes();
  }
  write_file(dir / "FAMILY.PED", ped);
  write_file(dir / "FAMILY.GRP", grp);
  write_file(dir / "FAMILY.ADR", adr);

  // FAMILY.TXT: records linked front to back, eight lines of notes each, the
  // record of person n telling of that person.
  std::string txt;
  txt.reserve(static_cast<size_t>(count) * kTextRecordLength);
  for (int n = 1; n <= count; ++n) {
    TextRecord t = TextRecord::appended(static_cast<int16_t>(n));
    t.edit_flags = "A788";
    const Person& p = people[static_cast<size_t>(n)];
    static const char* const kNotes[] = {"Baptised in the parish church; the entry names godparents.",
                                         "Family bible records the marriage and the children's births.",
                                         "Worked as a farmer; the land deed is kept by a cousin.",
                                         "Emigrated with two brothers; the passenger list has the ship.",
                                         "Census shows the household with a servant and a lodger.",
                                         "Served in the militia; a pension file gives the places.",
                                         "Buried beside the parents; the stone is hard to read now.",
                                         "Letters from this line were copied by a great-niece in 1952."};
    for (int k = 1; k <= kTextLineCount; ++k) {
      std::string line = k == 1 ? p.surname + ", born " + std::to_string(p.year) + " in " + pick(rng, kTowns) + "."
                                : std::string(kNotes[(static_cast<size_t>(n) + static_cast<size_t>(k)) % 8]);
      t.set_line(k, line);
    }
    // Four records share a paragraph number: records 1 to 4 get 1, record 5 gets 2, and record
    // 32767 gets 8192.
    t.paragraph_number = static_cast<int16_t>(1 + (n - 1) / 4);
    t.previous_record = static_cast<int16_t>(n - 1);
    // The last record links to 0, which ends the chain, just as the first has 0 as its previous
    // record. The test also keeps 32767 + 1 from being forced into an int16_t.
    t.following_record = static_cast<int16_t>(n < count ? n + 1 : 0);
    t.pedigree_ref = static_cast<int16_t>(n);
    txt += t.to_bytes();
  }
  write_file(dir / "FAMILY.TXT", txt);

  // The info file: counts and the update stamp.
  std::vector<std::string> lines;
  {
    // The enclosing block closes this stream before write_file truncates the same file.
    std::ifstream in(dir / "FAMILY.DBI", std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      // The file is split at LF only, so the CR is taken off here; the output loop adds CR LF to
      // each line and would otherwise double it.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
  }
  // Brings the list to exactly 60 lines, padding with empty ones, before set_info_counts fills in
  // its values.
  lines.resize(60);
  RecordCounts counts{static_cast<int16_t>(count), static_cast<int16_t>(count), static_cast<int16_t>(count)};
  set_info_counts(lines, counts, today, now);
  std::string dbi;
  for (auto& l : lines) dbi += l + "\r\n";
  write_file(dir / "FAMILY.DBI", dbi);
  std::printf("wrote %d persons, groups, addresses and text records in %s\n", count, dir.c_str());
  std::printf("families %d, deepest line %d generations, largest family %d children, root descendants %d\n", families,
              deepest, largest, root_descendants);
  return 0;
}
