// Builds the largest database the record numbers allow, for the benchmarks:
// a working folder holding FAMILY with 32767 persons, 32767 group records and
// 32767 address records forming families (parents, spouses, up to twenty
// children) with one line of descent twelve generations deep, and a text
// file FAMILY.TXT of 32767 linked records.
//
//   gnxbench_gen DIR [COUNT]
#include <cstdio>
#include <cstdlib>
#include <deque>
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

const char* kMaleNames[] = {"John", "William", "James", "George", "Charles", "Thomas", "Henry",
                            "Joseph", "Samuel", "Edward", "Robert", "Frederick", "Albert", "Walter"};
const char* kFemaleNames[] = {"Mary", "Elizabeth", "Sarah", "Margaret", "Ann", "Jane", "Emma",
                              "Alice", "Martha", "Ellen", "Catherine", "Hannah", "Susan", "Louisa"};
const char* kSurnames[] = {"Smith", "Johnson", "Miller", "Baker", "Taylor", "Clark", "Walker",
                           "Wright", "Harris", "Cooper", "Turner", "Parker", "Morgan", "Fletcher",
                           "Hansen", "Larsen", "Jensen", "Olsen"};
const char* kTowns[] = {"Springfield", "Fairview", "Greenville", "Bristol", "Salem", "Franklin",
                        "Clinton", "Madison", "Georgetown", "Oxford", "Arlington", "Ashland"};
const char* kCounties[] = {"Adams", "Clay", "Jackson", "Lincoln", "Marion", "Union", "Wayne"};
const char* kStates[] = {"Ohio", "Illinois", "Utah", "Virginia", "Kentucky", "Iowa", "Maine"};

template <size_t N>
const char* pick(std::mt19937& rng, const char* (&list)[N]) {
  return list[rng() % N];
}

std::string date1(int year, std::mt19937& rng) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u-%02u-%04d", static_cast<unsigned>(1 + rng() % 12),
                static_cast<unsigned>(1 + rng() % 28), year);
  return buf;
}

