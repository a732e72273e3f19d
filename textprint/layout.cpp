/*
 * Composes report and listing lines as plain strings, keeping no state and touching no device. The
 * caller prints them and adds their number to its page count, so the number of lines built here
 * has to agree with the line constants in the header. The range checks return a message to show,
 * or nothing when the number passes.
 */
#include "textprint/layout.h"

#include "framework/numbers.h"

namespace gnx::textprint {

namespace {
// 52 characters: with the 8 of "Line #1 " a heading spans the 60 columns of its text line.
constexpr std::string_view kHeadingFill = "textdatatextdatatextdatatextdatatextdatatextdatatext";
constexpr const char* kZeroNegative = "    ***** ZERO OR NEGATIVE RECORD NUMBER INVALID ";
constexpr const char* kTooHigh = "    ***** RECORD NUMBER TOO HIGH, MAX ALLOWED IS";
}  // namespace

std::string display_line(std::string_view working, int record_number, int paragraph, int reads, int line_no) {
  return fit(working, kTextLineWidth) + print_using("#### #### #### ####", {record_number, paragraph, reads, line_no});
}

std::string print_form_line(std::string_view working) { return std::string(13, ' ') + std::string(working); }

// Must match the lines txt_report prints, since the page break is decided from it beforehand: a
// first record with three present lines counts 4.
int record_lines(bool first_record, bool new_paragraph, const text::WorkingLines& lines) {
  int n = lines.present_count();
  if (first_record)
    ++n;
  else if (new_paragraph)
    ++n;
  return n;
}

std::vector<std::string> listing_headings() {
  const std::string fill(kHeadingFill);
  std::vector<std::string> out;
  out.push_back(" Rec Flgs Line #1 " + fill + " Line #2 " + fill);
  for (int k = 3; k <= 7; k += 2)
    out.push_back(std::string(10, ' ') + "Line #" + std::to_string(k) + " " + fill + " Line #" + std::to_string(k + 1) +
                  " " + fill);
  out.push_back("          PARA PREV FOLL  PED");
  return out;
}

std::string listing_title(std::string_view file_name, std::string_view today, int page) {
  std::string t = "Records from " + std::string(file_name) + " as of " + std::string(today);
  // Only pads: a longer title keeps its full text and pushes "PAGE:" to the right.
  if (t.size() < 121) t.resize(121, ' ');
  return t + "PAGE:" + num_str(page);
}

std::vector<std::string> listing_header(std::string_view file_name, std::string_view today, int page) {
  // Four lines here, five headings and a closing blank make the 10 of kListingHeaderLines.
  std::vector<std::string> out = {"", "", listing_title(file_name, today, page), " "};
  for (std::string& h : listing_headings()) out.push_back(std::move(h));
  out.push_back(" ");
  return out;
}

std::vector<std::string> record_block(const TextRecord& r) {
  std::vector<std::string> out;
  const int n = r.record_number;
  // Four digits and a blank; five digits or a minus and four digits fill the
  // field; a damaged record's number from -10000 down takes one more column
  // (the 132nd), so that the line never breaks at the printer.
  std::string first = n <= -10000  ? print_using("######", n)
                      : n <= -1000 ? print_using("#####", n)
                      : n < 10000  ? print_using("#### ", n)
                                   : print_using("#####", n);
  first += fit(std::string(1, r.record_id) + r.edit_flags, 5);
  first += fit(r.line(1), 60) + " " + fit(r.line(2), 60);
  out.push_back(first);
  for (int k = 3; k <= 7; k += 2)
    out.push_back(std::string(10, ' ') + fit(r.line(k), 60) + " " + fit(r.line(k + 1), 60));
  // Nine blanks plus a five-wide number end at column 14, right under the end of "PARA".
  std::string numbers(9, ' ');
  for (int v : {r.paragraph_number, r.previous_record, r.following_record, r.pedigree_ref})
    numbers += print_using("#####", v);
  out.push_back(numbers);
  return out;
}

bool listed(const TextRecord& r, char selection) {
  const char s = r.status();
  if ((s == 'D' || s == 'I') && selection == 'N') return false;
  if (s == 'A' && selection == 'D') return false;
  return true;
}

std::optional<std::string> low_record_error(int low, int count) {
  if (low < 1) return std::string(kZeroNegative);
  if (low > count) return kTooHigh + num_str(count);
  return std::nullopt;
}

std::optional<std::string> high_record_error(int low, int high, int count) {
  if (high < 1) return std::string(kZeroNegative);
  if (high < low) return std::string("***** MUST BE GREATER THAN OR EQUAL TO LOW NUMBER");
  // Tested before the upper limit: with 100 records and low 5, high 105 fails here, while 104
  // passes and is refused below as too high.
  if (high - low > count - 1) return "***** CANNOT PRINT MORE THAN" + num_print(count) + "RECORDS";
  if (high > count) return kTooHigh + num_str(count);
  return std::nullopt;
}

}  // namespace gnx::textprint
