#include "framework/runtime/keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace gnx {
namespace {

// Everything the decoder gives for bytes fed at once, with a lone Esc settled
// afterwards.
std::vector<Key> decode(std::string_view bytes) {
  KeyDecoder d;
  d.feed(bytes, 1000);
  d.flush(1000 + KeyDecoder::kPartialTimeoutMs);
  std::vector<Key> keys;
  for (Key k; d.next(k);) keys.push_back(k);
  return keys;
}

std::vector<Key> keys(std::initializer_list<Key> ks) { return ks; }
Key ext(int scan) { return ext_key(scan); }

struct SequenceCase {
  const char* bytes;
  int scan;
};

// Every sequence the terminals send for the keys the programs use.
const SequenceCase kSequenceCases[] = {
    // F1-F10
    {"\x1bOP", 59},
    {"\x1bOQ", 60},
    {"\x1bOR", 61},
    {"\x1bOS", 62},
    {"\x1b[15~", 63},
    {"\x1b[17~", 64},
    {"\x1b[18~", 65},
    {"\x1b[19~", 66},
    {"\x1b[20~", 67},
    {"\x1b[21~", 68},
    {"\x1b[11~", 59},
    {"\x1b[14~", 62},
    {"\x1b[[A", 59},
    {"\x1b[[E", 63},
    // Shift-F1-F10, CSI ;2 form
    {"\x1b[1;2P", 84},
    {"\x1b[1;2Q", 85},
    {"\x1b[1;2R", 86},
    {"\x1b[1;2S", 87},
    {"\x1b[15;2~", 88},
    {"\x1b[17;2~", 89},
    {"\x1b[18;2~", 90},
    {"\x1b[19;2~", 91},
    {"\x1b[20;2~", 92},
    {"\x1b[21;2~", 93},
    {"\x1bO2P", 84},
    // Shift-F1-F8, the older ESC [25~..34~ form
    {"\x1b[25~", 84},
    {"\x1b[26~", 85},
    {"\x1b[28~", 86},
    {"\x1b[29~", 87},
    {"\x1b[31~", 88},
    {"\x1b[32~", 89},
    {"\x1b[33~", 90},
    {"\x1b[34~", 91},
    // Ctrl-F1-F10
    {"\x1b[1;5P", 94},
    {"\x1b[1;5Q", 95},
    {"\x1b[1;5R", 96},
    {"\x1b[1;5S", 97},
    {"\x1b[15;5~", 98},
    {"\x1b[17;5~", 99},
    {"\x1b[18;5~", 100},
    {"\x1b[19;5~", 101},
    {"\x1b[20;5~", 102},
    {"\x1b[21;5~", 103},
    {"\x1bO5S", 97},
    {"\x1b[21^", 103},
    // Alt-F1-F10
    {"\x1b[1;3P", 104},
    {"\x1b[1;3Q", 105},
    {"\x1b[1;3R", 106},
    {"\x1b[1;3S", 107},
    {"\x1b[15;3~", 108},
    {"\x1b[17;3~", 109},
    {"\x1b[18;3~", 110},
    {"\x1b[19;3~", 111},
    {"\x1b[20;3~", 112},
    {"\x1b[21;3~", 113},
    {"\x1bO3Q", 105},
    // Cursor keys, both modes
    {"\x1b[A", 72},
    {"\x1b[B", 80},
    {"\x1b[C", 77},
    {"\x1b[D", 75},
    {"\x1bOA", 72},
    {"\x1bOB", 80},
    {"\x1bOC", 77},
    {"\x1bOD", 75},
    // Home / End in all forms
    {"\x1b[H", 71},
    {"\x1b[1~", 71},
    {"\x1bOH", 71},
    {"\x1b[7~", 71},
    {"\x1b[F", 79},
    {"\x1b[4~", 79},
    {"\x1bOF", 79},
    {"\x1b[8~", 79},
    // PgUp / PgDn, Ins / Del
    {"\x1b[5~", 73},
    {"\x1b[6~", 81},
    {"\x1b[2~", 82},
    {"\x1b[3~", 83},
    // Ctrl forms
    {"\x1b[1;5D", 115},
    {"\x1b[1;5C", 116},
    {"\x1b[1;5H", 119},
    {"\x1b[1;5F", 117},
    {"\x1b[5;5~", 132},
    {"\x1b[6;5~", 118},
    {"\x1bOd", 115},
    {"\x1bOc", 116},
    // Shift-Tab
    {"\x1b[Z", 15},
    // F11, F12: codes of their own that no program uses
    {"\x1b[23~", 133},
    {"\x1b[24~", 134},
};

TEST(KeyDecoder, EverySequenceGivesItsScanCode) {
  for (const auto& c : kSequenceCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(decode(c.bytes), keys({ext(c.scan)}));
  }
}

TEST(KeyDecoder, TableHasNoSequenceTwice) {
  std::set<std::string_view> seen;
  for (const auto& s : key_sequences()) EXPECT_TRUE(seen.insert(s.bytes).second) << s.bytes.substr(1);
}

TEST(KeyDecoder, SequencesBetweenCharactersAndBackToBack) {
  EXPECT_EQ(decode("a\x1bOPb\x1b[21;5~\x1b[Zc"), keys({"a", ext(59), "b", ext(103), ext(15), "c"}));
}

TEST(KeyDecoder, PlainControlKeys) {
  EXPECT_EQ(decode("\r"), keys({"\r"}));
  EXPECT_EQ(decode("\n"), keys({"\r"}));
  EXPECT_EQ(decode("\r\n"), keys({"\r"}));  // one Enter
  EXPECT_EQ(decode("\r\r"), keys({"\r", "\r"}));
  EXPECT_EQ(decode("\n\n"), keys({"\r", "\r"}));
  EXPECT_EQ(decode("\x7f"), keys({"\b"}));
  EXPECT_EQ(decode("\b"), keys({"\b"}));
  EXPECT_EQ(decode("\t"), keys({"\t"}));
  EXPECT_EQ(decode(std::string_view("x\0y", 3)), keys({"x", "y"}));  // NUL dropped
  EXPECT_EQ(decode("\x03"), keys({"\x03"}));                         // Ctrl-C is an ordinary key
}

TEST(KeyDecoder, LoneEscIsToldFromASequenceByTime) {
  KeyDecoder d;
  Key k;
  EXPECT_EQ(d.pending_timeout_ms(0), -1);
  d.feed("\x1b", 100);
  EXPECT_EQ(d.pending_timeout_ms(100), KeyDecoder::kEscTimeoutMs);
  EXPECT_EQ(d.pending_timeout_ms(110), KeyDecoder::kEscTimeoutMs - 10);
  d.flush(110);  // too early: still waits
  EXPECT_FALSE(d.next(k));
  d.flush(100 + KeyDecoder::kEscTimeoutMs);
  ASSERT_TRUE(d.next(k));
  EXPECT_EQ(k, "\x1b");
  EXPECT_EQ(d.pending_timeout_ms(200), -1);

  // The rest of the sequence arriving in time makes it a key, however late it
  // is read: only flush() decides on time.
  d.feed("\x1b", 300);
  d.feed("[A", 300 + 5 * KeyDecoder::kEscTimeoutMs);
  ASSERT_TRUE(d.next(k));
  EXPECT_EQ(k, ext(72));
  EXPECT_FALSE(d.next(k));
}

TEST(KeyDecoder, EscFollowedByANonSequenceByte) {
  EXPECT_EQ(decode("\x1bq"), keys({"\x1b", "q"}));
  EXPECT_EQ(decode("\x1b\x1b"), keys({"\x1b", "\x1b"}));
  EXPECT_EQ(decode("\x1b\x1bOP"), keys({"\x1b", ext(59)}));
  EXPECT_EQ(decode("\x1b\r"), keys({"\x1b", "\r"}));
}

TEST(KeyDecoder, SequenceSplitIntoPieces) {
  for (std::string seq : {"\x1b[21;5~", "\x1bOP", "\x1b[1;5D", "\x1b[[B"}) {
    for (size_t cut = 1; cut < seq.size(); ++cut) {
      KeyDecoder d;
      d.feed(seq.substr(0, cut), 0);
      Key k;
      EXPECT_FALSE(d.next(k));
      EXPECT_GE(d.pending_timeout_ms(0), 0);
      d.flush(1);
      d.feed(seq.substr(cut), 2);
      ASSERT_TRUE(d.next(k)) << cut;
      EXPECT_EQ(k, decode(seq).at(0));
      EXPECT_FALSE(d.next(k));
    }
  }
}

TEST(KeyDecoder, UnfinishedSequenceIsDroppedAfterItsTimeout) {
  KeyDecoder d;
  Key k;
  d.feed("\x1b[1;", 0);
  EXPECT_EQ(d.pending_timeout_ms(0), KeyDecoder::kPartialTimeoutMs);
  d.flush(KeyDecoder::kPartialTimeoutMs);
  ASSERT_TRUE(d.next(k));  // an unknown key, not nothing
  EXPECT_EQ(k, ext(kScanUnknownKey));
  EXPECT_FALSE(d.next(k));
  EXPECT_EQ(d.pending_timeout_ms(0), -1);
  d.feed("5Dx", 500);  // the rest, too late: not a key of its own
  std::vector<Key> got;
  for (; d.next(k);) got.push_back(k);
  EXPECT_EQ(got, keys({"5", "D", "x"}));
}

TEST(KeyDecoder, UnknownSequencesBecomeOneUnknownKey) {
  const Key unknown = ext(kScanUnknownKey);
  EXPECT_EQ(decode("a\x1b[1;2Ab"), keys({"a", unknown, "b"}));          // Shift-Up
  EXPECT_EQ(decode("\x1b[1;3A"), keys({unknown}));                      // Alt-Up
  EXPECT_EQ(decode("\x1b[23;2~\x1b[24;5~"), keys({unknown, unknown}));  // Shift-F11, Ctrl-F12
  EXPECT_EQ(decode("\x1b[1;6P\x1b[21;7~"), keys({unknown, unknown}));   // other modifiers
  EXPECT_EQ(decode("\x1b[2$z"), keys({unknown, "z"}));                  // rxvt Shift-Ins
  EXPECT_EQ(decode("\x1b[" + std::string(40, '1') + "~z"), keys({unknown, "z"}));
  EXPECT_EQ(decode("\x1bO2X"), keys({unknown}));
  // A control byte cuts a sequence short and counts by itself.
  EXPECT_EQ(decode("\x1b[1\r"), keys({unknown, "\r"}));
  EXPECT_EQ(decode("\x1b[1\x1b[B"), keys({unknown, ext(80)}));
  // What the terminal sends of its own is no key at all.
  EXPECT_EQ(decode("\x1b[200~hi\x1b[201~"), keys({"h", "i"}));  // paste brackets
  EXPECT_EQ(decode("\x1b[?1;2c!"), keys({"!"}));                // a terminal reply
  EXPECT_EQ(decode("\x1b[<0;12;34M"), keys({}));                // a mouse report
  EXPECT_EQ(decode("\x1b[>0;95;0c"), keys({}));                 // a version reply
}

TEST(KeyDecoder, Utf8BecomesCodePage437) {
  EXPECT_EQ(decode("\xc3\xa9"), keys({"\x82"}));                  // é
  EXPECT_EQ(decode("\xc3\x87\xc3\xbc"), keys({"\x80", "\x81"}));  // Çü
  EXPECT_EQ(decode("\xe2\x95\x94"), keys({"\xc9"}));              // ╔
  EXPECT_EQ(decode("\xc2\xa0"), keys({"\xff"}));                  // no-break space
  // A character the system cannot take is handed on as such, to be refused
  // with a beep, never lost unheard.
  const Key none = ext(kScanNoCharacter);
  EXPECT_EQ(decode("\xc3\x80"), keys({none}));  // À has no byte
  EXPECT_EQ(decode("a\xe2\x80\x94"
                   "b"),
            keys({"a", none, "b"}));                          // em dash
  EXPECT_EQ(decode("\xe2\x82\xac"), keys({none}));            // €
  EXPECT_EQ(decode("\xe2\x98\xba"), keys({none}));            // ☺ must not act as Ctrl-A
  EXPECT_EQ(decode("\xe2\x8c\x82"), keys({none}));            // ⌂ must not act as Backspace
  EXPECT_EQ(decode("\xf0\x9f\x98\x80x"), keys({none, "x"}));  // emoji
  EXPECT_EQ(decode("\xc3x"), keys({none, "x"}));              // broken character
  EXPECT_EQ(decode("\xc3"), keys({none}));                    // unfinished at its timeout
  EXPECT_EQ(decode("\xe0\x80\xa1"), keys({none}));            // overlong
  EXPECT_EQ(decode("\x80\xffz"), keys({none, none, "z"}));    // stray bytes
  EXPECT_EQ(decode("\xed\xa0\x80"), keys({none}));            // surrogate

  KeyDecoder d;  // split over two reads
  Key k;
  d.feed("\xe2\x95", 0);
  EXPECT_FALSE(d.next(k));
  d.feed("\x90", 1);
  ASSERT_TRUE(d.next(k));
  EXPECT_EQ(k, "\xcd");  // ═
}

TEST(KeyDecoder, PrefixKeysGiveFunctionKeys) {
  struct Case {
    std::string bytes;
    std::vector<Key> want;
  } cases[] = {
      {"\x06"
       "1",
       {ext(59)}},
      {"\x06"
       "0",
       {ext(68)}},
      {"\x13"
       "1",
       {ext(84)}},
      {"\x13"
       "0",
       {ext(93)}},
      {"\x14"
       "1",
       {ext(94)}},
      {"\x14"
       "0",
       {ext(103)}},
      {"\x01"
       "1",
       {ext(104)}},
      {"\x01"
       "5",
       {ext(108)}},
      {"\x01"
       "0",
       {ext(113)}},
      // a plain function key after the prefix
      {"\x01\x1bOP", {ext(104)}},
      {"\x13\x1b[21~", {ext(93)}},
      // Ctrl forms of the cursor keys, Shift-Tab
      {"\x14\x1b[D", {ext(115)}},
      {"\x14\x1b[C", {ext(116)}},
      {"\x14\x1b[1~", {ext(119)}},
      {"\x14\x1b[4~", {ext(117)}},
      {"\x14\x1b[5~", {ext(132)}},
      {"\x14\x1b[6~", {ext(118)}},
      {"\x13\t", {ext(15)}},
      // Esc cancels; another key is taken as it is; a new prefix replaces the old
      {"\x06\x1b"
       "1",
       {"1"}},
      {"\x06x1", {"x", "1"}},
      {"\x06\r", {"\r"}},
      {"\x06\x01"
       "2",
       {ext(105)}},
      {"\x14\x1b[A", {ext(72)}},
      {"\x06\x1b[D", {ext(75)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(decode(c.bytes), c.want);
  }

  // The prefix waits for its key without a time limit.
  KeyDecoder d;
  Key k;
  d.feed("\x01", 0);
  EXPECT_EQ(d.pending_timeout_ms(0), -1);
  d.flush(100000);
  d.feed("4", 200000);
  ASSERT_TRUE(d.next(k));
  EXPECT_EQ(k, ext(107));
}

TEST(KeyDecoder, HelpLineFitsTheScreen) { EXPECT_LT(kAltKeyHelp.size(), 80u); }

}  // namespace
}  // namespace gnx

namespace gnx {
namespace {

// Typed ahead across a chain: one decoder is fed the first bytes, its program
// uses `used` keys and starts the next one, whose decoder takes the hand-over
// and then reads the rest. The second program gets exactly the keys the
// whole input gives after those used, as if no program had changed.
struct HandoverCase {
  const char* first;
  const char* rest;
  size_t used;
};

const HandoverCase kHandoverCases[] = {
    {"DE2", "", 2},                               // undelivered keys
    {"DE2Y", "\r", 3},       {"DE\x1b", "", 2},   // a lone Esc still waiting on its time
    {"DE\x1b[1", "5~x", 2},                       // a function key split by the exec
    {"DE\x1bO", "P", 2},     {"DE\x06", "3", 2},  // Ctrl-F prefix, then its digit
    {"DE\x14", "\x1b[D", 2},                      // Ctrl-T before Left
    {"DE\r", "\nX", 2},                           // CR read, its LF arrives later
    {"DE\xc3", "\xa9", 2},                        // half a UTF-8 character
    {"DE", "2", 2},                               // nothing to hand over
};

TEST(KeyHandover, NextProgramGetsTheKeysNotUsed) {
  for (const auto& c : kHandoverCases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.first) + "|" + c.rest));
    std::vector<Key> whole = decode(std::string(c.first) + c.rest);
    ASSERT_GE(whole.size(), c.used);
    std::vector<Key> expected(whole.begin() + static_cast<long>(c.used), whole.end());

