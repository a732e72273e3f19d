#include "gedcom/export.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <unordered_map>

#include "dbfiles/info_file.h"
#include "gedcom/charset.h"
#include "gedcom/gedcom_dates.h"

namespace gnx::gedcom {

namespace {

using P = PedigreeRecord;

// The fewest persons a thread of its own goes through; the persons of a
// run (see write_persons), and the most runs that wait for the sink.
constexpr std::size_t kPersonsPerPart = 1000;
constexpr std::size_t kPersonsPerRun = 1024;
constexpr std::size_t kRunsAhead = 16;
using G = GroupRecord;
using A = AddressRecord;

// A date or text field of ten bytes, kept in place (no string of its own:
// one of these for each of three fields of every person).
struct Field10 {
  std::array<char, 10> bytes{};
  uint8_t size = 0;
  Field10& operator=(std::string_view v) {
    size = static_cast<uint8_t>(std::min<std::size_t>(v.size(), bytes.size()));
    std::memcpy(bytes.data(), v.data(), size);
    return *this;
  }
  operator std::string_view() const { return {bytes.data(), size}; }
};

// What the families are built from: each person's links.
struct Links {
  int16_t father = 0, mother = 0, link1 = 0;
  int16_t first = 0;  // the partner of the first family: link 1, or spouse 1 without a group record
  std::array<int16_t, 3> spouse{};
  std::array<int16_t, G::kChildSlots> kid{};  // the group's children, kid_count of them
  uint8_t kid_count = 0;
  std::span<const int16_t> kids() const { return {kid.data(), kid_count}; }
  char sex = ' ';
  bool present = false;
  bool has_group = false;
  bool married = false;        // a marriage date or place of the first family
  Field10 date_md;             // the person's marriage date field
  std::array<char, 42> marriage_place{};  // the group record's place fields (place_mp), as they are
  Field10 date_sd, text_st;
};

struct Family {
  int husb = 0, wife = 0;
  std::vector<int> children;
};

// For each person 1 to N a list of family numbers, all in one array: first
// add() counts, then counted() places, then add() again fills (in the same
// order). A list replaced by one of another length (not met: the lists are
// put in another order) is kept apart.
class FamilyLists {
 public:
  explicit FamilyLists(int n) : start_(static_cast<std::size_t>(n) + 2, 0) {}
  void add(int person, int fam) {
    const auto p = static_cast<std::size_t>(person);
    if (!placed_) {
      ++start_[p + 1];
    } else {
      items_[static_cast<std::size_t>(fill_[p]++)] = fam;
    }
  }
  void counted() {
    for (std::size_t p = 1; p < start_.size(); ++p) start_[p] += start_[p - 1];
    items_.assign(static_cast<std::size_t>(start_.back()), 0);
    fill_.assign(start_.begin(), start_.end() - 1);
    placed_ = true;
  }
  std::span<const int> operator[](std::size_t p) const {
    if (!apart_.empty())
      if (const auto it = apart_.find(static_cast<int>(p)); it != apart_.end()) return it->second;
    return {items_.data() + start_[p], static_cast<std::size_t>(start_[p + 1] - start_[p])};
  }
  void replace(int person, const std::vector<int>& fams) {
    const auto p = static_cast<std::size_t>(person);
    if (fams.size() == static_cast<std::size_t>(start_[p + 1] - start_[p]))
      std::copy(fams.begin(), fams.end(), items_.begin() + start_[p]);
    else
      apart_[person] = fams;
  }

