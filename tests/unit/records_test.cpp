// Byte layouts of the pedigree, group and address records. The offsets below
// are written out here on their own, not taken from the code, so that a
// wrong offset or width in the record code shows up as a failing field.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "dbfiles/fields.h"
#include "dbfiles/records.h"

namespace gnx {
namespace {

// A buffer whose byte i is a value that differs from its neighbours and
// includes zero bytes, so that every field decodes to something telling.
std::string pattern(std::size_t length) {
  // The step 37 is odd, so any 256 bytes in a row all differ and a field read from a wrong offset
  // shows. The bytes start 11, 48, 85; the zero falls at byte 145, since 145 * 37 + 11 is 21 *
  // 256. Byte 0 is 11, so a patterned record does not count as empty.
  std::string b(length, '\0');
  for (std::size_t i = 0; i < length; ++i) b[i] = static_cast<char>((i * 37 + 11) % 256);
  return b;
}

// Reads a number without help from the record code. The casts to unsigned char matter where char
// is signed: a low byte of FF would otherwise widen to -1 and wipe out the high byte in the OR.
// The byte at + 1 must exist.
int16_t le(const std::string& b, std::size_t at) {
  return static_cast<int16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

// A row ties a place in the record to a member pointer, so check_layout can reach the field of any
// record type as r.*f.member.
template <class R>
struct TextAt {
  const char* name;
  std::size_t offset;
  std::size_t width;
  std::string R::*member;
};
template <class R>
struct NumberAt {
  const char* name;
  std::size_t offset;
  int16_t R::*member;
};

using P = PedigreeRecord;
// Offsets count from 0, with record_id at byte 0. The gaps between these rows are filled by
// kPedNumbers: edit_flags ends at 5, where the two bytes of record_number stand, and sex follows
// at 7.
const std::vector<TextAt<P>> kPedText = {
    {"edit_flags", 1, 4, &P::edit_flags},
    {"sex", 7, 1, &P::sex},
    {"given_name", 8, 12, &P::given_name},
    {"middle_name", 20, 10, &P::middle_name},
    {"surname", 30, 14, &P::surname},
    {"birth_date", 44, 10, &P::birth_date},
    {"date_md", 54, 10, &P::date_md},
    {"death_date", 64, 10, &P::death_date},
    {"birth_place_1", 74, 18, &P::birth_place_1},
    {"birth_place_2", 92, 10, &P::birth_place_2},
    {"birth_place_3", 102, 14, &P::birth_place_3},
    {"death_place_1", 116, 18, &P::death_place_1},
    {"death_place_2", 134, 10, &P::death_place_2},
    {"death_place_3", 144, 14, &P::death_place_3},
    {"log_id", 158, 14, &P::log_id},
    {"extra_date_1", 180, 10, &P::extra_date_1},
    {"extra_date_2", 190, 10, &P::extra_date_2},
    {"filler", 212, 6, &P::filler},
};
// Each number takes two bytes. The six from spouse_1 on fill 200 to 211, between extra_date_2 and
// filler.
const std::vector<NumberAt<P>> kPedNumbers = {
    {"record_number", 5, &P::record_number},
    {"father", 172, &P::father},
    {"mother", 174, &P::mother},
    {"group_record", 176, &P::group_record},
    {"address_record", 178, &P::address_record},
    {"spouse_1", 200, &P::spouse_1},
    {"spouse_2", 202, &P::spouse_2},
    {"spouse_3", 204, &P::spouse_3},
    {"extra_link_1", 206, &P::extra_link_1},
    {"extra_link_2", 208, &P::extra_link_2},
    {"extra_link_3", 210, &P::extra_link_3},
};

using G = GroupRecord;
// The last text ends at 213 + 10 = 223. From there to the record's end at 281 lie 29 links of two
// bytes, which have no row here and are checked in GroupLinksAtTheirOffsets.
const std::vector<TextAt<G>> kGrpText = {
    {"edit_flags", 1, 4, &G::edit_flags},    {"date_ld", 7, 10, &G::date_ld},
    {"date_cd", 17, 10, &G::date_cd},        {"place_cp_1", 27, 18, &G::place_cp_1},
    {"place_cp_2", 45, 10, &G::place_cp_2},  {"place_cp_3", 55, 14, &G::place_cp_3},
    {"place_mp_1", 69, 18, &G::place_mp_1},  {"place_mp_2", 87, 10, &G::place_mp_2},
    {"place_mp_3", 97, 14, &G::place_mp_3},  {"date_ud", 111, 10, &G::date_ud},
    {"place_up_1", 121, 18, &G::place_up_1}, {"place_up_2", 139, 10, &G::place_up_2},
    {"place_up_3", 149, 14, &G::place_up_3}, {"date_pd", 163, 10, &G::date_pd},
    {"text_pt", 173, 10, &G::text_pt},       {"date_ed", 183, 10, &G::date_ed},
    {"text_et", 193, 10, &G::text_et},       {"date_sd", 203, 10, &G::date_sd},
    {"text_st", 213, 10, &G::text_st},
};
const std::vector<NumberAt<G>> kGrpNumbers = {{"record_number", 5, &G::record_number}};

using A = AddressRecord;
const std::vector<TextAt<A>> kAdrText = {
    {"edit_flags", 1, 4, &A::edit_flags},
    {"address_line_1", 7, 30, &A::address_line_1},
    {"address_line_2", 37, 30, &A::address_line_2},
    {"address_line_3", 67, 30, &A::address_line_3},
    {"address_line_4", 97, 30, &A::address_line_4},
    {"phone", 127, 14, &A::phone},
    {"address_extra_1", 141, 14, &A::address_extra_1},
    {"address_extra_2", 155, 14, &A::address_extra_2},
    {"address_extra_3", 169, 14, &A::address_extra_3},
    {"address_extra_4", 183, 14, &A::address_extra_4},
    {"address_extra_5", 197, 14, &A::address_extra_5},
    {"address_extra_6", 211, 14, &A::address_extra_6},
    {"print_flag", 229, 1, &A::print_flag},
    {"filler", 230, 5, &A::filler},
};
const std::vector<NumberAt<A>> kAdrNumbers = {
    {"record_number", 5, &A::record_number},
    {"person_record", 225, &A::person_record},
    {"group_record", 227, &A::group_record},
};

// Decoding a patterned buffer puts the bytes at each offset into the field
// named there; encoding distinct values puts each at its offset; the layout
// lists the same fields and covers every byte once.
template <class R>
void check_layout(std::size_t length, const std::vector<TextAt<R>>& texts, const std::vector<NumberAt<R>>& numbers,
                  std::size_t extra_bytes_checked_elsewhere = 0) {
  // Decoding is checked first, against bytes cut straight from the buffer. Only whether
  // extra_bytes_checked_elsewhere is zero matters below; its size is not used.
  const std::string bytes = pattern(length);
  const R r = R::from_bytes(bytes);
  EXPECT_EQ(r.record_id, bytes[0]);
  for (const auto& f : texts) EXPECT_EQ(r.*f.member, bytes.substr(f.offset, f.width)) << f.name;
  for (const auto& f : numbers) EXPECT_EQ(r.*f.member, le(bytes, f.offset)) << f.name;
  // Comparing the whole record also covers bytes without a row in the tables, such as the group
  // links.
  EXPECT_EQ(r.to_bytes(), bytes);

  R w;
  w.record_id = 'Z';
  // Numbers start at -18763 and rise by 1237, so each field gets its own value. The pedigree
  // record's eleven end at -6393, well inside int16_t.
  int16_t v = -20000;
  // Each name is lengthened past its field's width, so set has to cut it: sex keeps just "s",
  // while address_line_1 keeps its 14 characters and 16 signs.
  for (const auto& f : texts) w.set(f.member, std::string(f.name) + "@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@@");
  for (const auto& f : numbers) (w.*f.member) = (v += 1237);
  const std::string out = w.to_bytes();
  // This has to stop the check on a wrong size, because substr below throws when an offset lies
  // past the end.
  ASSERT_EQ(out.size(), length);
  EXPECT_EQ(out[0], 'Z');
  for (const auto& f : texts)
    EXPECT_EQ(out.substr(f.offset, f.width), (std::string(f.name) + std::string(40, '@')).substr(0, f.width)) << f.name;
  // Starting again from the same value and walking the table in the same order gives back the
  // number stored in each field.
  v = -20000;
  for (const auto& f : numbers) EXPECT_EQ(le(out, f.offset), (v += 1237)) << f.name;

  // Layout: the same names at the same places, contiguous from 0 to length.
  std::vector<FieldInfo> expected = {{"record_id", 0, 1, FieldKind::byte}};
  for (const auto& f : texts) expected.push_back({f.name, f.offset, f.width, FieldKind::text});
  for (const auto& f : numbers) expected.push_back({f.name, f.offset, 2, FieldKind::number});
  std::sort(expected.begin(), expected.end(), [](auto& a, auto& b) { return a.offset < b.offset; });
  std::vector<FieldInfo> got = R::layout();
  std::size_t at = 0;
  std::size_t matched = 0;
  // at holds the end of the field before, so a gap or an overlap shows as a differing offset, and
  // the fields must come in file order.
  for (const FieldInfo& g : got) {
    EXPECT_EQ(g.offset, at) << g.name;
    at = g.offset + g.width;
    auto it = std::find_if(expected.begin(), expected.end(), [&](auto& e) { return e.name == g.name; });
    // A layout entry missing from the tables is passed over here, but its width still counts
    // towards at. The size check at the end limits how many such entries there may be: one for the
    // group record, none for the others.
    if (it == expected.end()) continue;
    ++matched;
    EXPECT_EQ(g.offset, it->offset) << g.name;
    EXPECT_EQ(g.width, it->width) << g.name;
    EXPECT_EQ(g.kind, it->kind) << g.name;
  }
  EXPECT_EQ(at, length);
  EXPECT_EQ(matched, expected.size());
  EXPECT_EQ(got.size(), expected.size() + (extra_bytes_checked_elsewhere ? 1 : 0));
}

TEST(RecordLayout, Pedigree) { check_layout<P>(218, kPedText, kPedNumbers); }
// 58 is the 29 links of two bytes each; being nonzero, it allows the one layout entry that has no
// row in the tables.
TEST(RecordLayout, Group) { check_layout<G>(281, kGrpText, kGrpNumbers, 58); }
TEST(RecordLayout, Address) { check_layout<A>(235, kAdrText, kAdrNumbers); }

TEST(RecordLayout, LengthConstants) {
  EXPECT_EQ(kPedigreeRecordLength, 218u);
  EXPECT_EQ(kGroupRecordLength, 281u);
  EXPECT_EQ(kAddressRecordLength, 235u);
}

TEST(RecordLayout, GroupLinksAtTheirOffsets) {
  const std::string bytes = pattern(281);
  const G g = G::from_bytes(bytes);
  // Links count from 1: link 1 is at 223 and link 29 at 279, the last two bytes of the record.
  for (int k = 1; k <= 29; ++k) EXPECT_EQ(g.group_link(k), le(bytes, 223 + 2 * (k - 1))) << k;

  G w;
  // The values run from -14000 to 14000, so both signs are stored. The bytes before 223 must stay
  // zero, which shows that no link is written too low.
  for (int k = 1; k <= 29; ++k) w.set_group_link(k, static_cast<int16_t>(k * 1000 - 15000));
  const std::string out = w.to_bytes();
  for (int k = 1; k <= 29; ++k) EXPECT_EQ(le(out, 223 + 2 * (k - 1)), k * 1000 - 15000) << k;
  EXPECT_EQ(out.substr(0, 223), std::string(223, '\0'));
}

TEST(RecordLayout, GroupLinkNumbersAndSlots) {
  G g;
  // Child n is link n + 5. Child 1 is link 6 at 223 + 2 * 5 = 233, and child 20 is link 25 at 271.
  g.set_child(1, 101);
  g.set_child(20, 120);
  EXPECT_EQ(g.group_link(6), 101);
  EXPECT_EQ(g.group_link(25), 120);
  const std::string out = g.to_bytes();
  EXPECT_EQ(le(out, 233), 101);
  EXPECT_EQ(le(out, 271), 120);
  // Link 6 of group record 3 sits at file offsets 795 and 796.
  EXPECT_EQ(record_offset(3, kGroupRecordLength), 562u);
  EXPECT_EQ(record_offset(3, kGroupRecordLength) + 233, 795u);

  for (int bad : {0, 30, -1}) {
    EXPECT_THROW(g.group_link(bad), std::out_of_range) << bad;
    EXPECT_THROW(g.set_group_link(bad, 1), std::out_of_range) << bad;
  }
  EXPECT_THROW(g.child(0), std::out_of_range);
  // Child 21 would be link 26, which is a valid link, so child has to check its own range of 1 to
  // 20 and cannot leave that to group_link.
  EXPECT_THROW(g.child(21), std::out_of_range);
}

TEST(RecordLayout, RelatedGroupsAboveTheCountAreNone) {
  G g;
  // Links 27 to 29 are related groups 1 to 3. The second argument is the highest record number in
  // use: with 5, link value 5 still counts, while 6 and -2 read as 0.
  g.set_group_link(27, 5);
  g.set_group_link(28, 6);
  g.set_group_link(29, -2);
  EXPECT_EQ(g.related_group(1, 5), 5);
  EXPECT_EQ(g.related_group(2, 5), 0);
  EXPECT_EQ(g.related_group(3, 5), 0);
  EXPECT_EQ(g.related_group(2, 6), 6);
  // A fourth related group would be link 30, past the end of the record, so it throws instead of
  // giving 0.
  EXPECT_THROW(g.related_group(4, 10), std::out_of_range);
  EXPECT_EQ(link_or_none(0, 10), 0);
  EXPECT_EQ(link_or_none(10, 10), 10);
  EXPECT_EQ(link_or_none(11, 10), 0);
}

TEST(RecordLayout, IntegersAreLittleEndianTwosComplement) {
  P p;
  p.father = 300;
  p.mother = -1;
  p.group_record = 32767;
  p.address_record = -32768;
  const std::string out = p.to_bytes();
  // 300 is 0x012C, stored as 2C 01. The explicit length of 2 is needed for the -32768 case below,
  // where a literal starting with a zero byte would otherwise give an empty string.
  EXPECT_EQ(out.substr(172, 2), std::string("\x2C\x01", 2));
  EXPECT_EQ(out.substr(174, 2), std::string("\xFF\xFF", 2));
  EXPECT_EQ(out.substr(176, 2), std::string("\xFF\x7F", 2));
  EXPECT_EQ(out.substr(178, 2), std::string("\x00\x80", 2));
  const P back = P::from_bytes(out);
  EXPECT_EQ(back.father, 300);
  EXPECT_EQ(back.mother, -1);
  EXPECT_EQ(back.group_record, 32767);
  EXPECT_EQ(back.address_record, -32768);
}

TEST(RecordLayout, TextsAreFittedToTheirWidth) {
  EXPECT_EQ(fit("Smith", 8), "Smith   ");
  EXPECT_EQ(fit("  x", 4), "  x ");  // left-aligned as given, not trimmed
  EXPECT_EQ(fit("", 3), "   ");
  EXPECT_EQ(fit("abcdef", 3), "abc");

  P p;
  p.set(&P::surname, "Abcdefghijklmnopqrst");  // 20 characters
  EXPECT_EQ(p.surname, "Abcdefghijklmn");
  EXPECT_EQ(p.to_bytes().substr(30, 14), "Abcdefghijklmn");
  EXPECT_EQ(p.to_bytes().substr(44, 1), std::string(1, '\0'));  // the next field is untouched

  A a;
  // The text has 31 characters, and the Y that is cut off would have landed in the first byte of
  // address_line_2.
  a.set(&A::address_line_1, std::string(30, 'x') + "Y");
  EXPECT_EQ(a.address_line_1, std::string(30, 'x'));
  a.set(&A::address_line_2, "Main St");
  EXPECT_EQ(a.to_bytes().substr(37, 30), "Main St" + std::string(23, ' '));

  // A member assigned a text of the wrong width is still stored at its width.
  p.given_name = "Jo";
  EXPECT_EQ(p.to_bytes().substr(8, 12), "Jo          ");
  p.given_name = "Johannes-Christophorus";
  EXPECT_EQ(p.to_bytes().substr(8, 12), "Johannes-Chr");
  EXPECT_EQ(p.to_bytes().size(), 218u);

  G g;
  // fill puts the character in every column of the field, here 18. width needs only the member
  // pointer, no record.
  g.fill(&G::place_cp_1, '.');
  EXPECT_EQ(g.place_cp_1, std::string(18, '.'));
  EXPECT_EQ(G::width(&G::place_mp_3), 14u);
  EXPECT_EQ(A::width(&A::print_flag), 1u);
}

TEST(RecordLayout, ShortInputReadsAsZeros) {
  const P empty = P::from_bytes("");
  // Missing bytes read as zero, byte 0 among them, and that byte alone makes a record empty. A
  // record made without input is all zeros too; its texts are not blanks.
  EXPECT_TRUE(empty.is_empty());
  EXPECT_EQ(empty.to_bytes(), std::string(218, '\0'));
  EXPECT_EQ(P().to_bytes(), std::string(218, '\0'));
  EXPECT_EQ(G().to_bytes(), std::string(281, '\0'));
  EXPECT_EQ(A().to_bytes(), std::string(235, '\0'));

  const A part = A::from_bytes("A***");  // record_id and three bytes of edit_flags
  EXPECT_FALSE(part.is_empty());
  // The length of 4 keeps the zero byte in the expected text: edit_flags covers bytes 1 to 4, and
  // the input ends after byte 3.
  EXPECT_EQ(part.edit_flags, std::string("***\0", 4));
  EXPECT_EQ(part.to_bytes(), std::string("A***") + std::string(231, '\0'));

  // Longer input: the record is its first 281 bytes.
  const std::string two = pattern(281) + "GXXXX";
  EXPECT_EQ(G::from_bytes(two).to_bytes(), pattern(281));
}

TEST(RecordLayout, FirstByteZeroIsEmptyWhateverFollows) {
  std::string b = pattern(218);
  b[0] = '\0';
  EXPECT_TRUE(P::from_bytes(b).is_empty());
  b[0] = 'P';
  EXPECT_FALSE(P::from_bytes(b).is_empty());

  // A count stops at the first empty record, even with records after it.
  std::string file = P::from_bytes(b).to_bytes() + P::from_bytes(b).to_bytes();
  // The file becomes two records, an empty one and a further record, so the count is 2 although
  // three records are in use.
  std::string hole = b;
  hole[0] = '\0';
  file += hole + b;
  EXPECT_EQ(count_leading_records(file, 218), 2);
  EXPECT_EQ(count_leading_records("", 218), 0);
  // The 100 bytes start with 'P', and that is enough for the cut-off record to count.
  EXPECT_EQ(count_leading_records(b.substr(0, 100), 218), 1);  // a partial last record
}

TEST(RecordLayout, ArbitraryBytesRoundTrip) {
  // The fixed seed gives the same bytes on each run with the same library, so a failure can be
  // repeated.
  std::mt19937 rng(1234);
  std::uniform_int_distribution<int> byte(0, 255);
  auto random_bytes = [&](std::size_t n) {
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(byte(rng));
    return s;
  };
  for (int i = 0; i < 50; ++i) {
    const std::string p = random_bytes(218), g = random_bytes(281), a = random_bytes(235);
    EXPECT_EQ(P::from_bytes(p).to_bytes(), p);
    EXPECT_EQ(G::from_bytes(g).to_bytes(), g);
    EXPECT_EQ(A::from_bytes(a).to_bytes(), a);
    P pr = P::from_bytes(p);
    // extension covers bytes 180 to 217, the six links included. Putting it back must change
    // nothing, whatever the bytes, so the links have to pass through as raw byte pairs.
    pr.set_extension(pr.extension());
    EXPECT_EQ(pr.to_bytes(), p);
  }
}

TEST(RecordLayout, PedigreeExtensionByPosition) {
  // The extension of a person whose spouse is record 13, as the setup run
  // writes it: two date templates, 0D 00, ten bytes 00, "filler".
  P p;
  p.set(&P::extra_date_1, "MM-DD-YYYY");
  p.set(&P::extra_date_2, "MM-DD-YYYY");
  p.spouse_1 = 13;
  p.set(&P::filler, kPedigreeFiller);
  // 13 is stored as 0D 00. The ten zero bytes are the other two spouses and the three extra links,
  // which makes 20 + 2 + 10 + 6 = 38 bytes.
  const std::string expected = "MM-DD-YYYYMM-DD-YYYY" + std::string("\x0D\x00", 2) + std::string(10, '\0') + "filler";
  EXPECT_EQ(p.extension(), expected);
  EXPECT_EQ(p.to_bytes().substr(180, 38), expected);

  // Placing an area: the import's new-person area, dots where the links go.
  P q;
  // The area is placed purely by position: ten dots, ten slashes, twelve dots over the six links,
  // then the filler. Two dots are 2E 2E, so each link reads as 0x2E2E, or 11822.
  q.set_extension("..........//////////............filler");
  EXPECT_EQ(q.extra_date_1, "..........");
  EXPECT_EQ(q.extra_date_2, "//////////");
  for (int16_t P::*m : {&P::spouse_1, &P::spouse_2, &P::spouse_3, &P::extra_link_1, &P::extra_link_2, &P::extra_link_3})
    EXPECT_EQ(q.*m, 0x2E2E);
  EXPECT_EQ(q.filler, "filler");
  EXPECT_EQ(q.to_bytes().substr(180, 38), "..........//////////............filler");
  EXPECT_EQ(q.to_bytes().substr(0, 180), std::string(180, '\0'));

  // A short area is blank-filled to 38.
  q.set_extension("ABC");
  EXPECT_EQ(q.extension(), "ABC" + std::string(35, ' '));
  // The blanks reach the links as well: two of them read as 0x2020, or 8224, not as 0.
  EXPECT_EQ(q.spouse_1, 0x2020);
}

TEST(RecordLayout, DateFields) {
  const std::string bytes = pattern(218);
  const P p = P::from_bytes(bytes);
  const std::size_t ped_offsets[] = {44, 54, 64, 180, 190};
  // The loop below indexes the list up to 4, so a wrong size must end the test first. The offsets
  // also fix the order of the list.
  ASSERT_EQ(kPedigreeDateFields.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(p.*kPedigreeDateFields[i], bytes.substr(ped_offsets[i], 10));

  const std::string gb = pattern(281);
  const G g = G::from_bytes(gb);
  const std::size_t grp_offsets[] = {7, 17, 111};
  // These are date_pd, date_ed and date_sd; the ten-byte texts that follow each of them are not
  // date fields.
  const std::size_t opt_offsets[] = {163, 183, 203};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(g.*kGroupDateFields[i], gb.substr(grp_offsets[i], 10));
    EXPECT_EQ(g.*kGroupOptionalDateFields[i], gb.substr(opt_offsets[i], 10));
  }
}

TEST(RecordLayout, TypesAndFlags) {
  G g;
  struct Case {
    char id;
    bool family, text_data, empty;
  };
  // The type letter is compared exactly: 'g' is neither a family group nor text data, yet the
  // record is not empty, because its first byte is not zero.
  for (const Case c : {Case{'G', true, false, false}, Case{'P', false, true, false}, Case{'C', false, true, false},
                       Case{'\0', false, false, true}, Case{'g', false, false, false}}) {
    g.record_id = c.id;
    EXPECT_EQ(g.is_family_group(), c.family) << c.id;
    EXPECT_EQ(g.is_text_data(), c.text_data) << c.id;
    EXPECT_EQ(g.is_empty(), c.empty) << c.id;
  }
  A a;
  // Only a capital N excludes an address; a small n or a blank does not. The second check shows
  // that the flag survives being stored and read back.
  for (auto [flag, excluded] : {std::pair{"N", true}, {"n", false}, {"Y", false}, {" ", false}}) {
    a.set(&A::print_flag, flag);
    EXPECT_EQ(a.excluded_from_runs(), excluded) << flag;
    EXPECT_EQ(A::from_bytes(a.to_bytes()).excluded_from_runs(), excluded) << flag;
  }
  a.set(&A::filler, kAddressFiller);
  // The field is five bytes wide and ends the record at 235, so "fille" is what is stored.
  EXPECT_EQ(a.to_bytes().substr(230, 5), "fille");
}

}  // namespace
}  // namespace gnx