    KeyDecoder a;
    a.feed(c.first, 1000);
    for (size_t i = 0; i < c.used; ++i) {
      Key k;
      ASSERT_TRUE(a.next(k));
    }
    const std::string text = a.handover();
    for (char ch : text) EXPECT_NE(std::string_view("KPCR.0123456789abcdef").find(ch), std::string::npos);

    KeyDecoder b;
    if (!text.empty()) {
      EXPECT_TRUE(b.take_handover(text, 5000));
    }
    b.feed(c.rest, 5000);
    b.flush(5000 + KeyDecoder::kPartialTimeoutMs);
    std::vector<Key> got;
    for (Key k; b.next(k);) got.push_back(k);
    EXPECT_EQ(got, expected);
  }
}

TEST(KeyHandover, HeldKeysComeFirstAndTheWaitStartsAgain) {
  KeyDecoder a;
  a.feed("2\x1b", 1000);
  const std::string text = a.handover({Key("Y"), ext(68)});
  KeyDecoder b;
  ASSERT_TRUE(b.take_handover(text, 9000));
  b.feed("Z", 9000);  // Esc and then a byte that starts no sequence
  std::vector<Key> got;
  for (Key k; b.next(k);) got.push_back(k);
  EXPECT_EQ(got, keys({"Y", ext(68), "2", "\x1b", "Z"}));

  // The pending Esc waits its own time from the moment it was taken.
  KeyDecoder c;
  ASSERT_TRUE(c.take_handover(text, 9000));
  EXPECT_EQ(c.pending_timeout_ms(9000), KeyDecoder::kEscTimeoutMs);
}

TEST(KeyHandover, RefusesTextItDidNotMake) {
  const char* bad[] = {
      "",    "K",      "Kzz",     "K4",  "K41.",    ".K41", "X41",      "K4142",
      "K00", "K0041.", "R1b.K41", "P41", "P06.K41", "C0a",  "K41..K42", "R1b5b31313131313131313131313131313131"};
  for (const char* t : bad) {
    SCOPED_TRACE(t);
    KeyDecoder d;
    d.feed("A", 1000);
    EXPECT_FALSE(d.take_handover(t, 1000));
    std::vector<Key> got;
    for (Key k; d.next(k);) got.push_back(k);
    EXPECT_EQ(got, keys({"A"}));
    EXPECT_EQ(d.pending_timeout_ms(1000), -1);
  }
  // Far more keys than anyone types ahead: the first kMaxHandoverKeys pass.
  std::deque<Key> many(1000, Key("x"));
  KeyDecoder a, b;
  ASSERT_TRUE(b.take_handover(a.handover(many), 0));
  size_t n = 0;
  for (Key k; b.next(k);) ++n;
  EXPECT_EQ(n, KeyDecoder::kMaxHandoverKeys);
}

}  // namespace
}  // namespace gnx
