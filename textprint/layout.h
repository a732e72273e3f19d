// The printed forms of Text Print as pure functions: the lines of the TXT
// report, the blocks and page headers of the text records listing, the record
// selection of the listing and the range checks.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbfiles/text_record.h"
#include "framework/text_files.h"

namespace gnx::textprint {

// ---- TXT report
// DISPLAY form: the 60-character working line followed by the record number,
// paragraph number, read count and line number in "#### #### #### ####".
std::string display_line(std::string_view working, int record_number, int paragraph, int reads, int line_no);
// PRINT form: the working line from column 14.
std::string print_form_line(std::string_view working);
// Lines a record takes in the report: 1 for the opening empty line of the
// first record, 1 for the empty line before a new paragraph (later records),
// and 1 per present line.
int record_lines(bool first_record, bool new_paragraph, const text::WorkingLines& lines);

// ---- text records listing
inline constexpr int kListingHeaderLines = 10;
inline constexpr int kListingBlockLines = 5;
// The five heading lines.
std::vector<std::string> listing_headings();
// The title line: "Records from <name> as of <date>", "PAGE:" at column 122.
std::string listing_title(std::string_view file_name, std::string_view today, int page);
// The whole page header: two empty lines, the title, " ", the headings, " ".
std::vector<std::string> listing_header(std::string_view file_name, std::string_view today, int page);
// The five lines of one record.
std::vector<std::string> record_block(const TextRecord& record);
// Whether a record is listed: `selection` 'Y' all, 'N' active only ("I"/"D"
// left out), 'D' inactive only ("A" left out).
bool listed(const TextRecord& record, char selection);

// The range dialog's checks; the message for a refused number, nothing when
// the number is accepted.
std::optional<std::string> low_record_error(int low, int count);
std::optional<std::string> high_record_error(int low, int high, int count);

}  // namespace gnx::textprint
