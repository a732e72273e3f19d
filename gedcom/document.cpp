#include "gedcom/document.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace gnx::gedcom {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The offset of the first CR or LF in data[from, end), or end. Lines are
// short: eight bytes are tested at a time.
std::size_t line_end(const char* data, std::size_t from, std::size_t end) {
  constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  constexpr std::uint64_t crs = ones * '\r', lfs = ones * '\n';
  std::size_t i = from;
  while (i + 8 <= end) {
    std::uint64_t w;
    std::memcpy(&w, data + i, 8);
    const std::uint64_t a = w ^ crs, b = w ^ lfs;
    // A zero byte in a or b: that byte of w is a CR or an LF.
    const std::uint64_t hit = (((a - ones) & ~a) | ((b - ones) & ~b)) & highs;
    // The lowest marked byte is the first CR or LF (the marks above it may be false).
    if (hit) {
      if constexpr (std::endian::native == std::endian::little)
        return i + static_cast<std::size_t>(std::countr_zero(hit)) / 8;
      break;
    }
    i += 8;
  }
  while (i < end && data[i] != '\r' && data[i] != '\n') ++i;
  return i;
}

std::uint64_t hash_of(std::string_view s) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h ^ (h >> 29);
}

// Calls f(line, line_no, offset) for every line of s[begin, end), the line
// without its end (CR, LF or CR LF); f returns false to stop.
template <typename F>
void for_each_line(std::string_view s, std::size_t begin, std::size_t end, int first_line_no, F f) {
  std::size_t pos = begin;
  int no = first_line_no;
  const char* data = s.data();
  while (pos < end) {
    const std::size_t stop = line_end(data, pos, end);
    if (!f(s.substr(pos, stop - pos), no, pos)) return;
    ++no;
    if (stop < end && data[stop] == '\r' && stop + 1 < end && data[stop + 1] == '\n')
      pos = stop + 2;
    else
      pos = stop + 1;
  }
}

}  // namespace

bool parse_line(std::string_view line, RawLine& out) {
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n && is_blank(line[i])) ++i;
  int level = 0, digits = 0;
  while (i < n && line[i] >= '0' && line[i] <= '9') {
    level = level * 10 + (line[i] - '0');
    if (++digits > 2) return false;
    ++i;
  }
  if (digits == 0 || i >= n || !is_blank(line[i])) return false;
  while (i < n && is_blank(line[i])) ++i;
  out.level = level;
  out.xref = {};
  if (i < n && line[i] == '@') {
    const std::size_t close = line.find('@', i + 1);
    if (close == std::string_view::npos || close == i + 1) return false;
    out.xref = line.substr(i + 1, close - i - 1);
    i = close + 1;
    if (i >= n || !is_blank(line[i])) return false;
    while (i < n && is_blank(line[i])) ++i;
  }
  const std::size_t tag_start = i;
  while (i < n && !is_blank(line[i])) ++i;
  if (i == tag_start) return false;
  out.tag = line.substr(tag_start, i - tag_start);
  for (char c : out.tag)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  // One delimiter; the value keeps the rest as written (a trailing blank of a
  // CONC value is part of the text).
  if (i < n) ++i;
  out.value = line.substr(i);
  return true;
}

std::string unescape_value(std::string_view v) {
  if (v.find("@@") == std::string_view::npos) return std::string(v);
  std::string out;
  out.reserve(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    out += v[i];
    if (v[i] == '@' && i + 1 < v.size() && v[i + 1] == '@') ++i;
  }
  return out;
}

std::string_view pointer_of(std::string_view v) {
  if (v.size() >= 3 && v.front() == '@' && v.back() == '@' && v[1] != '#' &&
      v.substr(1, v.size() - 2).find('@') == std::string_view::npos)
    return v.substr(1, v.size() - 2);
  return {};
}

const Node* Node::child(std::string_view t) const {
  for (const auto& c : children)
    if (c.tag == t) return &c;
  return nullptr;
}

