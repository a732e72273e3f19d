// The menu stamp: the modules menu writes it into program information line 100
// on the day it runs; every module derives the same number from today's date.
#pragma once
#include <string>
#include <string_view>

namespace gnx {

// Today's stamp from the run-time's "MM-DD-YYYY" date: the number YYYYMMDD.
long menu_stamp(std::string_view today);
// The stamp as stored in the file.
std::string menu_stamp_text(std::string_view today);

}  // namespace gnx
