/*
 * Lets the user add and edit the pedigree, group and address records of one database. A menu
 * choice reads or builds a record, turns it into field texts, passes them through edit(), turns
 * the result back into a record and writes it, then brings the counts and the linked records into
 * line where needed. prepare() has to run first: it takes the write lock, sets the edit flags and
 * lays out the three editors that the choices share. The files stay open between choices and are
 * closed for the exit prompt.
 */
#include "dataentry/dataentry_module.h"

#include <algorithm>

#include "dbfiles/database.h"
#include "dbfiles/info_file.h"
#include "framework/dates.h"
#include "framework/numbers.h"
#include "framework/runtime/error.h"
#include "framework/runtime/keys.h"
#include "framework/text_files.h"

namespace gnx::dataentry {

namespace {
constexpr std::string_view kAddTitle = " ADD ROUTINE: (Press <F10> to Save or <Esc> to Exit)";
constexpr std::string_view kUpdateTitle = " UPDATE ROUTINE: (Press <F10> to Save or <Esc> to Exit)";
constexpr std::string_view kEditHelp = "(Press <Enter> for down, <Shift-Tab> for up)";
// The value begins here because draw_row() first prints 3 digits and a colon, a 12-character label
// and another colon: 4 + 12 + 1 = 17 columns.
constexpr int kValueColumn = 18;
constexpr int kNameWidth = 38;  // given, middle and surname with a blank between

std::string pad_to(std::string s, size_t n) {
  s.resize(n, ' ');
  return s;
}
}  // namespace

// ------------------------------------------------------------ start-up
void DataEntryModule::prepare() {
  // Another program writing this database: nothing is opened or written here.
  if (!write_lock_) {
    // The lock is taken in a local, tested, then moved to the member, which keeps it beyond this
    // block. A second prepare() finds write_lock_ set and does not ask for it again.
    DatabaseWriteLock lock(*this);
    if (!lock) leave_to_menu();
    write_lock_ = std::move(lock);
  }
  // Built once per prepare(), so records saved later carry the day on which it ran.
  edit_flags_ = "A" + text::edit_date_stamp(rt.today());
  for (int n = 1; n <= 9; ++n) {
    std::string s = pl(proginfo::key_texts + n - 1);
    std::replace(s.begin(), s.end(), '\xdb', ' ');
    key_texts_[n - 1] = s;
  }
  // The tenth key gets no text, since F10 is the editor's save key.
  key_texts_[9].clear();
  const FormContext c = context();
  person_editor_.set_layout(person_layout(c));
  group_editor_.set_layout(group_layout(c));
  address_editor_.set_layout(address_layout(c));
  open_files();
}

void DataEntryModule::open_files() {
  rt.close_all();
  // An empty database that DS has not built yet gets its data files here, so
  // that persons can be added to it directly.
  attempt(kStepCreateFiles, [&] {
    // Creates a file only when it is absent and its count is 0. With a count of 12 and no file,
    // none is made here, so an empty file does not take the place of missing records.
    auto create = [&](const std::string& name, int count, int fileno, int length) {
      if (count == 0 && !rt.exists(name)) {
        rt.open_random(name, fileno, length);
        rt.close_file(fileno);
      }
    };
    create(pedigree_file, person_count, kPedigreeFileNo, static_cast<int>(PedigreeRecord::kLength));
    if (group_file_in_use()) create(group_file, group_count, kGroupFileNo, static_cast<int>(GroupRecord::kLength));
    if (address_file_in_use())
      create(address_file, address_count, kAddressFileNo, static_cast<int>(AddressRecord::kLength));
  });
  open_database_files();
}

// The counts become the upper bounds of the record number fields. Negative counts are raised to 0,
// and a file not in use counts as 0, which leaves 0, no link, as the one number its fields accept.
FormContext DataEntryModule::context() const {
  FormContext c;
  c.person_count = std::max(person_count, 0);
  c.group_count = group_file_in_use() ? std::max(group_count, 0) : 0;
  c.address_count = address_file_in_use() ? std::max(address_count, 0) : 0;
  c.optional_dates = optional_group_dates(il(InfoLine::info_extra_usage));
  c.default_sex = fill().default_sex[0];
  return c;
}

NewRecordFill DataEntryModule::fill() const {
  NewRecordFill f;
  f.fill_char = text_fill_char(il(InfoLine::info_fill_style));
  f.date_template = empty_date(is_date_format(date_format) ? date_format : "1", il(InfoLine::info_date_fill_style));
  f.edit_flags = edit_flags_;
  f.print_flag = address_flag_char(il(InfoLine::info_address_flag));
  f.default_sex = il(InfoLine::info_default_sex).empty() ? " " : il(InfoLine::info_default_sex).substr(0, 1);
  f.optional_dates = optional_group_dates(il(InfoLine::info_extra_usage));
  return f;
}

FieldEditor& DataEntryModule::editor_of(RecordKind kind) {
  switch (kind) {
    case RecordKind::kPerson:
      return person_editor_;
    case RecordKind::kGroup:
      return group_editor_;
    case RecordKind::kAddress:
      break;
  }
  return address_editor_;
}

// ------------------------------------------------------------ main menu
void DataEntryModule::main_menu() {
  draw_banner();
  rt.locate(9, 5);
  rt.print_text("Data Entry Module Main Menu:  (Current Database: " + db_name + ")");
  const char* rows[] = {
      "1.......To ADD a new person (PED record)",      "2.......To UPDATE a person (PED record)",
      "3.......To UPDATE a group record (GRP record)", "4.......To UPDATE an address record (ADR record)",
      "5.......To ADD a group record for a person",    "6.......To ADD an address record for a person",
  };
  for (int i = 0; i < 6; ++i) {
    rt.locate(11 + i, 5);
    rt.print_text(rows[i]);
  }
  rt.locate(18, 5);
  rt.print_text("(PED records:" + num_print(person_count) + " GRP records:" + num_print(group_count) +
                " ADR records:" + num_print(address_count) + ")");
  rt.locate(17, 5);
  rt.print_line("Esc.....Exit Back to GNX Modules Menu");
  rt.print_line();
  rt.print_line();
  const std::string k = menu_choice("123456");
  if (k == "\x1b") {
    exit_prompt();
    return;
  }
  switch (k[0]) {
    case '1':
      add_person();
      break;
    case '2':
      update_person();
      break;
    case '3':
      update_group();
      break;
    case '4':
      update_address();
      break;
    case '5':
      add_group_for_person();
      break;
    default:
      add_address_for_person();
      break;
  }
}

// No file stays open while the exit question is on the screen; exit_stay() opens them again if the
// user remains.
void DataEntryModule::before_exit_prompt() {
  rt.close_all();
  rt.clear_screen();
}

void DataEntryModule::exit_stay() {
  rt.clear_screen();
  open_files();
}

// Puts back the menu's keyboard settings before anything else, in case an edit was left midway
// with its soft keys and key handler still in force, then opens the files afresh.
void DataEntryModule::on_main_menu_resume() {
  leave_editor();
  open_files();
}

// ------------------------------------------------------------ questions
void DataEntryModule::question_screen(const std::string& title) {
  draw_banner();
  rt.locate(9, 5);
  rt.print_text(title);
  // num_print() brings its own blanks: with 12 persons this reads ".PED 12 records", so the texts
  // around it have none.
  rt.locate(11, 5);
  rt.print_text(db_name + ".PED" + num_print(person_count) + "records, " + db_name + ".GRP" + num_print(group_count) +
                "records, " + db_name + ".ADR" + num_print(address_count) + "records");
  rt.locate(20, 5);
  rt.print_text("Press <Esc> to Return to the DE Main Menu");
}

std::optional<int> DataEntryModule::ask_record_number(const std::string& prompt, int maximum) {
  for (;;) {
    rt.locate(13, 5);
    rt.print_text(std::string(74, ' '));
    rt.locate(13, 5);
    rt.print_text(prompt);
    entry.max_chars = 6;
    entry.enter_text();
    if (entry.last_key == "\x1b") return std::nullopt;
    // Text that is no number, or one outside 16 bits, becomes maximum + 1 and so meets the second
    // refusal below. With a maximum of 40, 99999 turns into 41 and is answered with "Cannot Exceed
    // 40".
    const long n = static_cast<long>(
        whole_or(entry.typed_text, {.lo = -32768, .hi = 32767, .fallback = static_cast<long long>(maximum) + 1}));
    std::string refusal;
    if (n < 1)
      refusal = "***** ZERO or NEGATIVE NUMBER INVALID ";
    else if (n > maximum)
      refusal = "*****>> Cannot Exceed" + num_print(maximum);
    else
      return static_cast<int>(n);
    rt.beep();
    rt.locate(15, 5);
    rt.print_text(std::string(74, ' '));
    rt.locate(15, 5);
    rt.print_text(refusal);
  }
}

void DataEntryModule::notice(const std::string& text) {
  rt.beep();
  rt.locate(15, 5);
  rt.print_text(std::string(74, ' '));
  rt.locate(15, 5);
  rt.print_text(text);
  rt.locate(16, 5);
  rt.print_text("Press <Enter> ");
  wait_any_key();
}

void DataEntryModule::saved_message(int n, const std::string& what, const std::vector<std::string>& link_messages) {
  rt.clear_screen();
  rt.print_text(num_print(n) + what);
  if (link_messages.empty()) {
    timed_pause();
    return;
  }
  rt.beep();
  int row = 3;
  for (const std::string& m : link_messages) {
    // Messages take rows 3 to 21, so 19 fit and further ones are not shown. The prompt then stands
    // on row 23; after two messages it is on row 6.
    if (row > 21) break;
    rt.locate(row++, 1);
    rt.print_text(m.substr(0, 79));
  }
  rt.locate(row + 1, 1);
  rt.print_text("Press <Enter> ");
  wait_any_key();
}

// ------------------------------------------------------------ links
std::optional<std::string> DataEntryModule::linked(LinkTarget target, int n) {
  // Misses are cached as well as names. edit() redraws its rows after each key, and without the
  // cache each redraw would read the files again.
  const auto key = std::make_pair(target, n);
  if (auto it = linked_names_.find(key); it != linked_names_.end()) return it->second;
  std::optional<std::string> name;
  // Gives an empty text, not a miss, for a person number out of range: the record that holds the
  // number is there, it just has no name to show.
  auto name_of_person = [&](int p) -> std::string {
    if (p < 1 || p > person_count) return std::string();
    PedigreeRecord r;
    attempt(kStepReadRecord, [&] { r = read_person(rt, p); });
    return person_name(r);
  };
  // Three answers are possible: nothing when the record is not there, a name, or an empty text
  // when it is there without one. refusal() in the editor rejects only the first.
  if (target == LinkTarget::kPerson && n >= 1 && n <= person_count) {
    PedigreeRecord r;
    attempt(kStepReadRecord, [&] { r = read_person(rt, n); });
    if (!r.is_empty()) name = person_name(r);
  } else if (target == LinkTarget::kGroup && group_file_in_use() && n >= 1 && n <= group_count) {
    GroupRecord r;
    attempt(kStepReadRecord, [&] { r = read_group(rt, n); });
    if (r.is_family_group()) name = name_of_person(r.group_link(GroupRecord::kOwnerLink));
  } else if (target == LinkTarget::kAddress && address_file_in_use() && n >= 1 && n <= address_count) {
    AddressRecord r;
    attempt(kStepReadRecord, [&] { r = read_address(rt, n); });
    if (!r.is_empty()) name = name_of_person(r.person_record);
  }
  linked_names_[key] = name;
  return name;
}

FamilyRecords DataEntryModule::load_family(const std::vector<int>& persons, const std::vector<int>& groups) {
  FamilyRecords db;
  std::vector<int> group_numbers = groups;
  attempt(kStepReadRecord, [&] {
    for (int p : persons) {
      // Numbers outside the file, such as 0 for no link, are passed over, so the result may hold
      // fewer persons than asked for.
      if (p < 1 || p > person_count) continue;
      db.persons[p] = read_person(rt, p);
      group_numbers.push_back(db.persons[p].group_record);
    }
    // Leaves the lambda only; the persons read so far are still returned.
    if (!group_file_in_use()) return;
    // The test on db.groups reads a group once even when two persons name it.
    for (int g : group_numbers)
      if (g >= 1 && g <= group_count && !db.groups.count(g)) db.groups[g] = read_group(rt, g);
  });
  return db;
}

std::vector<std::string> DataEntryModule::write_links(const LinkUpdate& u) {
  // The records changed for the links carry today's edit stamp, as the
  // record edited does.
  attempt(kStepWriteRecord, [&] {
    // Each pair is copied, so the stamp goes on the copy and the update passed in stays as it is.
    // fit() brings the flags to 4 characters.
    for (auto [p, r] : u.changed.persons) {
      r.edit_flags = fit(edit_flags_, 4);
      write_person(rt, p, r);
    }
    for (auto [g, r] : u.changed.groups) {
      r.edit_flags = fit(edit_flags_, 4);
      write_group(rt, g, r);
    }
  });
  return u.messages;
}

// Call this only after the record and its count are stored: load_family() reads the files and
// skips numbers above the counts, so earlier it would miss the new record.
std::vector<std::string> DataEntryModule::keep_links(int n, const PedigreeRecord& before, const PedigreeRecord& after) {
  // The old record is copied because its parents may be set equal to the new ones below. A father
  // changed from 0 to 12 then looks like 12 to 12, and the link rule sees no change of parent.
  PedigreeRecord old = before;
  if (!group_file_in_use()) {
    // Without a group file there are no children's lists to keep.
    old.father = after.father;
    old.mother = after.mother;
  }
  const FamilyRecords db = load_family(persons_reached(old, after), {after.group_record});
  return write_links(person_links_changed(n, old, after, db));
}

// No group numbers are passed, since load_family() adds the groups of the persons it reads.
std::vector<std::string> DataEntryModule::keep_links(int n, const GroupRecord& before, const GroupRecord& after) {
  const FamilyRecords db = load_family(persons_reached(before, after), {});
  return write_links(group_links_changed(n, before, after, db));
}

void DataEntryModule::write_counts() {
  attempt(kStepWriteCounts, [&] { update_counts(person_count, group_count, address_count); });
}

// ------------------------------------------------------------ the menu choices
void DataEntryModule::add_person() {
  question_screen("DE Module, Add a Person:");
  if (person_count >= kMaxRecordCount) {
    notice("***** " + db_name + ".PED is full: record numbers end at" + num_print(kMaxRecordCount));
    return;
  }
  // New records go to the end: with 12 persons the new number is 13. A negative count is taken as
  // 0, which gives 1.
  const int n = std::max(person_count, 0) + 1;
  PedigreeRecord rec = new_person(n, fill());
  std::vector<std::string> values = person_fields(rec, n);
  if (!edit(RecordKind::kPerson, values, std::string(kAddTitle), pedigree_file + "  new record" + num_print(n))) return;
  const PedigreeRecord before = rec;
  rec = person_from_fields(rec, values, n, edit_flags_);
  // The order matters. The record is written before the count that covers it, so the info file
  // does not count a record that is not there yet, and person_count rises before keep_links(),
  // because load_family() skips numbers above it.
  attempt(kStepWriteRecord, [&] { write_person(rt, n, rec); });
  person_count = n;
  write_counts();
  // keep_links() runs before saved_message() is entered, so the linked records are dealt with by
  // the time the text appears.
  saved_message(n, "Added . . .", keep_links(n, before, rec));
}

void DataEntryModule::update_person() {
  question_screen("DE Module, Update a Person:");
  if (person_count <= 0) {
    notice("***** " + db_name + ".PED has no records yet: choose 1 to add a person.");
    return;
  }
  auto n = ask_record_number("Enter the PED record number to update: ", person_count);
  if (!n) return;
  PedigreeRecord rec;
  attempt(kStepReadRecord, [&] { rec = read_person(rt, *n); });
  std::vector<std::string> values = person_fields(rec, *n);
  if (!edit(RecordKind::kPerson, values, std::string(kUpdateTitle), pedigree_file + "  record" + num_print(*n))) return;
  // Kept from before the edit, since keep_links() compares the two versions to find which links
  // changed.
  const PedigreeRecord before = rec;
  rec = person_from_fields(rec, values, *n, edit_flags_);
  attempt(kStepWriteRecord, [&] { write_person(rt, *n, rec); });
  saved_message(*n, "Re-Written . . .", keep_links(*n, before, rec));
}

void DataEntryModule::update_group() {
  question_screen("DE Module, Update a Group Record:");
  // The file option is tested before the count, so a database without a group file is not told to
  // add a record by choice 5.
  if (!group_file_in_use()) {
    notice("***** " + db_name + " has no group file (File Option =" + num_print(file_option) + ")");
    return;
  }
  if (group_count <= 0) {
    notice("***** " + db_name + ".GRP has no records yet: choose 5 to add one for a person.");
    return;
  }
  auto n = ask_record_number("Enter the GRP record number to update: ", group_count);
  if (!n) return;
  GroupRecord rec;
  attempt(kStepReadRecord, [&] { rec = read_group(rt, *n); });
  std::vector<std::string> values = group_fields(rec, *n);
  if (!edit(RecordKind::kGroup, values, std::string(kUpdateTitle), group_file + "  record" + num_print(*n))) return;
  const GroupRecord before = rec;
  rec = group_from_fields(rec, values, *n, edit_flags_);
  attempt(kStepWriteRecord, [&] { write_group(rt, *n, rec); });
  saved_message(*n, "Re-Written . . .", keep_links(*n, before, rec));
}

void DataEntryModule::update_address() {
  question_screen("DE Module, Update an Address Record:");
  if (!address_file_in_use()) {
    notice("***** " + db_name + " has no address file (File Option =" + num_print(file_option) + ")");
    return;
  }
  if (address_count <= 0) {
    notice("***** " + db_name + ".ADR has no records yet: choose 6 to add one for a person.");
    return;
  }
  auto n = ask_record_number("Enter the ADR record number to update: ", address_count);
  if (!n) return;
  AddressRecord rec;
  attempt(kStepReadRecord, [&] { rec = read_address(rt, *n); });
  std::vector<std::string> values = address_fields(rec, *n);
  if (!edit(RecordKind::kAddress, values, std::string(kUpdateTitle), address_file + "  record" + num_print(*n))) return;
  rec = address_from_fields(rec, values, *n, edit_flags_);
  attempt(kStepWriteRecord, [&] { write_address(rt, *n, rec); });
  saved_message(*n, "Re-Written . . .");
}

void DataEntryModule::add_group_for_person() {
  question_screen("DE Module, Add a Group Record for a Person:");
  if (!group_file_in_use()) {
    notice("***** " + db_name + " has no group file (File Option =" + num_print(file_option) + ")");
    return;
  }
  if (person_count <= 0) {
    notice("***** " + db_name + ".PED has no records yet: choose 1 to add a person.");
    return;
  }
  if (group_count >= kMaxRecordCount) {
    notice("***** " + db_name + ".GRP is full: record numbers end at" + num_print(kMaxRecordCount));
    return;
  }
  auto p = ask_record_number("Enter the PED record number of the person: ", person_count);
  if (!p) return;
  PedigreeRecord person;
  attempt(kStepReadRecord, [&] { person = read_person(rt, *p); });
  // The link is weighed against group_count and not just against 0, so a link that link_or_none()
  // turns into none does not bar a new group.
  if (link_or_none(person.group_record, group_count) != 0) {
    notice("***** PED record" + num_print(*p) + "already has GRP record" + num_print(person.group_record) +
           ": choose 3 to update it.");
    return;
  }
  const int n = group_count + 1;
  GroupRecord rec = new_group(n, fill(), *p, person, address_file_in_use() ? address_count : 0);
  std::vector<std::string> values = group_fields(rec, n);
  if (!edit(RecordKind::kGroup, values, std::string(kAddTitle),
            group_file + "  new record" + num_print(n) + "for PED record" + num_print(*p)))
    return;
  rec = group_from_fields(rec, values, n, edit_flags_);
  // Set only after the form was saved, so leaving the editor without saving keeps the person as
  // read.
  person.group_record = static_cast<int16_t>(n);
  attempt(kStepWriteRecord, [&] {
    // The group goes first, so that the person's link does not reach the file ahead of the record
    // it names.
    write_group(rt, n, rec);
    write_person(rt, *p, person);
  });
  group_count = n;
  write_counts();
  // The group is new: every link it holds is entered now.
  saved_message(n, "Added . . .", keep_links(n, GroupRecord{}, rec));
}

void DataEntryModule::add_address_for_person() {
  question_screen("DE Module, Add an Address Record for a Person:");
  if (!address_file_in_use()) {
    notice("***** " + db_name + " has no address file (File Option =" + num_print(file_option) + ")");
    return;
  }
  if (person_count <= 0) {
    notice("***** " + db_name + ".PED has no records yet: choose 1 to add a person.");
    return;
  }
  if (address_count >= kMaxRecordCount) {
    notice("***** " + db_name + ".ADR is full: record numbers end at" + num_print(kMaxRecordCount));
    return;
  }
  auto p = ask_record_number("Enter the PED record number of the person: ", person_count);
  if (!p) return;
  PedigreeRecord person;
  attempt(kStepReadRecord, [&] { person = read_person(rt, *p); });
  if (link_or_none(person.address_record, address_count) != 0) {
    notice("***** PED record" + num_print(*p) + "already has ADR record" + num_print(person.address_record) +
           ": choose 4 to update it.");
    return;
  }
  const int n = address_count + 1;
  AddressRecord rec = new_address(n, fill(), *p, person, group_file_in_use() ? group_count : 0);
  std::vector<std::string> values = address_fields(rec, n);
  if (!edit(RecordKind::kAddress, values, std::string(kAddTitle),
            address_file + "  new record" + num_print(n) + "for PED record" + num_print(*p)))
    return;
  rec = address_from_fields(rec, values, n, edit_flags_);
  person.address_record = static_cast<int16_t>(n);
  // Address first, then the person naming it, in the order used for a new group. The count follows
  // after both writes.
  attempt(kStepWriteRecord, [&] {
    write_address(rt, n, rec);
    write_person(rt, *p, person);
  });
  address_count = n;
  write_counts();
  saved_message(n, "Added . . .");
}

// ------------------------------------------------------------ the editor's screen
void DataEntryModule::soft_keys(bool on) {
  // The soft texts act only in the editor, so a function key at a menu types
  // no menu choice.
  for (int n = 1; n <= 10; ++n) rt.define_key(n, on ? key_texts_[n - 1] : std::string());
}

// Sets the menu state outright and does not restore saved values, so it can run when no edit was
// open. Whatever else edit() switches on has to be switched off here too, as on_main_menu_resume()
// relies on it.
void DataEntryModule::leave_editor() {
  entry.upper_case = true;
  entry.extended_key_handler = nullptr;
  rt.key_labels(false);
  soft_keys(false);
}

void DataEntryModule::draw_row(const FieldEditor& e, int f, const std::string& value) {
  const int row = e.row_of(f);
  if (row == 0) return;
  const FieldFormat& s = e.formats[static_cast<size_t>(f)];
  rt.locate(row, 1);
  rt.print_text(print_using("###:", f) + pad_to(s.label, 12) + ":" + fit(value, s.width) + ":");
  if (s.kind != FieldKind::kNumber || s.target == LinkTarget::kNone) return;
  // Beside a record number, the name of the person it names.
  std::string name;
  // A value that is no number from 1 to the maximum gives 0, which skips the lookup and leaves the
  // name blank.
  const long long n = whole_or(value, {.lo = 1, .hi = s.maximum, .fallback = 0});
  if (n != 0) name = linked(s.target, static_cast<int>(n)).value_or(std::string());
  rt.print_text(" " + pad_to(name, kNameWidth));
}

void DataEntryModule::draw_form(const FieldEditor& e, const std::string& title, const std::string& heading) {
  rt.clear_screen();
  rt.locate(1, 1);
  rt.print_text(title);
  rt.locate(2, 1);
  rt.print_text(" " + heading);
  for (int f = e.top_field; f <= e.last_on_page(); ++f) draw_row(e, f, e.field_values[static_cast<size_t>(f)]);
  rt.locate(23, 1);
  rt.print_text(kAltKeyHelp);
}

void DataEntryModule::draw_status(const FieldEditor& e) {
  blank_row(rt, 24);
  rt.locate(24, 1);
  if (!e.message.empty()) {
    rt.print_text(e.message);
    return;
  }
  rt.print_text(pad_to(num_print(e.cursor_pos), 3).substr(0, 3));
  rt.print_text(kEditHelp);
  rt.locate(24, 75);
  if (e.insert_mode) {
    reverse_colours();
    rt.print_text("<INS>");
    normal_colours();
  }
}

bool DataEntryModule::edit(RecordKind kind, std::vector<std::string>& values, const std::string& title,
                           const std::string& heading) {
  FieldEditor& e = editor_of(kind);
  // The bounds of the record numbers follow the counts of the moment.
  const FormContext c = context();
  const std::vector<FieldFormat> fresh = kind == RecordKind::kPerson  ? person_layout(c)
                                         : kind == RecordKind::kGroup ? group_layout(c)
                                                                      : address_layout(c);
  // Only the bounds are renewed, while set_layout() would also reset the editor's other layout
  // data. After person 13 is added, this lets the person number fields accept 13.
  for (size_t i = 1; i < e.formats.size() && i < fresh.size(); ++i) e.formats[i].maximum = fresh[i].maximum;
  e.date_format = date_format;
  e.clear_values = clear_values(e.formats, fill());
  // Names may have changed with the last save, so the cache lasts for one edit only.
  linked_names_.clear();
  e.find_linked = [this](LinkTarget t, int n) { return linked(t, n); };
  e.start_record(values);
  soft_keys(true);
  rt.key_labels(true);
  entry.upper_case = false;
  entry.extended_key_handler = [](const Key&) { return true; };
  // The editor only counts its beeps; they are sounded below. Starting from the present count
  // leaves out those of earlier records.
  long shown_beeps = e.beeps;
  for (;;) {
    if (e.redraw_form) {
      e.redraw_form = false;
      draw_form(e, title, heading);
    }
    for (int f = e.top_field; f <= e.last_on_page(); ++f) {
      // The field being typed in lives in e.line until it is accepted, so its stored value would
      // show old text.
      if (e.mode == EditorMode::kField && f == e.field)
        draw_row(e, f, e.line);
      else
        draw_row(e, f, e.field_values[static_cast<size_t>(f)]);
    }
    if (e.mode == EditorMode::kDone) break;
    Key k;
    if (e.mode == EditorMode::kField) {
      draw_status(e);
      // cursor_pos 1 falls on column 18. A position past the width is held on the last character,
      // so 7 in a field of width 6 gives column 23.
      rt.locate(e.row_of(e.field), kValueColumn + std::min(e.cursor_pos, e.width()) - 1);
      k = entry.get_key(e.cursor_pos);
    } else {
      blank_row(rt, 24);
      rt.locate(24, 1);
      rt.print_text(e.mode == EditorMode::kEscQuestion ? FieldEditor::kEscQuestionText
                                                       : FieldEditor::kSaveQuestionText);
      k = entry.get_key(1);
    }
    if (k.empty()) {
      shown_beeps = e.beeps;
      continue;
    }
    e.key(k);
    // Catches up with the editor's count: a step from 4 to 6 sounds two beeps.
    for (; shown_beeps < e.beeps; ++shown_beeps) rt.beep();
  }
  leave_editor();
  if (!e.saved) return false;
  values = e.field_values;
  e.previous_values = values;
  return true;
}

void run_dataentry(Runtime& rt) {
  // The module is local, so the write lock it holds lasts until run() is done.
  DataEntryModule m(rt);
  m.run();
}

}  // namespace gnx::dataentry