Document::Document(SourceText source) : source_(std::move(source)) {
  std::string_view s = source_.bytes;
  bool first = true;
  int last_line = 0;
  for_each_line(s, 0, s.size(), 1, [&](std::string_view line, int no, std::size_t offset) {
    last_line = no;
    std::size_t i = 0;
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i == line.size()) return true;  // an empty line
    const bool level0 = line[i] == '0' && i + 1 < line.size() && is_blank(line[i + 1]);
    if (first) {
      first = false;
      RawLine r;
      is_gedcom_ = level0 && parse_line(line, r) && r.level == 0 && r.tag == "HEAD" && r.xref.empty();
      if (!is_gedcom_) return false;
    }
    if (!level0) return true;
    RawLine r;
    if (!parse_line(line, r)) {
      damaged_.push_back({no, "damaged line skipped: " + std::string(line.substr(0, 60))});
      return true;
    }
    if (!records_.empty()) records_.back().end = offset;
    RecordRef ref;
    ref.begin = offset;
    ref.end = s.size();
    ref.line_no = no;
    ref.tag = r.tag;
    ref.xref = r.xref;
    records_.push_back(std::move(ref));
    return true;
  });
  line_count_ = last_line;
  build_index();
  if (is_gedcom_ && !records_.empty()) {
    const Node head = record(0, nullptr);
    if (const Node* gedc = head.child("GEDC"))
      if (const Node* vers = gedc->child("VERS")) version_ = vers->value;
  }
}

void Document::build_index() {
  std::size_t size = 16;
  while (size < 2 * records_.size()) size *= 2;
  index_.assign(size, Slot{});
  const std::size_t mask = size - 1;
  for (std::size_t r = 0; r < records_.size(); ++r) {
    const std::string_view x = records_[r].xref;
    if (x.empty()) continue;
    const std::uint64_t h = hash_of(x);
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      Slot& slot = index_[i];
      if (slot.record == 0) {
        slot = {static_cast<std::uint32_t>(h >> 32), static_cast<int>(r) + 1};
        break;
      }
      if (slot.hash == static_cast<std::uint32_t>(h >> 32) &&
          records_[static_cast<std::size_t>(slot.record - 1)].xref == x)
        break;  // the first record keeps it
    }
  }
}

int Document::find(std::string_view xref) const {
  if (xref.empty() || index_.empty()) return -1;
  const std::size_t mask = index_.size() - 1;
  const std::uint64_t h = hash_of(xref);
  for (std::size_t i = h & mask;; i = (i + 1) & mask) {
    const Slot& slot = index_[i];
    if (slot.record == 0) return -1;
    if (slot.hash == static_cast<std::uint32_t>(h >> 32) &&
        records_[static_cast<std::size_t>(slot.record - 1)].xref == xref)
      return slot.record - 1;
  }
}

Node Document::record(int i, std::vector<Problem>* problems) const {
  const RecordRef& ref = records_.at(static_cast<std::size_t>(i));
  Node root;
  std::vector<Node*> stack;  // stack[k]: the open node of level k
  bool have_root = false;
  for_each_line(source_.bytes, ref.begin, ref.end, ref.line_no, [&](std::string_view line, int no, std::size_t) {
    std::size_t b = 0;
    while (b < line.size() && is_blank(line[b])) ++b;
    if (b == line.size()) return true;
    RawLine r;
    auto damaged = [&](const char* why) {
      if (problems) problems->push_back({no, std::string(why) + ": " + std::string(line.substr(b, 60))});
    };
    if (!parse_line(line, r)) {
      damaged("damaged line skipped");
      return true;
    }
    if (!have_root) {
      have_root = true;
      root.level = 0;
      root.xref = r.xref;
      root.tag = r.tag;
      root.value = unescape_value(r.value);
      root.line_no = no;
      stack.assign(1, &root);
      return true;
    }
    if (r.level == 0 || r.level > static_cast<int>(stack.size())) {
      damaged("line out of its level skipped");
      return true;
    }
    stack.resize(static_cast<std::size_t>(r.level));
    Node* parent = stack.back();
    if (r.tag == "CONC" || r.tag == "CONT") {
      if (r.tag == "CONT") parent->value += '\n';
      parent->value += unescape_value(r.value);
      // A continuation has no lines of its own: a deeper line after it
      // belongs to nothing and is skipped as out of level.
      return true;
    }
    Node n;
    n.level = r.level;
    n.xref = r.xref;
    n.tag = r.tag;
    n.value = unescape_value(r.value);
    n.line_no = no;
    parent->children.push_back(std::move(n));
    stack.push_back(&parent->children.back());
    return true;
  });
  return root;
}

const FlatNode* FlatNode::child(std::string_view t) const {
  for (int i = first_child; i >= 0; i = base[i].next)
    if (base[i].tag == t) return &base[i];
  return nullptr;
}

