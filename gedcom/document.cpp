#include "gedcom/document.h"

#include <cctype>
#include <cstring>

namespace gnx::gedcom {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Calls f(line, line_no, offset) for every line of s[begin, end), the line
// without its end (CR, LF or CR LF); f returns false to stop.
template <typename F>
void for_each_line(std::string_view s, std::size_t begin, std::size_t end, int first_line_no, F f) {
  std::size_t pos = begin;
  int no = first_line_no;
  const char* data = s.data();
  while (pos < end) {
    std::size_t stop = pos;
    while (stop < end && data[stop] != '\r' && data[stop] != '\n') ++stop;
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
    ref.tag = std::string(r.tag);
    ref.xref = std::string(r.xref);
    if (!ref.xref.empty()) index_.emplace(ref.xref, static_cast<int>(records_.size()));
    records_.push_back(std::move(ref));
    return true;
  });
  line_count_ = last_line;
  if (is_gedcom_ && !records_.empty()) {
    const Node head = record(0, nullptr);
    if (const Node* gedc = head.child("GEDC"))
      if (const Node* vers = gedc->child("VERS")) version_ = vers->value;
  }
}

int Document::find(std::string_view xref) const {
  auto it = index_.find(xref);
  return it == index_.end() ? -1 : it->second;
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
      root.xref = std::string(r.xref);
      root.tag = std::string(r.tag);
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
    n.xref = std::string(r.xref);
    n.tag = std::string(r.tag);
    n.value = unescape_value(r.value);
    n.line_no = no;
    parent->children.push_back(std::move(n));
    stack.push_back(&parent->children.back());
    return true;
  });
  return root;
}

}  // namespace gnx::gedcom