struct Person {
  bool male = true;
  int year = 1700;
  std::string surname;
  int16_t father = 0, mother = 0, spouse = 0;
  std::vector<int16_t> children;
};

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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
  if (count < 30 || count > 32767) {
    std::fprintf(stderr, "gnxbench_gen: COUNT must lie between 30 and 32767\n");
    return 2;
  }
  const std::string today = "12-23-2026", now = "10:00:00";
  make_working_folder(dir, today, now);
  std::mt19937 rng(1234);

  // Families: a queue of couples; each couple gets 0 to 20 children, and
  // every child after the first generation marries a new person. The first
  // child of each couple on the main line always has children, so one line
  // runs at least twelve generations deep.
  std::vector<Person> people(static_cast<size_t>(count) + 1);
  int next = 1;
  auto add = [&](bool male, int year, const std::string& surname) {
    Person& p = people[static_cast<size_t>(next)];
    p.male = male;
    p.year = year;
    p.surname = surname;
    return static_cast<int16_t>(next++);
  };
  struct Couple {
    int16_t husband, wife;
    int depth;
  };
  std::deque<Couple> queue;
  {
    int16_t h = add(true, 1650, "Hansen");
    int16_t w = add(false, 1652, pick(rng, kSurnames));
    people[h].spouse = w;
    people[w].spouse = h;
    queue.push_back({h, w, 1});
  }
  bool big_family_done = false;
  while (!queue.empty() && next <= count) {
    Couple c = queue.front();
    queue.pop_front();
    int kids;
    if (!big_family_done && c.depth == 3) {
      kids = 20;
      big_family_done = true;
    } else {
      kids = static_cast<int>(rng() % 5);
      if (c.depth <= 12 && kids == 0) kids = 1;
    }
    Person& father = people[c.husband];
    for (int k = 0; k < kids && next <= count; ++k) {
      bool male = k == 0 ? true : (rng() % 2 == 0);
      int16_t child = add(male, father.year + 22 + static_cast<int>(rng() % 20), father.surname);
      people[child].father = c.husband;
      people[child].mother = c.wife;
      people[c.husband].children.push_back(child);
      people[c.wife].children.push_back(child);
      if (next <= count) {
        Person& ch = people[child];
        int16_t spouse = add(!ch.male, ch.year + static_cast<int>(rng() % 5), pick(rng, kSurnames));
        people[child].spouse = spouse;
        people[spouse].spouse = child;
        Couple nc = ch.male ? Couple{child, spouse, c.depth + 1} : Couple{spouse, child, c.depth + 1};
        // The main line (first children) goes first so that it is deep.
        if (k == 0) queue.push_front(nc); else queue.push_back(nc);
      }
    }
  }
  // Whoever is left over joins as unmarried persons without parents.
  while (next <= count) add(rng() % 2 == 0, 1800 + static_cast<int>(rng() % 150), pick(rng, kSurnames));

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
    r.set(&PedigreeRecord::death_date, date1(p.year + 50 + static_cast<int>(rng() % 40), rng));
    r.set(&PedigreeRecord::birth_place_1, pick(rng, kTowns));
    r.set(&PedigreeRecord::birth_place_2, pick(rng, kCounties));
    r.set(&PedigreeRecord::birth_place_3, pick(rng, kStates));
    r.set(&PedigreeRecord::death_place_1, pick(rng, kTowns));
    r.set(&PedigreeRecord::death_place_2, pick(rng, kCounties));
    r.set(&PedigreeRecord::death_place_3, pick(rng, kStates));
    r.set(&PedigreeRecord::log_id, "ID" + std::to_string(n));
    r.father = p.father;
    r.mother = p.mother;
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
    g.set(&GroupRecord::date_cd, date1(p.year, rng));
    g.set(&GroupRecord::place_cp_1, pick(rng, kTowns));
    g.set(&GroupRecord::place_cp_2, pick(rng, kCounties));
    g.set(&GroupRecord::place_cp_3, pick(rng, kStates));
    g.set(&GroupRecord::place_mp_1, pick(rng, kTowns));
    g.set(&GroupRecord::place_mp_2, pick(rng, kCounties));
    g.set(&GroupRecord::place_mp_3, pick(rng, kStates));
    g.set(&GroupRecord::date_ud, date1(p.year + 60, rng));
    g.set(&GroupRecord::place_up_1, pick(rng, kTowns));
    g.set(&GroupRecord::place_up_2, pick(rng, kCounties));
    g.set(&GroupRecord::place_up_3, pick(rng, kStates));
    for (auto f : {&GroupRecord::date_pd, &GroupRecord::text_pt, &GroupRecord::date_ed, &GroupRecord::text_et,
                   &GroupRecord::date_sd, &GroupRecord::text_st})
      g.fill(f, ' ');
    g.set_group_link(GroupRecord::kSpouseLink, p.spouse);
    g.set_group_link(GroupRecord::kOwnerLink, num);
    g.set_group_link(GroupRecord::kAddressLink, num);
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
    a.set(&AddressRecord::address_line_4, std::to_string(10000 + n % 89999));
    a.set(&AddressRecord::phone, "(555)-123-4567");
    for (auto f : {&AddressRecord::address_extra_1, &AddressRecord::address_extra_2,
                   &AddressRecord::address_extra_3, &AddressRecord::address_extra_4,
                   &AddressRecord::address_extra_5, &AddressRecord::address_extra_6})
      a.fill(f, ' ');
    a.person_record = num;
    a.group_record = num;
    a.set(&AddressRecord::print_flag, n % 50 == 0 ? "N" : "Y");
    a.set(&AddressRecord::filler, kAddressFiller);
    adr += a.to_bytes();
  }
  write_file(dir / "FAMILY.PED", ped);
  write_file(dir / "FAMILY.GRP", grp);
  write_file(dir / "FAMILY.ADR", adr);

  // FAMILY.TXT: records linked front to back, eight lines of notes each.
  std::string txt;
  txt.reserve(static_cast<size_t>(count) * kTextRecordLength);
  for (int n = 1; n <= count; ++n) {
    TextRecord t = TextRecord::appended(static_cast<int16_t>(n));
    t.edit_flags = "A788";
    for (int k = 1; k <= kTextLineCount; ++k)
      t.set_line(k, "Notes on person " + std::to_string(n) + ", line " + std::to_string(k) + ": born in " +
                        pick(rng, kTowns) + ", " + pick(rng, kStates) + ".");
    t.paragraph_number = static_cast<int16_t>(1 + (n - 1) / 4);
    t.previous_record = static_cast<int16_t>(n - 1);
    t.following_record = static_cast<int16_t>(n < count ? n + 1 : 0);
    t.pedigree_ref = static_cast<int16_t>(n);
    txt += t.to_bytes();
  }
  write_file(dir / "FAMILY.TXT", txt);

  // The info file: counts and the update stamp.
  std::vector<std::string> lines;
  {
    std::ifstream in(dir / "FAMILY.DBI", std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
  }
  lines.resize(60);
  RecordCounts counts{static_cast<int16_t>(count), static_cast<int16_t>(count), static_cast<int16_t>(count)};
  set_info_counts(lines, counts, today, now);
  std::string dbi;
  for (auto& l : lines) dbi += l + "\r\n";
  write_file(dir / "FAMILY.DBI", dbi);
  std::printf("wrote %d persons, groups, addresses and text records in %s\n", count, dir.c_str());
  return 0;
}
