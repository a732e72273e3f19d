// The records a setup run must write, built byte by byte from the rules of
// the run (chart numbering, the last-generation table, the field offsets)
// without the record codec or the run's own code, so the tests compare the
// program's files against an independent account of them.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace gnx::setup::expected {

// Builds the expected bytes of a pedigree, group or address record from the chosen settings and a
// record number that counts from 1. The settings go through person(), which works out names, sex
// and family links, and the three byte builders lay the result out at fixed offsets. The group and
// address counts also decide whether a pointer to such a record is written or left 0. Nothing is
// kept between calls apart from constant tables, so records can be asked for in any order.
struct Case {
  int children = 11;  // S
  int persons = 25;   // P
  int file_option = 1;
  std::string fill_style = "B";       // info line 41
  std::string date_fill_style = "L";  // info line 42
  std::string date_format = "1";
  std::string extra_usage;         // info line 35
  std::string address_flag = "Y";  // info line 10
  std::string default_sex = "U";   // info line 11
  int line36 = 25;                 // program information line 36
};

inline int groups(const Case& c) { return c.file_option == 3 || c.file_option == 4 ? 0 : c.persons; }
inline int addresses(const Case& c) {
  int a = c.children == 1 ? c.line36 - 10 : c.line36;
  return c.file_option == 2 || c.file_option == 4 ? 0 : a;
}

inline std::string date_template(const Case& c) {
  if (c.date_fill_style == "D") return std::string(10, '.');
  if (c.date_fill_style == "B") return std::string(10, ' ');
  // The format is read only when the style is neither D nor B, and must then be 1 to 4 to stay
  // inside the array. The shorter templates are padded to the 10 bytes of a date field.
  static const char* names[] = {"MM-DD-YYYY", "DD/MM/YYYY", "DDMMMYYYY ", "YYYYMMDD  "};
  return names[std::stoi(c.date_format) - 1];
}
inline char fill(const Case& c) { return c.fill_style == "B" ? ' ' : '.'; }

// Records above this number have parents 0 (the last generation).
inline int last_parents(int s, int p) {
  // For 11 children and 25 persons, record 17 is chart 7, whose parents, charts 14 and 15, sit at
  // records 24 and 25. Record 18 would need record 26, so its parents are 0.
  static const std::map<std::pair<int, int>, int> table = {{{11, 25}, 17},  {{11, 41}, 25}, {{11, 73}, 41},
                                                           {{11, 137}, 73}, {{1, 15}, 7},   {{1, 31}, 15},
                                                           {{1, 63}, 31},   {{1, 127}, 63}};
  // A pair that is not in the table throws std::out_of_range.
  return table.at({s, p});
}

struct Person {
  std::string given, middle, surname, sex, name_text;
  int father = 0, mother = 0, spouse = 0;
  int children[11] = {};
};

// Record K by chart numbers: chart a = K - S + 1, its father 2a, its mother
// 2a + 1, chart number c sitting at record c + S - 1.
inline Person person(const Case& c, int k) {
  const int s = c.children;
  auto record_of_chart = [&](int chart) { return chart + s - 1; };
  Person p;
  if (k <= s) {
    if (s == 1) {
      p.given = "Your", p.middle = "1st", p.surname = "Child";
    } else {
      p.given = "Your", p.middle = "Child", p.surname = std::to_string(k);
    }
    p.sex = c.default_sex;
    p.father = s + 1;
    p.mother = s + 2;
  } else {
    // With 11 children, record 14 is chart 4: father at 18, mother at 19, spouse 15, and child
    // chart 2 at record 12.
    const int a = k - s + 1;
    p.father = record_of_chart(2 * a);
    p.mother = record_of_chart(2 * a + 1);
    if (a == 2 || a == 3) {
      p.given = "YOU", p.middle = "IF", p.surname = a == 2 ? "MALE" : "FEMALE";
      p.sex = a == 2 ? "M" : "F";
      p.spouse = a == 2 ? k + 1 : k - 1;
      for (int i = 0; i < s; ++i) p.children[i] = i + 1;
    } else {
      const bool is_father = a % 2 == 0;
      p.given = is_father ? "Father" : "Mother";
      p.middle = "of";
      p.surname = std::to_string(record_of_chart(a / 2));
      p.sex = is_father ? "M" : "F";
      p.spouse = is_father ? k + 1 : k - 1;
      p.children[0] = record_of_chart(a / 2);
    }
    // This stays inside the branch for ancestors, so the children always keep their parents.
    if (k > last_parents(s, c.persons)) p.father = p.mother = 0;
  }
  p.name_text = p.given + " " + p.middle + " " + p.surname;
  return p;
}

