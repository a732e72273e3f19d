// The lines and records of a standard GEDCOM file. The file is kept whole in
// memory; a first pass finds its level-0 records and their cross-references,
// and a record is taken apart into its tree of lines only when it is used, so
// records may come in any order and point forward or back.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/charset.h"

namespace gnx::gedcom {

// One line taken apart: "LEVEL [@XREF@] TAG [VALUE]". Values keep the bytes
// of the file's character set; "@@" is not yet unescaped.
struct RawLine {
  int level = 0;
  std::string_view xref;  // without the "@"s
  std::string_view tag;
  std::string_view value;
};
// False for a damaged line (no level, a level above 99, no tag, a
// cross-reference without its closing "@").
bool parse_line(std::string_view line, RawLine& out);

// A value with "@@" written as "@".
std::string unescape_value(std::string_view value);
// The identifier of a pointer value "@X@" ("X"), or "" when the value is no pointer.
std::string_view pointer_of(std::string_view value);

// A line with the lines below it. CONC and CONT are joined into the value
// (CONT as a "\n").
struct Node {
  int level = 0;
  std::string_view xref;  // views into the document's bytes
  std::string_view tag;
  std::string value;
  int line_no = 0;
  std::vector<Node> children;

  // The first child with this tag, or nullptr.
  const Node* child(std::string_view t) const;
  std::string_view pointer() const { return pointer_of(value); }
};

// A record taken apart into a flat array of its lines, for reading many
// records in turn without building a tree of owned strings: the lines view
// the document's bytes, and a value that had to be joined (CONC, CONT) or
// unescaped ("@@") views the record's own pool. Parsing into the same
// FlatRecord again reuses its memory; the nodes stay valid until then.
struct FlatNode;
class FlatChildren {
 public:
  class iterator {
   public:
    iterator(const FlatNode* base, int i) : base_(base), i_(i) {}
    const FlatNode& operator*() const;
    const FlatNode* operator->() const { return &**this; }
    iterator& operator++();
    bool operator!=(const iterator& o) const { return i_ != o.i_; }
    bool operator==(const iterator& o) const { return i_ == o.i_; }

   private:
    const FlatNode* base_;
    int i_;
  };
  FlatChildren(const FlatNode* base, int first) : base_(base), first_(first) {}
  iterator begin() const { return {base_, first_}; }
  iterator end() const { return {base_, -1}; }
  bool empty() const { return first_ < 0; }

 private:
  const FlatNode* base_;
  int first_;
};

struct FlatNode {
  int level = 0;
  std::string_view xref;
  std::string_view tag;
  std::string_view value;  // CONC and CONT joined (CONT as a "\n"), "@@" as "@"
  int line_no = 0;
  int first_child = -1;
  int next = -1;  // the next line of the same parent
  const FlatNode* base = nullptr;

  FlatChildren children() const { return {base, first_child}; }
  // Whether the tag is `t` (a literal: compared without a call).
  template <std::size_t N>
  bool is(const char (&t)[N]) const {
    return tag.size() == N - 1 && std::memcmp(tag.data(), t, N - 1) == 0;
  }
  // The first child with this tag, or nullptr.
  const FlatNode* child(std::string_view t) const;
  template <std::size_t N>
  const FlatNode* child(const char (&t)[N]) const {
    for (int i = first_child; i >= 0; i = base[i].next)
      if (base[i].is(t)) return &base[i];
    return nullptr;
  }
  std::string_view pointer() const;

  // While the record is parsed: where the value lies.
  int last_child = -1;
  bool pooled = false;
  std::size_t off = 0, len = 0;
};

inline const FlatNode& FlatChildren::iterator::operator*() const { return base_[i_]; }
inline FlatChildren::iterator& FlatChildren::iterator::operator++() {
  i_ = base_[i_].next;
  return *this;
}

struct FlatRecord {
  std::vector<FlatNode> nodes;  // nodes[0] the level-0 line
  std::string pool;
  std::vector<int> stack;
  const FlatNode& root() const { return nodes.front(); }
};

struct Problem {
  int line_no = 0;
  std::string text;
};

struct RecordRef {
  std::size_t begin = 0;  // byte offset of its first line
  std::size_t end = 0;    // of the next record's first line
  int line_no = 0;
  std::string_view tag;  // views into the document's bytes
  std::string_view xref;
};

class Document {
 public:
  explicit Document(SourceText source);
  // Records and nodes view the bytes held here: a document stays in place.
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // Whether the first line is a level-0 HEAD.
  bool is_gedcom() const { return is_gedcom_; }
  Charset charset() const { return source_.charset; }
  const SourceText& source() const { return source_; }
  // HEAD.GEDC.VERS ("" when none).
  const std::string& version() const { return version_; }
  int line_count() const { return line_count_; }

  const std::vector<RecordRef>& records() const { return records_; }
  // The record of a cross-reference identifier (matched exactly), or -1.
  int find(std::string_view xref) const;
  // Record i taken apart. Damaged lines are skipped and added to `problems`.
  Node record(int i, std::vector<Problem>* problems) const;
  // The same, into `out` as a flat array of lines (the same lines, values
  // and problems as record()). A record always has its level-0 line.
  void parse(int i, FlatRecord& out, std::vector<Problem>* problems) const;
  // Calls f with each line of record i taken apart (damaged lines left out,
  // values as written) until f returns false.
  void scan(int i, const std::function<bool(const RawLine&)>& f) const;
  // Level-0 lines that were damaged (found by the first pass).
  const std::vector<Problem>& damaged_top_lines() const { return damaged_; }

 private:
  SourceText source_;
  bool is_gedcom_ = false;
  std::string version_;
  int line_count_ = 0;
  std::vector<RecordRef> records_;
  // The records by cross-reference: an open-addressed table of the
  // identifiers' hashes and record numbers, its size a power of two.
  struct Slot {
    std::uint32_t hash = 0;
    int record = 0;  // record number + 1, 0 for an empty slot
  };
  std::vector<Slot> index_;
  void build_index();
  std::vector<Problem> damaged_;
};

}  // namespace gnx::gedcom
