// The pedigree, group and address records of a database: fixed-length records
// with every field at a fixed offset. A record is decoded from and encoded to
// its exact bytes; text fields keep their raw bytes (zero bytes included), so a
// record that is read and written back unchanged is the same byte for byte.
//
// A default-constructed record is all zero bytes: the same as a record read
// past the end of a file, and empty (`record_id` 0).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbfiles/fields.h"

namespace gnx {

inline constexpr std::size_t kPedigreeRecordLength = 218;
inline constexpr std::size_t kGroupRecordLength = 281;
inline constexpr std::size_t kAddressRecordLength = 235;

// The fixed contents of the `filler` fields.
inline constexpr std::string_view kPedigreeFiller = "filler";
inline constexpr std::string_view kAddressFiller = "fille";

// A link value as a record number of a file holding `count` records: the value
// itself when it lies between 1 and `count`, else 0 (none).
int16_t link_or_none(int16_t value, int count);

// One person.
struct PedigreeRecord {
  char record_id = '\0';       //   0  "P"
  std::string edit_flags;      //   1  4
  int16_t record_number = 0;   //   5
  std::string sex;             //   7  1
  std::string given_name;      //   8  12
  std::string middle_name;     //  20  10
  std::string surname;         //  30  14
  std::string birth_date;      //  44  10
  std::string date_md;         //  54  10
  std::string death_date;      //  64  10
  std::string birth_place_1;   //  74  18
  std::string birth_place_2;   //  92  10
  std::string birth_place_3;   // 102  14
  std::string death_place_1;   // 116  18
  std::string death_place_2;   // 134  10
  std::string death_place_3;   // 144  14
  std::string log_id;          // 158  14
  int16_t father = 0;          // 172
  int16_t mother = 0;          // 174
  int16_t group_record = 0;    // 176
  int16_t address_record = 0;  // 178
  // The extension, offsets 180 to 217 (see extension()).
  std::string extra_date_1;  // 180  10
  std::string extra_date_2;  // 190  10
  int16_t spouse_1 = 0;      // 200
  int16_t spouse_2 = 0;      // 202
  int16_t spouse_3 = 0;      // 204
  int16_t extra_link_1 = 0;  // 206
  int16_t extra_link_2 = 0;  // 208
  int16_t extra_link_3 = 0;  // 210
  std::string filler;        // 212  6

  static constexpr std::size_t kLength = kPedigreeRecordLength;
  static constexpr std::size_t kExtensionOffset = 180;
  static constexpr std::size_t kExtensionWidth = 38;

  PedigreeRecord();
  // The first kLength bytes; shorter input is filled up with zero bytes.
  static PedigreeRecord from_bytes(std::string_view bytes);
  std::string to_bytes() const;  // exactly kLength bytes
  bool is_empty() const { return record_id == '\0'; }

  // The 38-byte field at offset 180 whose parts are taken by position:
  // characters 1-10 `extra_date_1`, 11-20 `extra_date_2`, then two bytes each
  // from 21 for `spouse_1` to `spouse_3` and `extra_link_1` to `extra_link_3`,
  // and 33-38 `filler`.
  std::string extension() const;
  // Places a 38-byte text into those parts (fitted to 38 first).
  void set_extension(std::string_view area);

  // Stores `text` in a text field, fitted to the field's width.
  void set(std::string PedigreeRecord::*field, std::string_view text);
  // Fills a text field with `c` over its whole width.
  void fill(std::string PedigreeRecord::*field, char c);
  static std::size_t width(std::string PedigreeRecord::*field);
  static std::vector<FieldInfo> layout();

  bool operator==(const PedigreeRecord&) const = default;
};

// The pedigree fields that hold dates, in record order.
inline constexpr std::array<std::string PedigreeRecord::*, 5> kPedigreeDateFields = {
    &PedigreeRecord::birth_date, &PedigreeRecord::date_md, &PedigreeRecord::death_date, &PedigreeRecord::extra_date_1,
    &PedigreeRecord::extra_date_2};

// A family group ("G") or a text data record ("P", "C").
struct GroupRecord {
  char record_id = '\0';      //   0  "G", "P" or "C"
  std::string edit_flags;     //   1  4
  int16_t record_number = 0;  //   5
  std::string date_ld;        //   7  10
  std::string date_cd;        //  17  10
  std::string place_cp_1;     //  27  18
  std::string place_cp_2;     //  45  10
  std::string place_cp_3;     //  55  14
  std::string place_mp_1;     //  69  18
  std::string place_mp_2;     //  87  10
  std::string place_mp_3;     //  97  14
  std::string date_ud;        // 111  10
  std::string place_up_1;     // 121  18
  std::string place_up_2;     // 139  10
  std::string place_up_3;     // 149  14
  std::string date_pd;        // 163  10
  std::string text_pt;        // 173  10
  std::string date_ed;        // 183  10
  std::string text_et;        // 193  10
  std::string date_sd;        // 203  10
  std::string text_st;        // 213  10
  // 29 record numbers at offset 223; number k (from 1) is group_links[k - 1].
  std::array<int16_t, 29> group_links{};