std::string_view FlatNode::pointer() const { return pointer_of(value); }

void Document::scan(int i, const std::function<bool(const RawLine&)>& f) const {
  const RecordRef& ref = records_.at(static_cast<std::size_t>(i));
  for_each_line(source_.bytes, ref.begin, ref.end, ref.line_no, [&](std::string_view line, int, std::size_t) {
    RawLine r;
    return !parse_line(line, r) || f(r);
  });
}

void Document::parse(int i, FlatRecord& out, std::vector<Problem>* problems) const {
  const RecordRef& ref = records_.at(static_cast<std::size_t>(i));
  auto& nodes = out.nodes;
  auto& pool = out.pool;
  auto& stack = out.stack;  // stack[k]: the open node of level k
  nodes.clear();
  pool.clear();
  stack.clear();
  const char* bytes = source_.bytes.data();
  // The value of node k, made its own in the pool (at the pool's end) so
  // that more can be appended.
  auto own_at_end = [&](FlatNode& n) {
    if (n.pooled && n.off + n.len == pool.size()) return;
    const std::size_t at = pool.size();
    if (n.pooled)
      pool.append(pool, n.off, n.len);
    else
      pool.append(bytes + n.off, n.len);
    n.pooled = true;
    n.off = at;
  };
  // Stores a raw value into node n: a view of the bytes, or unescaped into the pool.
  auto set_value = [&](FlatNode& n, std::string_view raw) {
    if (raw.find("@@") == std::string_view::npos) {
      n.pooled = false;
      n.off = static_cast<std::size_t>(raw.data() - bytes);
      n.len = raw.size();
      return;
    }
    const std::string v = unescape_value(raw);
    n.pooled = true;
    n.off = pool.size();
    n.len = v.size();
    pool += v;
  };
  for_each_line(source_.bytes, ref.begin, ref.end, ref.line_no, [&](std::string_view line, int no, std::size_t) {
    std::size_t b = 0;
    while (b < line.size() && is_blank(line[b])) ++b;
    if (b == line.size()) return true;
    RawLine r;
    auto damaged = [&](const char* why) {
      if (problems) problems->push_back({no, std::string(why) + ": " + std::string(line.substr(b, 60))});
    };
    if (!parse_line(line, r)) {
      damaged("damaged line skipped");
      return true;
    }
    if (nodes.empty()) {
      FlatNode n;
      n.level = 0;
      n.xref = r.xref;
      n.tag = r.tag;
      n.line_no = no;
      set_value(n, r.value);
      nodes.push_back(n);
      stack.assign(1, 0);
      return true;
    }
    if (r.level == 0 || r.level > static_cast<int>(stack.size())) {
      damaged("line out of its level skipped");
      return true;
    }
    stack.resize(static_cast<std::size_t>(r.level));
    const int parent = stack.back();
    if (r.tag == "CONC" || r.tag == "CONT") {
      FlatNode& p = nodes[static_cast<std::size_t>(parent)];
      own_at_end(p);
      if (r.tag == "CONT") pool += '\n';
      if (r.value.find("@@") == std::string_view::npos)
        pool.append(r.value);
      else
        pool += unescape_value(r.value);
      p.len = pool.size() - p.off;
      // A continuation has no lines of its own: a deeper line after it
      // belongs to nothing and is skipped as out of level.
      return true;
    }
    FlatNode n;
    n.level = r.level;
    n.xref = r.xref;
    n.tag = r.tag;
    n.line_no = no;
    set_value(n, r.value);
    const int k = static_cast<int>(nodes.size());
    nodes.push_back(n);
    FlatNode& p = nodes[static_cast<std::size_t>(parent)];
    if (p.last_child < 0)
      p.first_child = k;
    else
      nodes[static_cast<std::size_t>(p.last_child)].next = k;
    p.last_child = k;
    stack.push_back(k);
    return true;
  });
  if (nodes.empty()) {
    // Every line damaged: the record keeps its level-0 line's place.
    FlatNode n;
    n.line_no = ref.line_no;
    n.tag = ref.tag;
    n.xref = ref.xref;
    nodes.push_back(n);
  }
  const FlatNode* base = nodes.data();
  for (auto& n : nodes) {
    n.base = base;
    n.value = n.pooled ? std::string_view(pool).substr(n.off, n.len) : std::string_view(bytes + n.off, n.len);
  }
}

}  // namespace gnx::gedcom
