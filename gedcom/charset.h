// Character sets of standard GEDCOM files, and the conversion of their text to
// code page 437 (the byte set of every database file) and back to UTF-8.
// A character that code page 437 has no form for is transliterated ("Ł" to
// "L", "Œ" to "OE", "ő" to "ö"), never dropped.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace gnx::gedcom {

enum class Charset { utf8, ansel, ascii, cp1252, cp437, cp1250 };

// The name used in messages and the log ("UTF-8", "ANSEL", ...).
std::string_view charset_name(Charset cs);

// A file's text made ready for reading: a byte-order mark removed, UTF-16
// (marked, or recognised by its zero bytes) converted to UTF-8, and the
// character set of the remaining bytes: the mark's when there was one, else
// the header's CHAR line, else UTF-8 when the bytes are valid UTF-8 and
// Windows-1252 when they are not.
struct SourceText {
  std::string bytes;
  Charset charset = Charset::utf8;
  std::string declared;  // the header's CHAR value as written ("" when none)
  bool had_bom = false;
};
SourceText prepare_source(std::string file_bytes);

// The character set a header CHAR value names; `known` false for a name this
// reader does not know (the caller then reads the bytes as Windows-1252).
Charset charset_from_name(std::string_view name, bool* known = nullptr);

// The code page 437 form of a value in `cs`. `changed` is set when a
// character had to be transliterated or could not be read.
std::string to_cp437(std::string_view value, Charset cs, bool* changed = nullptr);

// The UTF-8 form of a value in `cs` (for the log, which shows what the file held).
std::string to_utf8(std::string_view value, Charset cs);

// Code page 437 bytes as UTF-8 (for the export). Bytes below 32 and 127 are
// written as blanks: the database never means them as characters.
std::string cp437_text_to_utf8(std::string_view bytes);

// The code page 437 byte (or bytes) standing for a Unicode character: its
// own byte, else the transliteration; "?" for a character with neither.
std::string cp437_for(char32_t c, bool* changed = nullptr);

}  // namespace gnx::gedcom