  static constexpr std::size_t kLength = kGroupRecordLength;
  static constexpr std::size_t kLinksOffset = 223;
  static constexpr int kLinkCount = 29;
  // Link numbers.
  static constexpr int kSpouseLink = 1;
  static constexpr int kOwnerLink = 4;
  static constexpr int kAddressLink = 5;
  static constexpr int kFirstChildLink = 6;  // child slots 1 to 20: links 6 to 25
  static constexpr int kChildSlots = 20;
  static constexpr int kFirstRelatedLink = 27;  // related group records: links 27 to 29
  static constexpr int kRelatedLinks = 3;

  GroupRecord();
  static GroupRecord from_bytes(std::string_view bytes);
  std::string to_bytes() const;  // exactly kLength bytes
  bool is_empty() const { return record_id == '\0'; }
  // Type "G": a person's family group.
  bool is_family_group() const { return record_id == 'G'; }
  // Types "P" and "C": the text data records.
  bool is_text_data() const { return record_id == 'P' || record_id == 'C'; }

  // Link number k, 1 to 29 (std::out_of_range otherwise).
  int16_t group_link(int k) const;
  void set_group_link(int k, int16_t value);
  // Child slot 1 to 20 (links 6 to 25).
  int16_t child(int slot) const;
  void set_child(int slot, int16_t value);
  // Related group record j, 1 to 3 (links 27 to 29), as none (0) when it does
  // not lie between 1 and `group_count`.
  int16_t related_group(int j, int group_count) const;

  void set(std::string GroupRecord::*field, std::string_view text);
  void fill(std::string GroupRecord::*field, char c);
  static std::size_t width(std::string GroupRecord::*field);
  static std::vector<FieldInfo> layout();

  bool operator==(const GroupRecord&) const = default;
};

// The group fields that always hold dates.
inline constexpr std::array<std::string GroupRecord::*, 3> kGroupDateFields = {
    &GroupRecord::date_ld, &GroupRecord::date_cd, &GroupRecord::date_ud};
// The optional (LDS) group fields that hold dates when the database says so
// (optional_group_dates() in info_file.h), else free text.
inline constexpr std::array<std::string GroupRecord::*, 3> kGroupOptionalDateFields = {
    &GroupRecord::date_pd, &GroupRecord::date_ed, &GroupRecord::date_sd};
// A date_pd that begins with "BIC", "bic" or "Bic" (born in the covenant)
// holds that word, not a date: every date conversion keeps it as it is.
bool date_pd_kept_as_text(std::string_view date_pd);

// One address (label).
struct AddressRecord {
  char record_id = '\0';        //   0  "A"
  std::string edit_flags;       //   1  4
  int16_t record_number = 0;    //   5
  std::string address_line_1;   //   7  30
  std::string address_line_2;   //  37  30
  std::string address_line_3;   //  67  30
  std::string address_line_4;   //  97  30
  std::string phone;            // 127  14
  std::string address_extra_1;  // 141  14
  std::string address_extra_2;  // 155  14
  std::string address_extra_3;  // 169  14
  std::string address_extra_4;  // 183  14
  std::string address_extra_5;  // 197  14
  std::string address_extra_6;  // 211  14
  int16_t person_record = 0;    // 225
  int16_t group_record = 0;     // 227
  std::string print_flag;       // 229  1
  std::string filler;           // 230  5

  static constexpr std::size_t kLength = kAddressRecordLength;

  AddressRecord();
  static AddressRecord from_bytes(std::string_view bytes);
  std::string to_bytes() const;  // exactly kLength bytes
  bool is_empty() const { return record_id == '\0'; }
  // "N" (upper case only): left out of the runs that print several labels.
  bool excluded_from_runs() const { return print_flag == "N"; }

  void set(std::string AddressRecord::*field, std::string_view text);
  void fill(std::string AddressRecord::*field, char c);
  static std::size_t width(std::string AddressRecord::*field);
  static std::vector<FieldInfo> layout();

  bool operator==(const AddressRecord&) const = default;
};

}  // namespace gnx
