// The text form of any file of the system, field by field, for the gnxdump
// tool and for tests: pedigree, group, address and text records, record list
// entries and the lines of line files.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace gnx {

enum class DumpKind { pedigree, group, address, text, record_list, lines };

// The kind a file name's extension stands for: .PED, .GRP, .ADR, .TXT, .ARR
// (any case); every other file is shown as lines.
DumpKind dump_kind_for(std::string_view file_name);
// "ped", "grp", "adr", "txt", "arr", "lines".
std::optional<DumpKind> dump_kind_named(std::string_view name);

// A text field as shown: in double quotes, bytes outside 32..126 (and the
// backslash and quote) as \xNN.
std::string quoted(std::string_view bytes);

// The whole file (or only record `only`, from 1) as text lines.
std::string dump_bytes(std::string_view name, std::string_view bytes, DumpKind kind, std::optional<long> only = {});

}  // namespace gnx