 private:
  std::vector<int> start_, fill_, items_;
  std::unordered_map<int, std::vector<int>> apart_;
  bool placed_ = false;
};

// Code page 437 bytes as UTF-8: each byte's bytes (one to three), bytes
// below 32 and 127 as a blank; made once from the general conversion.
struct Cp437Table {
  std::array<std::array<char, 3>, 256> bytes{};
  std::array<unsigned char, 256> size{};
  Cp437Table() {
    for (int b = 0; b < 256; ++b) {
      const std::string u = cp437_text_to_utf8(std::string(1, static_cast<char>(b)));
      size[static_cast<std::size_t>(b)] = static_cast<unsigned char>(std::min<std::size_t>(u.size(), 3));
      for (std::size_t k = 0; k < u.size() && k < 3; ++k) bytes[static_cast<std::size_t>(b)][k] = u[k];
    }
  }
};
const Cp437Table& cp437_table() {
  static const Cp437Table t;
  return t;
}

constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;

inline std::uint64_t load8(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}
// Whether all eight bytes are printable ASCII (32 to 126).
inline bool plain8(std::uint64_t w) {
  const std::uint64_t del = w ^ (kOnes * 0x7F);
  return ((w | ((w - kOnes * 0x20) & ~w) | ((del - kOnes) & ~del)) & kHighs) == 0;
}

// Code page 437 text as UTF-8 at `o` (room for 3 bytes a byte); returns the
// end. Runs of printable ASCII go eight bytes at a time.
#ifdef __SSE2__
// Whether all sixteen bytes at p are printable ASCII: each byte plus 0x60
// (32 to 126 become -128 to -34 as signed bytes) below -33.
inline bool plain16(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i t = _mm_add_epi8(v, _mm_set1_epi8(0x60));
  return _mm_movemask_epi8(_mm_cmplt_epi8(t, _mm_set1_epi8(-33))) == 0xFFFF;
}
#endif

inline char* cp437_into(char* o, std::string_view v, const Cp437Table& t) {
  const char* p = v.data();
  const char* const end = p + v.size();
  while (p < end) {
#ifdef __SSE2__
    while (end - p >= 16 && plain16(p)) {
      std::memcpy(o, p, 16);
      o += 16;
      p += 16;
    }
    if (p >= end) break;
    if (end - p < 16 && v.size() >= 16 && plain16(end - 16)) {
      // The last sixteen bytes, plain: as with eight below.
      const std::ptrdiff_t back = 16 - (end - p);
      std::memcpy(o - back, end - 16, 16);
      o += 16 - back;
      break;
    }
#endif
    while (end - p >= 8) {
      const std::uint64_t w = load8(p);
      if (!plain8(w)) break;
      std::memcpy(o, &w, 8);
      o += 8;
      p += 8;
    }
    if (p >= end) break;
    if (end - p < 8 && v.size() >= 8) {
      // The last eight bytes, plain: those before p among them went out
      // one for one, so the word is written over them.
      const std::uint64_t w = load8(end - 8);
      if (plain8(w)) {
        const std::ptrdiff_t back = 8 - (end - p);
        std::memcpy(o - back, &w, 8);
        o += 8 - back;
        break;
      }
    }
    const auto b = static_cast<unsigned char>(*p++);
    if (b >= 0x20 && b < 0x7F) {
      *o++ = static_cast<char>(b);
      continue;
    }
    const auto& u = t.bytes[b];
    o[0] = u[0];
    o[1] = u[1];
    o[2] = u[2];
    o += t.size[b];
  }
  return o;
}

// The decimal digits of n (not negative) at `o`; returns the end.
char* put_number(char* o, int n) {
  char digits[12];
  int k = 0;
  unsigned v = static_cast<unsigned>(n);
  do {
    digits[k++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  while (k) *o++ = digits[--k];
  return o;
}

class Writer {
 public:
  Writer(const ExportSettings& s, const std::function<void(std::string_view)>& sink)
      : s_(s), sink_(sink), v7_(s.version == "7.0"), table_(cp437_table()), buf_(kBuffer), cap_(kBuffer) {}
  ~Writer() = default;

  void flush() {
    if (len_) sink_(std::string_view(buf_.data(), len_));
    len_ = 0;
  }

  // A line whose value is code page 437 text, converted to UTF-8 on the way
  // (straight into the buffer).
  void text(int level, std::string_view tag, std::string_view cp437) {
    begin(level, tag, 3 * cp437.size());
    put_cp437(cp437);
    end();
  }

  // A line of code page 437 text without line breaks, converted to UTF-8
  // (a 5.5.1 line longer than 255 characters goes on in CONC lines).
  void text_part(int level, std::string_view tag, std::string_view cp437) { text(level, tag, cp437); }

  // A line built in pieces: begin() with room for the value's bytes, the
  // pieces, then end(). A value that needs more than one plain line (a
  // long 5.5.1 line, a leading "@") is written again by the general path.
  void begin(int level, std::string_view tag, std::size_t value_room) {
    char* const start = room(2 + 1 + tag.size() + 1 + value_room + 2);
    char* o = start;
    if (level >= 10) *o++ = static_cast<char>('0' + level / 10);
    *o++ = static_cast<char>('0' + level % 10);
    *o++ = ' ';
    std::memcpy(o, tag.data(), tag.size());
    o += tag.size();
    *o++ = ' ';
    line_at_ = len_;
    len_ += static_cast<std::size_t>(o - start);
    value_at_ = len_;
    level_ = level;
    tag_ = tag;
  }
  void put_cp437(std::string_view v) {
    char* const o = buf_.data() + len_;
    len_ += static_cast<std::size_t>(cp437_into(o, v, table_) - o);
  }
  void put_ascii(std::string_view v) {
    if (v.empty()) return;  // (an empty view may have no data pointer)
    std::memcpy(buf_.data() + len_, v.data(), v.size());
    len_ += v.size();
  }
  void end() {
    const std::size_t n = len_ - value_at_;
    if (n == 0) {
      len_ = value_at_ - 1;  // no value: no blank after the tag
    } else if (buf_[value_at_] == '@' || (!v7_ && value_at_ - line_at_ + n > kMaxLine)) {
      text_.assign(buf_.data() + value_at_, n);
      len_ = line_at_;
      one(level_, tag_, text_, {});
      if (len_ > kBuffer - 512) flush();
      return;
    }
    buf_[len_++] = '\r';
    buf_[len_++] = '\n';
    if (len_ > kBuffer - 512) flush();
  }

  // A line whose value holds no line break.
  void plain(int level, std::string_view tag, std::string_view value = {}) {
    begin(level, tag, value.size());
    put_ascii(value);
    end();
  }

  // A line whose value points to a record: "@F12@".
  void pointer_line(int level, std::string_view tag, char kind, int n) {
    begin(level, tag, 16);
    char* o = buf_.data() + len_;
    *o++ = '@';
    *o++ = kind;
    o = put_number(o, n);
    *o++ = '@';
    *o++ = '\r';
    *o++ = '\n';
    len_ = static_cast<std::size_t>(o - buf_.data());
    if (len_ > kBuffer - 512) flush();
  }

  // A record's first line: "0 @I12@ INDI".
  void record(std::string_view tag, char kind, int n) {
    char* const start = room(32 + tag.size());
    char* o = start;
    *o++ = '0';
    *o++ = ' ';
    *o++ = '@';
    *o++ = kind;
    o = put_number(o, n);
    *o++ = '@';
    *o++ = ' ';
    std::memcpy(o, tag.data(), tag.size());
    o += tag.size();
    *o++ = '\r';
    *o++ = '\n';
    len_ += static_cast<std::size_t>(o - start);
    if (len_ > kBuffer - 512) flush();
  }

  // One line with its value; "\n" in the value starts a CONT line, and a
  // 5.5.1 line longer than 255 characters goes on in CONC lines.
  void line(int level, std::string_view tag, std::string_view value = {}, std::string_view xref = {}) {
    std::size_t start = 0;
    bool first = true;
    for (;;) {
      const std::size_t nl = value.find('\n', start);
      std::string_view part = value.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
      if (first)
        one(level, tag, part, xref);
      else
        one(level + 1, "CONT", part, {});
      first = false;
      if (nl == std::string_view::npos) break;
      start = nl + 1;
    }
    if (len_ > kBuffer - 512) flush();
  }

 private:
  static constexpr std::size_t kBuffer = 1 << 18;
  static constexpr std::size_t kMaxLine = 255;

  // Room for n more bytes at the end of the buffer (which grows for a long
  // line of 7.0).
  char* room(std::size_t n) {
    if (len_ + n > cap_) {
      cap_ = std::max(2 * cap_, len_ + n);
      buf_.resize(cap_);
    }
    return buf_.data() + len_;
  }

  void raw(int level, std::string_view tag, std::string_view value, std::string_view xref) {
    const bool escape = !value.empty() && value.front() == '@' &&
                        !(value.size() > 2 && value.back() == '@' && tag != "NOTE" && tag != "CONT" && tag != "CONC");
    char* const start = room(2 + 1 + (xref.empty() ? 0 : xref.size() + 3) + tag.size() + 1 + 1 + value.size() + 2);
    char* o = start;
    auto put = [&](std::string_view v) {
      std::memcpy(o, v.data(), v.size());
      o += v.size();
    };
    if (level >= 10) *o++ = static_cast<char>('0' + level / 10);
    *o++ = static_cast<char>('0' + level % 10);
    *o++ = ' ';
    if (!xref.empty()) {
      *o++ = '@';
      put(xref);
      *o++ = '@';
      *o++ = ' ';
    }
    put(tag);
    if (!value.empty()) {
      *o++ = ' ';
      if (escape) *o++ = '@';  // a text that starts with "@" is written "@@"
      put(value);
    }
    *o++ = '\r';
    *o++ = '\n';
    len_ += static_cast<std::size_t>(o - start);
  }

  void one(int level, std::string_view tag, std::string_view value, std::string_view xref) {
    constexpr std::size_t kMax = 255;
    const std::size_t head = (level >= 10 ? 2u : 1u) + 1 + tag.size() + 1 + (xref.empty() ? 0 : xref.size() + 3);
    if (v7_ || head + value.size() <= kMax) {
      raw(level, tag, value, xref);
      return;
    }
    // Split where neither side is a blank (readers may trim them), on a
    // character boundary of UTF-8.
    std::size_t room = kMax - head;
    std::size_t cut = std::min(room, value.size());
    auto ok = [&](std::size_t c) {
      if (c == 0 || c >= value.size()) return false;
      const auto b = static_cast<unsigned char>(value[c]);
      if ((b & 0xC0) == 0x80) return false;
      return value[c] != ' ' && value[c - 1] != ' ';
    };
    std::size_t c = cut;
    while (c > room / 2 && !ok(c)) --c;
    if (!ok(c)) {
      c = cut;
      while (c > 1 && (static_cast<unsigned char>(value[c]) & 0xC0) == 0x80) --c;
    }
    raw(level, tag, value.substr(0, c), xref);
    std::string_view rest = value.substr(c);
    const int l2 = level + 1;
    while (!rest.empty()) {
      const std::size_t h2 = (l2 >= 10 ? 2u : 1u) + 6;
      room = kMax - h2;
      if (rest.size() <= room) {
        raw(l2, "CONC", rest, {});
        break;
      }
      c = room;
      while (c > room / 2 && !(c < rest.size() && (static_cast<unsigned char>(rest[c]) & 0xC0) != 0x80 &&
                               rest[c] != ' ' && rest[c - 1] != ' '))
        --c;
      if (c <= room / 2) {
        c = room;
        while (c > 1 && (static_cast<unsigned char>(rest[c]) & 0xC0) == 0x80) --c;
      }
      raw(l2, "CONC", rest.substr(0, c), {});
      rest = rest.substr(c);
    }
  }

  const ExportSettings& s_;
  const std::function<void(std::string_view)>& sink_;
  bool v7_;
  const Cp437Table& table_;
  std::vector<char> buf_;  // the bytes not yet handed to the sink: len_ of cap_
  std::size_t cap_ = 0, len_ = 0;
  std::size_t line_at_ = 0, value_at_ = 0;  // of the line begun
  int level_ = 0;
  std::string_view tag_;
  std::string text_;
};

std::string utf8(std::string_view cp437) { return cp437_text_to_utf8(cp437); }

// A date phrase of 5.5.1: "(text)".
std::string in_parentheses(const std::string& text) {
  std::string out = "(";
  out += text;
  out += ')';
  return out;
}

// "I12" or, as a pointer, "@I12@", made in place (used within the line
// they are written in).
struct Ref {
  char bytes[16];
  std::size_t size = 0;
  operator std::string_view() const { return {bytes, size}; }
};
Ref make_ref(char kind, int n, bool as_pointer) {
  Ref r;
  char* o = r.bytes;
  if (as_pointer) *o++ = '@';
  *o++ = kind;
  o = put_number(o, n);
  if (as_pointer) *o++ = '@';
  r.size = static_cast<std::size_t>(o - r.bytes);
  return r;
}
Ref pointer(char kind, int n) { return make_ref(kind, n, true); }

bool template_line(std::string_view t) {
  // The line without its dots and blanks is nothing, "State" or "Zip".
  char core[6];
  std::size_t n = 0;
  for (char c : t)
    if (c != '.' && c != ' ') {
      if (n == sizeof core) return false;
      core[n++] = c;
    }
  const std::string_view v(core, n);
  return v.empty() || v == "State" || v == "Zip";
}

// A record's 16-bit number at `offset` (0 past its end).
inline int16_t i16(std::string_view bytes, std::size_t offset) {
  if (offset + 2 <= bytes.size())
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                                      (static_cast<unsigned char>(bytes[offset + 1]) << 8)));
  return get_int16(bytes, offset);
}

// The range of a field's text (as field_text takes it), [b, e).
// Sets `zero` when the range holds a zero byte.
void field_range(std::string_view f, std::size_t& b, std::size_t& e, bool* zero = nullptr) {
  const char* const p = f.data();
  e = f.size();
  // Eight bytes at a time while all are blanks or zero bytes.
  while (e >= 8 && (load8(p + e - 8) & ~(kOnes * 0x20)) == 0) e -= 8;
  if (e >= 8) {
    // The blanks and zero bytes that end the last word: the bytes that are
    // neither marked in its high bits, the last of them found by the
    // leading zero bits.
    const std::uint64_t t = load8(p + e - 8) & ~(kOnes * 0x20);
    const std::uint64_t marked = (((t & ~kHighs) + ~kHighs) | t) & kHighs;
    e -= static_cast<std::size_t>(__builtin_clzll(marked)) >> 3;
  } else {
    while (e > 0 && (p[e - 1] == ' ' || p[e - 1] == '\0')) --e;
  }
  b = 0;
  while (b < e && p[b] == ' ') ++b;
  std::size_t i = b;
  while (i < e && (p[i] == '.' || p[i] == ' ')) ++i;
  if (i == e) {  // fill only
    b = e = 0;
    if (zero) *zero = false;
    return;
  }
  if (e - b >= 2 && p[e - 1] == '.' && p[e - 2] == '.')
    while (e > b && (p[e - 1] == '.' || p[e - 1] == ' ')) --e;
  if (zero) {
    bool z = false;
    std::size_t k = b;
    for (; k + 8 <= e && !z; k += 8) {
      const std::uint64_t w = load8(p + k);
      z = ((w - kOnes) & ~w & kHighs) != 0;
    }
    for (; k < e && !z; ++k) z = p[k] == '\0';
    *zero = z;
  }
}

// Whether a date field is empty as from_field_date takes it (fill only, or
// a template of any style: no date and no phrase); false when the general
// conversion has to decide.
bool quick_empty(std::string_view field) {
  if (field.size() < 10) return false;
  const char* const f = field.data();
  bool fill = true;
  for (std::size_t i = 0; i < 10 && fill; ++i) fill = f[i] == '.' || f[i] == ' ';
  if (fill) return true;
  for (const char* t : {"MM-DD-YYYY", "DD/MM/YYYY", "DDMMMYYYY ", "YYYYMMDD  "})
    if (std::memcmp(f, t, 10) == 0) return true;
  return false;
}

// The GEDCOM date of a whole date of digits in format 1, 2 or 4 ('1', '2'
// or '4' in `format`; 0 for another format), as from_field_date gives it,
// written at `out` (room for 12 bytes); 0 when the general conversion has
// to decide.
std::size_t quick_date(std::string_view field, char format, char* out) {
  if (format == 0 || field.size() < 10) return 0;
  const char* const f = field.data();
  auto num = [&](std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) {
      const unsigned d = static_cast<unsigned char>(f[i]) - static_cast<unsigned>('0');
      if (d > 9) return -1;
      v = v * 10 + static_cast<int>(d);
    }
    return v;
  };
  int day, month, year;
  if (format == '1') {
    month = num(0, 2), day = num(3, 2), year = num(6, 4);
  } else if (format == '2') {
    day = num(0, 2), month = num(3, 2), year = num(6, 4);
  } else {
    year = num(0, 4), month = num(4, 2), day = num(6, 2);
  }
  if (!(year > 0 && month >= 1 && month <= 12 && day >= 1 && day <= 31)) return 0;
  char* o = out;
  if (day >= 10) *o++ = static_cast<char>('0' + day / 10);
  *o++ = static_cast<char>('0' + day % 10);
  *o++ = ' ';
  std::memcpy(o, "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC" + 3 * (month - 1), 3);
  o += 3;
  *o++ = ' ';
  if (year >= 1000) {
    *o++ = static_cast<char>('0' + year / 1000);
    *o++ = static_cast<char>('0' + year / 100 % 10);
    *o++ = static_cast<char>('0' + year / 10 % 10);
    *o++ = static_cast<char>('0' + year % 10);
    return static_cast<std::size_t>(o - out);
  }
  char y[4];
  int yn = 0;
  for (int v = year; v > 0; v /= 10) y[yn++] = static_cast<char>('0' + v % 10);
  while (yn > 0) *o++ = y[--yn];
  return static_cast<std::size_t>(o - out);
}

// The range of field_text as a view, zero bytes left in (for text that is
// converted to UTF-8, which writes them as blanks as field_text does).
std::string_view fill_view(std::string_view f) {
  std::size_t b, e;
  field_range(f, b, e);
  return f.substr(b, e - b);
}

// field_text as a view into the field, or into `scratch` when the text holds
// a zero byte (written as a blank).
std::string_view field_view(std::string_view f, std::string& scratch) {
  std::size_t b, e;
  bool zero;
  field_range(f, b, e, &zero);
  const std::string_view v = f.substr(b, e - b);
  if (!zero) return v;
  scratch.assign(v);
  for (char& c : scratch)
    if (c == '\0') c = ' ';
  return scratch;
}

// GIVN: the given names. A reader takes the first word of them as the given
// name and the others as middle names; when that would not give back the
// fields (a given name of two words, or middle names without a given name),
// the names are written as the standard's comma-separated pieces, the given
// name the first piece: "Mary Ann, Louise", ", Henry".
std::string given_pieces(const std::string& given, const std::string& middle, const std::string& givens) {
  const bool plain = !given.empty() && given.find(' ') == std::string::npos;
  if (plain || given.find(',') != std::string::npos || middle.find(',') != std::string::npos) return givens;
  std::string out = given;
  out += ',';
  std::size_t i = 0;
  while (i < middle.size()) {
    while (i < middle.size() && middle[i] == ' ') ++i;
    const std::size_t b = i;
    while (i < middle.size() && middle[i] != ' ') ++i;
    if (i > b) {
      out += ' ';
      out.append(middle, b, i - b);
      if (i < middle.size() && middle.find_first_not_of(' ', i) != std::string::npos) out += ',';
    }
  }
  return out;
}

}  // namespace

