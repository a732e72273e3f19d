// The entry points of the fuzz targets, shared by the libFuzzer programs
// (tests/fuzz/fuzz_*.cpp) and by the corpus replay of the reliability tests.
// Each takes any bytes, runs one reader over them, checks what must hold of
// its result and returns "" when all held, else what went wrong. Errors the
// run-time raises on purpose (BasicError) are expected results, not faults.
//
// Fuzzing: CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DGNX_FUZZ=ON,
// build fuzz_gedcom (fuzz_linefile, fuzz_textrecord, fuzz_dates,
// fuzz_dosname, fuzz_keys), then run e.g. build-fuzz/bin/fuzz_gedcom WORKDIR
// tests/corpus/gedcom -max_len=8192, and merge what it keeps back with
// -merge=1 into tests/corpus/gedcom.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gnx::fuzz {

using Entry = std::string (*)(const uint8_t* data, std::size_t size);

// The GEDCOM reader: the first byte picks the import settings, the rest is
// the file. Every person read must give records of their full lengths.
std::string gedcom_reader(const uint8_t* data, std::size_t size);
// The standard GEDCOM reader and writer: the first byte picks the database's
// settings, the rest is the file. Every person read must give whole records
// numbered in order, never past 32767; what is written out reads back with
// as many persons.
std::string standard_gedcom(const uint8_t* data, std::size_t size);
// The line-file reader: the bytes as a file read by the run-time's text input
// and as an info file's counts; lines written back read back the same.
std::string line_file(const uint8_t* data, std::size_t size);
// The text record reader with the TXT report and the records listing.
std::string text_record(const uint8_t* data, std::size_t size);
// The date functions: fields split at byte 0x01 (date, source, target,
// fill style).
std::string dates(const uint8_t* data, std::size_t size);
// The DOS name resolver: the first line is a name, the rest DEVICES.GNX. A
// resolved name must stay inside its drive's folder.
std::string dos_name(const uint8_t* data, std::size_t size);
// The key decoder: the bytes are fed in chunks, each chunk's first byte the
// milliseconds since the last one (with flush() when that passes the decoder's
// wait), the second its length. Every key must be one character (never NUL)
// or NUL plus a scan code, and after a final flush nothing may wait.
std::string key_decoder(const uint8_t* data, std::size_t size);

struct NamedEntry {
  const char* name;  // also the corpus folder: tests/corpus/<name>/
  Entry entry;
};
const std::vector<NamedEntry>& all_entries();

}  // namespace gnx::fuzz
