// Choosing a person: a record number, or a name to search ("Carver" or
// "Carver, John": surname, optionally a comma and a given name, each matched
// from its start, ignoring case and fill characters). The matches are listed
// one per row (record number, name, birth and death dates) on pages turned
// with PgUp and PgDn, and one is picked by typing its record number.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbfiles/records.h"
#include "framework/module.h"

namespace gnx {

// What was typed at the person question.
struct PersonQuery {
  int number = 0;       // a record number (when the text is one)
  std::string surname;  // else the name parts, upper case, without blanks around
  std::string given;
  bool by_number() const { return surname.empty() && given.empty(); }
};

// Nothing for an empty text (blanks only). A text of digits is a number
// (values past 32767 are kept as typed so the range check refuses them).
std::optional<PersonQuery> parse_person_query(std::string_view text);
// Whether the person's surname and given name start with the query's.
bool person_matches(const PedigreeRecord& p, const PersonQuery& q);
// "SURNAME, Given Middle" without fill characters.
std::string person_list_name(const PedigreeRecord& p);
// One row of the match list: record number, name, birth and death dates.
std::string person_list_row(int number, const PedigreeRecord& p);

class PersonChooser {
 public:
  using Reader = std::function<PedigreeRecord(int)>;
  PersonChooser(Module& module, int person_count, Reader read);

  // Asks `prompt` at the cursor until a person is chosen; nothing on Esc.
  // A number outside 1..person_count or a missing record gets the module's
  // message and the question again.
  std::optional<int> choose(std::string_view prompt);

  // The persons matching a query, in record order.
  std::vector<int> find(const PersonQuery& q) const;

  // Rows of the list on one page.
  static constexpr int kRowsPerPage = 17;

 private:
  // The list of matches; the number picked, or nothing after Esc.
  std::optional<int> pick(const std::vector<int>& matches, std::string_view query_text);
  // The number when it names a present person; else its message, nothing.
  std::optional<int> checked(int n);
  void message(const std::string& text);
  Module& m_;
  int count_;
  Reader read_;
};

}  // namespace gnx