std::string field_text(std::string_view f) {
  // Trailing blanks (and zero bytes) off, then a run of fill dots after the
  // text; a field of fill only is empty.
  std::size_t b, e;
  field_range(f, b, e);
  std::string s(f.substr(b, e - b));
  for (char& c : s)
    if (c == '\0') c = ' ';
  return s;
}

namespace {

bool living_by(std::string_view death_date, std::string_view birth_date, const ExportSettings& s) {
  std::string phrase;
  if (!from_field_date(death_date, s.date_format, s.date_fill_style, &phrase).empty() || !phrase.empty()) return false;
  const GedcomDate b = parse_gedcom_date(from_field_date(birth_date, s.date_format, s.date_fill_style));
  if (b.empty()) return false;
  const int ty = std::atoi(s.today.substr(6, 4).c_str());
  const int tm = std::atoi(s.today.substr(0, 2).c_str());
  const int td = std::atoi(s.today.substr(3, 2).c_str());
  // Born after the same day 100 years ago (an unknown month or day counts
  // as the latest possible).
  const int by = b.year, bm = b.month ? b.month : 12, bd = b.day ? b.day : 31;
  const long born = by * 10000L + bm * 100 + bd;
  const long limit = (ty - 100) * 10000L + tm * 100 + td;
  return born > limit;
}

}  // namespace