// Text is cut or padded with spaces to the exact width, so the record keeps its length and callers
// may pass too much fill.
inline void put(std::string& b, std::size_t at, const std::string& text, std::size_t width) {
  std::string t = text.substr(0, width);
  t.resize(width, ' ');
  b.replace(at, width, t);
}
// Low byte first: 500 is stored as F4 01.
inline void put16(std::string& b, std::size_t at, int v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

inline std::string pedigree_bytes(const Case& c, int k) {
  const Person p = person(c, k);
  const std::string d = date_template(c);
  const char f = fill(c);
  std::string b(218, '\0');
  put(b, 0, "P", 1);
  put(b, 1, "A***", 4);
  put16(b, 5, k);
  put(b, 7, p.sex, 1);
  put(b, 8, p.given, 12);
  put(b, 20, p.middle, 10);
  put(b, 30, p.surname, 14);
  put(b, 44, d, 10);
  put(b, 54, d, 10);
  put(b, 64, d, 10);
  put(b, 74, std::string(18, f), 18);
  put(b, 92, std::string(10, f), 10);
  put(b, 102, std::string(14, f), 14);
  put(b, 116, std::string(18, f), 18);
  put(b, 134, std::string(10, f), 10);
  put(b, 144, std::string(14, f), 14);
  put(b, 158, std::string(10, f) + "    ", 14);
  put16(b, 172, p.father);
  put16(b, 174, p.mother);
  put16(b, 176, k <= groups(c) ? k : 0);
  put16(b, 178, k <= addresses(c) ? k : 0);
  // The 38-byte extension: two dates, spouse_1, five zero numbers, "filler".
  std::string ext = d + d;
  ext += std::string(2, '\0');
  ext += std::string(10, '\0');
  ext += "filler";
  b.replace(180, 38, ext);
  // Offset 200 is 180 plus the 20 bytes of the two dates. This must follow the replace above,
  // which puts zeros there.
  put16(b, 200, p.spouse);
  return b;
}

inline std::string group_bytes(const Case& c, int k) {
  const Person p = person(c, k);
  const std::string d = date_template(c);
  const char f = fill(c);
  const bool dated = c.extra_usage == "LDS" || c.extra_usage == "DAT";
  std::string b(281, '\0');
  put(b, 0, "G", 1);
  put(b, 1, "A***", 4);
  put16(b, 5, k);
  put(b, 7, d, 10);
  put(b, 17, d, 10);
  // Each block takes 18 + 10 + 14 = 42 bytes, so the one at 27 ends where the one at 69 begins.
  for (std::size_t at : {27, 69, 121}) {
    put(b, at, std::string(18, f), 18);
    put(b, at + 18, std::string(10, f), 10);
    put(b, at + 28, std::string(14, f), 14);
  }
  put(b, 111, d, 10);
  for (std::size_t at : {163, 183, 203}) put(b, at, dated ? d : std::string(10, f), 10);
  for (std::size_t at : {173, 193, 213}) put(b, at, std::string(10, f), 10);
  // Links count from 1 and take two bytes each, so link 6, the first child, is at 233. Links not
  // set here stay 0.
  auto link = [&](int n, int v) { put16(b, 223 + 2 * (n - 1), v); };
  link(1, p.spouse);
  link(4, k);
  link(5, k <= addresses(c) ? k : 0);
  for (int i = 0; i < 11; ++i) link(6 + i, p.children[i]);
  return b;
}

inline std::string address_bytes(const Case& c, int k) {
  const Person p = person(c, k);
  const char f = fill(c);
  std::string b(235, '\0');
  put(b, 0, "A", 1);
  put(b, 1, "A***", 4);
  put16(b, 5, k);
  // The fill is longer than needed and put cuts it, so a name of any length up to 30 is filled to
  // the field's end.
  put(b, 7, p.name_text + std::string(30, f), 30);
  put(b, 37, "Street" + std::string(24, f), 30);
  put(b, 67, "City" + std::string(10, f) + " State" + std::string(10, f), 30);
  put(b, 97, "Country" + std::string(7, f) + " Zip" + std::string(12, f), 30);
  put(b, 127, "(...)-...-....", 14);
  for (int i = 0; i < 6; ++i) put(b, 141 + 14 * i, std::string(14, f), 14);
  put16(b, 225, k);
  put16(b, 227, groups(c) > 0 ? k : 0);
  put(b, 229, c.address_flag.empty() ? " " : c.address_flag.substr(0, 1), 1);
  put(b, 230, "fille", 5);
  return b;
}

}  // namespace gnx::setup::expected