bool is_living(const PedigreeRecord& p, const ExportSettings& s) { return living_by(p.death_date, p.birth_date, s); }

ExportResult export_gedcom(ExportSource& src, const std::vector<int>& selected, const ExportSettings& s,
                           const std::function<void(std::string_view)>& sink,
                           const std::function<bool(int)>& progress) {
  ExportResult res;
  const int N = src.person_count();
  const int GC = has_group_file(s.file_option) ? src.group_count() : 0;
  const int AC = has_address_file(s.file_option) ? src.address_count() : 0;
  // (bytes, not bits: threads clear their own persons' at once)
  std::vector<char> sel(static_cast<std::size_t>(N) + 1, 0);
  for (int n : selected)
    if (n >= 1 && n <= N) sel[static_cast<std::size_t>(n)] = 1;
  auto ok = [&](int n) { return n >= 1 && n <= N && sel[static_cast<std::size_t>(n)]; };

  // With many persons and a source that another thread can read at the
  // same time, the persons are cut into parts that threads of their own go
  // through at once, each with a source of its own.
  std::vector<std::unique_ptr<ExportSource>> sources;  // for parts 1 on
  if (s.threads != 1) {
    const std::size_t cores = s.threads > 1 ? static_cast<std::size_t>(s.threads)
                                            : std::min<std::size_t>(4, std::thread::hardware_concurrency());
    const std::size_t parts = std::max<std::size_t>(1, std::min(cores, selected.size() / kPersonsPerPart));
    while (sources.size() + 1 < parts) {
      auto more = src.another();
      if (!more) break;
      sources.push_back(std::move(more));
    }
  }
  const std::size_t parts = sources.size() + 1;
  auto source_of = [&](std::size_t k) -> ExportSource& { return k == 0 ? src : *sources[k - 1]; };
  // Runs body(source, first, end) for the parts of the persons 1 to N, the
  // first part on this thread; returns when all are done, raising the first
  // part's failure.
  auto in_parts = [&](const auto& body) {
    auto first_of = [&](std::size_t k) { return 1 + static_cast<int>(static_cast<std::size_t>(N) * k / parts); };
    std::vector<std::thread> threads;
    std::vector<std::exception_ptr> failures(parts);
    struct Joiner {
      std::vector<std::thread>& threads;
      ~Joiner() {
        for (std::thread& t : threads)
          if (t.joinable()) t.join();
      }
    } joiner{threads};
    std::size_t started = 1;  // parts on threads of their own: 1 to started - 1
    try {
      for (; started < parts; ++started)
        threads.emplace_back([&, k = started] {
          try {
            body(source_of(k), first_of(k), first_of(k + 1));
          } catch (...) {
            failures[k] = std::current_exception();
          }
        });
    } catch (const std::system_error&) {
      // No thread to be had: the parts left are gone through here.
    }
    body(src, first_of(0), first_of(1));
    for (std::size_t k = started; k < parts; ++k) body(source_of(k), first_of(k), first_of(k + 1));
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& f : failures)
      if (f) std::rethrow_exception(f);
  };

  // The date format for quick_date: '1', '2' or '4', else 0.
  const char date_fmt =
      s.date_format.size() == 1 && (s.date_format[0] == '1' || s.date_format[0] == '2' || s.date_format[0] == '4')
          ? s.date_format[0]
          : '\0';

  // The links of every selected person.
  std::vector<Links> links(static_cast<std::size_t>(N) + 1);
  in_parts([&](ExportSource& from, int first, int end) {
    for (int n = first; n < end; ++n) {
      if (!sel[static_cast<std::size_t>(n)]) continue;
      const std::string_view p = from.person_view(n);
      Links& l = links[static_cast<std::size_t>(n)];
      if (p.empty() || p[0] == '\0') {
        sel[static_cast<std::size_t>(n)] = false;
        continue;
      }
      l.present = true;
      l.father = i16(p, 172);
      l.mother = i16(p, 174);
      l.spouse = {i16(p, 200), i16(p, 202), i16(p, 204)};
      l.sex = p[7];
      l.first = l.spouse[0];
      l.date_md = p.substr(54, 10);
      {
        char quick[16];
        l.married = quick_date(l.date_md, date_fmt, quick) != 0 ||
                    (!quick_empty(l.date_md) && !from_field_date(l.date_md, s.date_format, s.date_fill_style).empty());
      }
      const int16_t gr = i16(p, 176);
      if (gr >= 1 && gr <= GC) {
        const std::string_view g = from.group_view(gr);
        if (!g.empty() && g[0] == 'G') {
          l.link1 = i16(g, G::kLinksOffset);
          l.first = l.link1;
          l.has_group = true;
          for (int k = 1; k <= G::kChildSlots; ++k) {
            const int16_t c = i16(g, G::kLinksOffset + 2 * static_cast<std::size_t>(G::kFirstChildLink + k - 2));
            if (c != 0) l.kid[l.kid_count++] = c;
          }
          const std::string_view mp = g.substr(69, 42);
          if (!mp.empty()) std::memcpy(l.marriage_place.data(), mp.data(), mp.size());
          if (!fill_view(mp.substr(0, 18)).empty() || !fill_view(mp.substr(18, 10)).empty() ||
              !fill_view(mp.substr(28, 14)).empty())
            l.married = true;
          if (s.lds) {
            l.date_sd = g.substr(203, 10);
            l.text_st = g.substr(213, 10);
          }
        }
      }
    }
  });

  // One family per couple.
  std::vector<Family> fams;
  std::unordered_map<uint32_t, int> fam_of;
  fams.reserve(static_cast<std::size_t>(N) / 2 + 1);
  fam_of.reserve(static_cast<std::size_t>(N));
  auto key = [](int a, int b) {
    const int lo = std::min(a, b), hi = std::max(a, b);
    return (static_cast<uint32_t>(lo) << 16) | static_cast<uint32_t>(hi);
  };
  auto sex_of = [&](int n) { return n ? links[static_cast<std::size_t>(n)].sex : ' '; };
  // A group's family without a partner is a family of its own, apart from
  // the one its children's links name (a parent's several unknown partners).
  constexpr uint32_t kLone = 1u << 31;
  std::vector<std::vector<int>> child_fams(static_cast<std::size_t>(N) + 1);
  auto get = [&](int a, int b, bool roles_known, bool lone = false) -> Family& {
    auto [it, fresh] = fam_of.emplace(key(a, b) | (lone && b == 0 ? kLone : 0u), static_cast<int>(fams.size()));
    if (fresh) {
      Family f;
      if (roles_known) {
        f.husb = a;
        f.wife = b;
      } else if (sex_of(a) == 'F' || (sex_of(b) == 'M' && sex_of(a) != 'M')) {
        f.husb = b;
        f.wife = a;
      } else if (sex_of(a) == 'M' || sex_of(b) == 'F' || b == 0) {
        f.husb = a;
        f.wife = b;
      } else {
        f.husb = std::min(a, b);
        f.wife = std::max(a, b);
      }
      fams.push_back(f);
    }
    return fams[static_cast<std::size_t>(it->second)];
  };
  auto add_child = [&](Family& f, int c) {
    if (std::find(f.children.begin(), f.children.end(), c) == f.children.end()) {
      f.children.push_back(c);
      child_fams[static_cast<std::size_t>(c)].push_back(static_cast<int>(&f - fams.data()));
    }
  };
  for (int n = 1; n <= N; ++n) {
    if (!sel[static_cast<std::size_t>(n)]) continue;
    const Links& l = links[static_cast<std::size_t>(n)];
    const int partner = ok(l.link1) && l.link1 != n ? l.link1 : 0;
    bool kids = false;
    for (int c : l.kids())
      if (ok(c) && c != n) kids = true;
    // A group without partner or children beside spouses is a family of its
    // own (as the file it came from had it), so that it stays the first.
    bool lone_group = false;
    if (!partner && !kids && (l.has_group || !ok(l.spouse[0]))) {
      lone_group = l.married;  // a marriage with no partner known
      if (l.has_group)
        for (int sp : l.spouse)
          if (ok(sp) && sp != n) lone_group = true;
    }
    if (partner || kids || lone_group) {
      Family& f = get(n, partner, false, true);
      for (int c : l.kids())
        if (ok(c) && c != n && c != partner) add_child(f, c);
    }
    for (int sp : l.spouse)
      if (ok(sp) && sp != n) get(n, sp, false);
  }
  // Then the children that name their parents (after the groups, so that a
  // group's order of children stays).
  for (int n = 1; n <= N; ++n) {
    if (!sel[static_cast<std::size_t>(n)]) continue;
    const Links& l = links[static_cast<std::size_t>(n)];
    const int fa = ok(l.father) && l.father != n ? l.father : 0;
    const int mo = ok(l.mother) && l.mother != n && l.mother != fa ? l.mother : 0;
    if (!fa && !mo) continue;
    // Already a child of a family of just these parents.
    bool listed = false;
    for (int f : child_fams[static_cast<std::size_t>(n)])
      if (fams[static_cast<std::size_t>(f)].husb == fa && fams[static_cast<std::size_t>(f)].wife == mo) listed = true;
    if (!listed) add_child(get(fa, mo, true), n);
  }
  // Each person's families: as a spouse (the group's family first, then the
  // spouses in order) and as a child (the father and mother's family first).
  // Both as one array each, person by person (counted first, then filled in
  // family order): no small vector of its own for every person.
  FamilyLists fams_of(N), famc_of(N);
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < fams.size(); ++i) {
      const Family& f = fams[i];
      if (f.husb) fams_of.add(f.husb, static_cast<int>(i));
      if (f.wife) fams_of.add(f.wife, static_cast<int>(i));
      for (int c : f.children) famc_of.add(c, static_cast<int>(i));
    }
    if (pass == 0) {
      fams_of.counted();
      famc_of.counted();
    }
  }
  // Per person: the family of the group record when its FAMS line carries
  // a note, and which note (1 the group's family, 2 that family, its partner
  // not a spouse).
  std::vector<std::pair<int, int>> group_mark(static_cast<std::size_t>(N) + 1, {-1, 0});
  auto find_fam = [&](int a, int b) {
    auto it = fam_of.find(key(a, b));
    return it == fam_of.end() ? -1 : it->second;
  };
  std::vector<int> order, by_spouse, corder;  // kept from person to person
  for (int n = 1; n <= N; ++n) {
    if (!sel[static_cast<std::size_t>(n)]) continue;
    const Links& l = links[static_cast<std::size_t>(n)];
    order.clear();
    auto put = [&](int f) {
      if (f >= 0 && std::find(order.begin(), order.end(), f) == order.end()) order.push_back(f);
    };
    const int group_partner = ok(l.link1) && l.link1 != n ? l.link1 : 0;
    int group_fam = -1;
    {
      auto it = fam_of.find(key(n, group_partner) | (group_partner == 0 ? kLone : 0u));
      if (it != fam_of.end()) group_fam = it->second;
    }
    put(group_fam);
    for (int sp : l.spouse)
      if (ok(sp) && sp != n) put(find_fam(n, sp));
    for (int f : fams_of[static_cast<std::size_t>(n)]) put(f);
    // A reader takes the group's family as the first, and the partners of
    // the families in order as the spouses. When that does not give back
    // the spouses (the group's partner is not the first spouse), the
    // families go in the order of the spouses and the group's family is
    // marked by a note on its FAMS line.
    if (group_fam >= 0 && l.has_group) {
      auto spouses_read = [&](const std::vector<int>& ord, int skip) {
        std::array<int, 3> got{};
        std::size_t k = 0;
        for (int f : ord) {
          if (f == skip) continue;
          const Family& fm = fams[static_cast<std::size_t>(f)];
          const int other = fm.husb == n ? fm.wife : fm.husb;
          if (other && k < got.size()) got[k++] = other;
        }
        return got;
      };
      std::array<int, 3> want{};
      bool partner_is_spouse = group_partner == 0;
      for (std::size_t k = 0; k < 3; ++k) {
        const int sp = l.spouse[k];
        want[k] = ok(sp) && sp != n ? sp : 0;
        if (want[k] && want[k] == group_partner) partner_is_spouse = true;
      }
      if (spouses_read(order, -1) != want) {
        by_spouse.clear();
        for (int sp : l.spouse)
          if (ok(sp) && sp != n) {
            const int f = find_fam(n, sp);
            if (f >= 0 && std::find(by_spouse.begin(), by_spouse.end(), f) == by_spouse.end()) by_spouse.push_back(f);
          }
        for (int f : order)
          if (std::find(by_spouse.begin(), by_spouse.end(), f) == by_spouse.end()) by_spouse.push_back(f);
        order = by_spouse;
        if (order.front() != group_fam || !partner_is_spouse)
          group_mark[static_cast<std::size_t>(n)] = {group_fam, partner_is_spouse ? 1 : 2};
      }
    }
    fams_of.replace(n, order);
    corder.clear();
    auto cput = [&](int f) {
      if (f >= 0 && std::find(corder.begin(), corder.end(), f) == corder.end()) corder.push_back(f);
    };
    const int fa = ok(l.father) && l.father != n ? l.father : 0;
    const int mo = ok(l.mother) && l.mother != n && l.mother != fa ? l.mother : 0;
    if (fa || mo)
      for (int f : famc_of[static_cast<std::size_t>(n)])
        if (fams[static_cast<std::size_t>(f)].husb == fa && fams[static_cast<std::size_t>(f)].wife == mo) {
          cput(f);
          break;
        }
    for (int f : famc_of[static_cast<std::size_t>(n)]) cput(f);
    famc_of.replace(n, corder);
  }

  const bool v7 = s.version == "7.0";
  auto date_lines = [&](Writer& w, int level, std::string_view field, bool text_field = false) {
    if (text_field) {
      const std::string t = field_text(field);
      if (!t.empty()) w.text(level, "DATE", t);
      return;
    }
    char quick[16];
    if (const std::size_t q = quick_date(field, date_fmt, quick)) {
      w.plain(level, "DATE", std::string_view(quick, q));
      return;
    }
    std::string phrase;
    const std::string d = from_field_date(field, s.date_format, s.date_fill_style, &phrase);
    if (!d.empty()) {
      w.line(level, "DATE", d);
    } else if (!phrase.empty()) {
      if (v7) {
        w.line(level, "DATE");
        w.text(level + 1, "PHRASE", phrase);
      } else {
        w.line(level, "DATE", in_parentheses(utf8(phrase)));
      }
    }
  };
  auto has_date = [&](std::string_view field) {
    char quick[16];
    if (quick_date(field, date_fmt, quick)) return true;
    if (quick_empty(field)) return false;
    std::string phrase;
    return !from_field_date(field, s.date_format, s.date_fill_style, &phrase).empty() || !phrase.empty();
  };
  // An event with its date and its place, the place's three parts joined
  // with ", " (an empty middle part as nothing between the commas; the
  // parts trimmed of fill by fill_view).
  auto event = [&](Writer& w, const char* tag, std::string_view date, std::string_view pa, std::string_view pb = {},
                   std::string_view pc = {}) {
    const bool place = !pa.empty() || !pb.empty() || !pc.empty();
    auto place_line = [&] {
      if (!place) return;
      w.begin(2, "PLAC", 3 * (pa.size() + pb.size() + pc.size()) + 8);
      w.put_cp437(pa);
      if (pc.empty()) {
        if (!pb.empty()) {
          w.put_ascii(", ");
          w.put_cp437(pb);
        }
      } else {
        w.put_ascii(pb.empty() ? ",, " : ", ");
        w.put_cp437(pb);
        if (!pb.empty()) w.put_ascii(", ");
        w.put_cp437(pc);
      }
      w.end();
    };
    char quick[16];
    if (const std::size_t q = quick_date(date, date_fmt, quick)) {
      w.plain(1, tag);
      w.plain(2, "DATE", std::string_view(quick, q));
      place_line();
      return;
    }
    std::string phrase, d;
    if (!quick_empty(date)) d = from_field_date(date, s.date_format, s.date_fill_style, &phrase);
    if (d.empty() && phrase.empty() && !place) return;
    w.line(1, tag);
    if (!d.empty()) {
      w.line(2, "DATE", d);
    } else if (!phrase.empty()) {
      if (v7) {
        w.line(2, "DATE");
        w.text(3, "PHRASE", phrase);
      } else {
        w.line(2, "DATE", in_parentheses(utf8(phrase)));
      }
    }
    place_line();
  };
  const std::string head_date = std::to_string(std::atoi(s.today.substr(3, 2).c_str())) + " " +
                                std::string(month_name(std::atoi(s.today.substr(0, 2).c_str()))) + " " +
                                s.today.substr(6, 4);

  // Person n's INDI record. Persons may be written by several threads at
  // once, each with its own writer and source: what is shared is only read,
  // but for `living`, of which each writes its own persons' bytes.
  std::vector<char> living(static_cast<std::size_t>(N) + 1, 0);
  auto write_person = [&](Writer& w, ExportSource& from, int n, ExportCounts& counts) {
    // The fields are taken from the records' bytes by offset.
    const std::string_view pb = from.person_view(n);
    auto pf = [&](std::size_t off, std::size_t width) { return std::string_view(pb).substr(off, width); };
    const int16_t group_no = i16(pb, 176), address_no = i16(pb, 178);
    std::string_view gb;
    if (group_no >= 1 && group_no <= GC) gb = from.group_view(group_no);
    const bool gok = !gb.empty() && gb[0] == 'G';
    auto gf = [&](std::size_t off, std::size_t width) { return std::string_view(gb).substr(off, width); };
    const bool live = s.leave_out_living && living_by(pf(64, 10), pf(44, 10), s);
    living[static_cast<std::size_t>(n)] = live ? 1 : 0;
    w.record("INDI", 'I', n);
    {
      std::string zg, zm;
      const std::string_view given = field_view(pf(8, 12), zg), middle = field_view(pf(20, 10), zm),
                             surname = fill_view(pf(30, 14));
      // The given names: the given name and the middle names, a blank between.
      auto givens_into = [&] {
        w.put_cp437(given);
        if (!middle.empty()) {
          if (!given.empty()) w.put_ascii(" ");
          w.put_cp437(middle);
        }
      };
      const std::size_t name_room = 3 * (given.size() + middle.size() + surname.size()) + 4;
      const bool no_givens = given.empty() && middle.empty();
      w.begin(1, "NAME", name_room);
      givens_into();
      w.put_ascii(no_givens ? "/" : " /");
      w.put_cp437(surname);
      w.put_ascii("/");
      w.end();
      if (!no_givens) {
        if ((!given.empty() && given.find(' ') == std::string_view::npos) ||
            given.find(',') != std::string_view::npos || middle.find(',') != std::string_view::npos) {
          w.begin(2, "GIVN", name_room);
          givens_into();
          w.end();
        } else {
          const std::string g(given), m(middle);
          std::string gs = g;
          if (!m.empty()) gs += (gs.empty() ? "" : " ") + m;
          w.text(2, "GIVN", given_pieces(g, m, gs));
        }
      }
      if (!surname.empty()) w.text(2, "SURN", surname);
    }
    const char sx = pb[7];
    w.plain(1, "SEX", sx == 'M' ? "M" : sx == 'F' ? "F" : "U");
    if (!live) {
      event(w, "BIRT", pf(44, 10), fill_view(pf(74, 18)), fill_view(pf(92, 10)), fill_view(pf(102, 14)));
      if (gok) event(w, "CHR", gf(17, 10), fill_view(gf(27, 18)), fill_view(gf(45, 10)), fill_view(gf(55, 14)));
      event(w, "DEAT", pf(64, 10), fill_view(pf(116, 18)), fill_view(pf(134, 10)), fill_view(pf(144, 14)));
      if (gok) event(w, "BURI", gf(111, 10), fill_view(gf(121, 18)), fill_view(gf(139, 10)), fill_view(gf(149, 14)));
      if (address_no >= 1 && address_no <= AC) {
        const std::string_view ab = from.address_view(address_no);
        auto af = [&](std::size_t off, std::size_t width) { return std::string_view(ab).substr(off, width); };
        if (!ab.empty() && ab[0] != '\0') {
          std::string z2, z3, z4, zp;
          std::string_view l2 = field_view(af(37, 30), z2), l3 = field_view(af(67, 30), z3),
                           l4 = field_view(af(97, 30), z4), ph = field_view(af(127, 14), zp);
          if (template_line(l3)) l3 = {};
          if (template_line(l4)) l4 = {};
          {
            bool digits = false;
            for (char c : ph)
              if (c != '(' && c != ')' && c != '-' && c != '.' && c != ' ') digits = true;
            if (!digits) ph = {};
          }
          if (!l2.empty() || !l3.empty() || !l4.empty() || !ph.empty()) {
            ++counts.addresses;
            w.plain(1, "RESI");
            if (!l2.empty() || !l3.empty() || !l4.empty()) {
              // The parts go in the structure; the value holds the first
              // line only when it has no comma (readers that check the
              // value's comma-separated parts against the structure find
              // each of them).
              w.text(2, "ADDR", l2.find(',') == std::string_view::npos ? l2 : std::string_view());
              if (!l2.empty()) w.text(3, "ADR1", l2);
              if (!l3.empty()) {
                const auto comma = l3.find(',');
                if (comma == std::string::npos) {
                  w.text(3, "CITY", l3);
                } else {
                  // (l3 holds no zero bytes: field_view made them blanks)
                  const std::string_view city = fill_view(l3.substr(0, comma));
                  const std::string_view rest = fill_view(l3.substr(comma + 1));
                  const auto sp = rest.find(' ');
                  const std::string_view stae = rest.substr(0, sp), post = sp == std::string_view::npos
                                                                               ? std::string_view()
                                                                               : fill_view(rest.substr(sp + 1));
                  if (!city.empty()) w.text(3, "CITY", city);
                  if (!stae.empty()) w.text(3, "STAE", stae);
                  if (!post.empty()) w.text(3, "POST", post);
                }
              }
              if (!l4.empty()) w.text(3, "CTRY", l4);
            }
            if (!ph.empty()) w.text(2, "PHON", ph);
          }
        }
      }
      if (s.lds && gok) {
        auto ord = [&](const char* tag, std::string_view date, bool text_date, std::string_view temple, int famc) {
          const std::string t = field_text(temple);
          const bool d = text_date ? !field_text(date).empty() : has_date(date);
          if (!d && t.empty()) return;
          w.line(1, tag);
          date_lines(w, 2, date, text_date);
          if (!t.empty()) w.text(2, "TEMP", t);
          if (famc >= 0) w.line(2, "FAMC", pointer('F', famc + 1));
        };
        ord("BAPL", gf(7, 10), false, {}, -1);
        ord("ENDL", gf(183, 10), !s.optional_dates, gf(193, 10), -1);
        const auto fc = famc_of[static_cast<std::size_t>(n)];
        ord("SLGC", gf(163, 10), !s.optional_dates, gf(173, 10), fc.empty() ? -1 : fc.front());
      }
    }
    const std::string_view refn = fill_view(pf(158, 14));
    if (!refn.empty()) w.text(1, "REFN", refn);
    for (int f : famc_of[static_cast<std::size_t>(n)]) w.pointer_line(1, "FAMC", 'F', f + 1);
    for (int f : fams_of[static_cast<std::size_t>(n)]) {
      w.pointer_line(1, "FAMS", 'F', f + 1);
      const auto& mark = group_mark[static_cast<std::size_t>(n)];
      if (mark.first == f) w.line(2, "NOTE", mark.second == 1 ? kGroupFamilyNote : kGroupFamilyNotSpouseNote);
    }
    const std::size_t text_records = from.text_count(n);
    for (std::size_t t = 0; t < text_records; ++t) {
      const std::string_view tb = from.text_view(n, t);
      // The record's lines by offset, ruler lines as empty, trailing blanks off.
      std::array<std::string_view, kTextLineCount> lines;
      std::size_t count = 0;
      for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::size_t at = TextRecord::kFirstLineOffset + k * kTextLineWidth;
        std::string_view l = at < tb.size() ? tb.substr(at, kTextLineWidth) : std::string_view();
        if (l.size() == kRulerLine.size() && l[0] == kRulerLine[0] && is_ruler_line(l)) l = {};
        while (l.size() >= 8 && load8(l.data() + l.size() - 8) == kOnes * ' ') l.remove_suffix(8);
        while (!l.empty() && l.back() == ' ') l.remove_suffix(1);
        lines[k] = l;
        if (!l.empty()) count = k + 1;
      }
      if (count == 0) continue;
      // A NOTE with a CONT line for each further line (code page 437 text
      // has no line breaks of its own: bytes below 32 are written as blanks).
      for (std::size_t k = 0; k < count; ++k) w.text_part(k ? 2 : 1, k ? "CONT" : "NOTE", lines[k]);
      ++counts.texts;
    }
    ++counts.persons;
  };

  // The persons in order: on this thread alone, or by the threads of the
  // parts at once. Then the persons go in runs of about a thousand that the
  // threads take in turn, each run's bytes kept in memory until the runs
  // before it are handed on, while this thread hands the runs' blocks to the
  // sink in order as they come: the bytes are the same as from one thread,
  // and the sink has work from the first run on. Returns false when
  // `progress` stopped the export.
  auto write_persons = [&](Writer& w, const auto& one, ExportResult& r) -> bool {
    std::vector<int> todo;
    for (int n = 1; n <= N; ++n)
      if (sel[static_cast<std::size_t>(n)]) todo.push_back(n);
    int reported = 0;
    auto report = [&](int upto) {  // progress for each number up to `upto`
      if (!progress) {
        reported = upto;
        return true;
      }
      while (reported < upto)
        if (!progress(++reported)) return false;
      return true;
    };
    auto alone = [&] {
      for (int n : todo) {
        one(w, src, n, r.counts);
        if (!report(reported + 1)) return false;
      }
      return true;
    };
    if (parts == 1) return alone();

    struct Run {
      std::deque<std::string> blocks;
      bool finished = false;  // no more blocks (counts and failure set)
      ExportCounts counts;
      std::exception_ptr failure;
    };
    const std::size_t run_count = (todo.size() + kPersonsPerRun - 1) / kPersonsPerRun;
    std::vector<Run> runs(run_count);
    std::mutex mutex;  // guards the runs and `handed`
    std::condition_variable ready, room;
    std::size_t handed = 0;  // the runs handed on
    std::atomic<std::size_t> next_run{0};
    std::atomic<int> written{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    // Every thread is stopped and joined on the way out, a failure's too.
    struct Joiner {
      std::vector<std::thread>& threads;
      std::atomic<bool>& stop;
      std::condition_variable& room;
      std::mutex& mutex;
      ~Joiner() {
        {
          std::lock_guard<std::mutex> lock(mutex);
          stop = true;
        }
        room.notify_all();
        for (std::thread& t : threads)
          if (t.joinable()) t.join();
      }
    } joiner{threads, stop, room, mutex};
    auto worker = [&](std::size_t k) {
      ExportSource& from = source_of(k);
      for (;;) {
        const std::size_t i = next_run.fetch_add(1);
        if (i >= run_count) return;
        {
          // At most kRunsAhead runs wait in memory for the sink.
          std::unique_lock<std::mutex> lock(mutex);
          room.wait(lock, [&] { return i < handed + kRunsAhead || stop; });
          if (stop) {
            // Stopped: the run is left empty (and marked so, that no one
            // waits for it; a failure before it ends the export anyway).
            runs[i].finished = true;
            lock.unlock();
            ready.notify_one();
            return;
          }
        }
        Run& run = runs[i];
        ExportCounts counts;
        std::exception_ptr failure;
        try {
          const std::function<void(std::string_view)> keep = [&](std::string_view b) {
            std::string block(b);
            {
              std::lock_guard<std::mutex> lock(mutex);
              run.blocks.push_back(std::move(block));
            }
            ready.notify_one();
          };
          Writer rw(s, keep);
          const std::size_t end = std::min(todo.size(), (i + 1) * kPersonsPerRun);
          for (std::size_t t = i * kPersonsPerRun; t < end && !stop.load(std::memory_order_relaxed); ++t) {
            one(rw, from, todo[t], counts);
            written.fetch_add(1, std::memory_order_relaxed);
          }
          rw.flush();
        } catch (...) {
          failure = std::current_exception();
          stop = true;
        }
        {
          std::lock_guard<std::mutex> lock(mutex);
          run.counts = counts;
          run.failure = failure;
          run.finished = true;
        }
        ready.notify_one();
        if (failure) return;
      }
    };
    try {
      for (std::size_t k = 0; k < parts; ++k) threads.emplace_back(worker, k);
    } catch (const std::system_error&) {
      // Fewer threads than parts: those started take all the runs.
    }
    if (threads.empty()) return alone();
    w.flush();
    for (std::size_t i = 0; i < run_count; ++i) {
      Run& run = runs[i];
      for (;;) {
        std::unique_lock<std::mutex> lock(mutex);
        ready.wait(lock, [&] { return !run.blocks.empty() || run.finished; });
        if (run.blocks.empty()) break;
        const std::string block = std::move(run.blocks.front());
        run.blocks.pop_front();
        lock.unlock();
        sink(block);
        if (!report(written.load(std::memory_order_relaxed))) return false;
      }
      if (run.failure) std::rethrow_exception(run.failure);
      r.counts.persons += run.counts.persons;
      r.counts.addresses += run.counts.addresses;
      r.counts.texts += run.counts.texts;
      {
        std::lock_guard<std::mutex> lock(mutex);
        handed = i + 1;
      }
      room.notify_all();
    }
    return report(r.counts.persons);
  };

  Writer w(s, sink);

  // The header and the submitter.
  w.line(0, "HEAD");
  if (v7) {
    w.line(1, "GEDC");
    w.line(2, "VERS", "7.0");
  }
  w.line(1, "SOUR", "GNX");
  w.line(2, "NAME", "Family History in Your Hands");
  if (head_date.size() >= 8) w.line(1, "DATE", head_date);
  w.line(1, "SUBM", "@U1@");
  if (!v7) {
    w.line(1, "GEDC");
    w.line(2, "VERS", "5.5.1");
    w.line(2, "FORM", "LINEAGE-LINKED");
    w.line(1, "CHAR", "UTF-8");
  }
  w.line(0, "SUBM", {}, "U1");
  w.line(1, "NAME", s.database_name.empty() ? std::string("Unknown") : utf8(s.database_name));

  if (!write_persons(w, write_person, res)) {
    res.stopped = true;
    return res;
  }

  // The families.
  for (std::size_t i = 0; i < fams.size(); ++i) {
    const Family& f = fams[i];
    w.record("FAM", 'F', static_cast<int>(i) + 1);
    if (f.husb) w.pointer_line(1, "HUSB", 'I', f.husb);
    if (f.wife) w.pointer_line(1, "WIFE", 'I', f.wife);
    for (int c : f.children) w.pointer_line(1, "CHIL", 'I', c);
    {
      const bool live =
          (f.husb && living[static_cast<std::size_t>(f.husb)]) || (f.wife && living[static_cast<std::size_t>(f.wife)]);
      // The marriage date is kept by a partner whose first family this is
      // (the group's spouse, or the first spouse without a group record).
      int keeper = 0;
      std::string date;
      for (int who : {f.husb, f.wife}) {
        const int other = who == f.husb ? f.wife : f.husb;
        if (!who || links[static_cast<std::size_t>(who)].first != other) continue;
        if (!keeper) keeper = who;
        if (has_date(links[static_cast<std::size_t>(who)].date_md)) {
          keeper = who;
          date = links[static_cast<std::size_t>(who)].date_md;
          break;
        }
      }
      if (!keeper) keeper = f.husb && f.wife ? f.husb : 0;
      // The place is the keeper's group's, when that group names the other.
      const Links* kl = keeper ? &links[static_cast<std::size_t>(keeper)] : nullptr;
      const bool own_group = kl && kl->has_group && kl->link1 == (keeper == f.husb ? f.wife : f.husb);
      if (!live) {
        if (own_group) {
          const std::string_view mp(kl->marriage_place.data(), kl->marriage_place.size());
          event(w, "MARR", date, fill_view(mp.substr(0, 18)), fill_view(mp.substr(18, 10)),
                fill_view(mp.substr(28, 14)));
        } else {
          event(w, "MARR", date, {});
        }
      }
      if (s.lds && own_group && !live) {
        const bool text_date = !s.optional_dates;
        const std::string t = field_text(kl->text_st);
        const bool d = text_date ? !field_text(kl->date_sd).empty() : has_date(kl->date_sd);
        if (d || !t.empty()) {
          w.line(1, "SLGS");
          date_lines(w, 2, kl->date_sd, text_date);
          if (!t.empty()) w.text(2, "TEMP", t);
        }
      }
    }
  }
  res.counts.families = static_cast<int>(fams.size());
  w.line(0, "TRLR");
  w.flush();
  return res;
}

}  // namespace gnx::gedcom
