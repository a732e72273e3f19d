// Code page 437: the byte set of all data and of the screen model, and its
// Unicode equivalents for the terminal.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace gnx {

// The character a code page 437 byte shows on screen. 128-255 follow the
// standard vendor mapping; 1-31 and 127 are the IBM graphic glyphs (smileys,
// card suits, arrows, ...), because that is how those bytes appear on a PC
// screen; 0 is a blank.
char32_t cp437_to_unicode(uint8_t b);

// The code page 437 byte for a Unicode character, or -1 when it has none.
// ASCII maps to itself (controls included); the graphic glyphs map back to
// their bytes 1-31 and 127.
int unicode_to_cp437(char32_t c);

// Appends the UTF-8 form of c to out (invalid code points become U+FFFD).
void append_utf8(std::string& out, char32_t c);

// Code page 437 bytes as UTF-8 text (0 becomes a blank).
std::string cp437_to_utf8(std::string_view bytes);

// Printer output (code page 437) as UTF-8 text for a printer of the text
// form: every character converted (line drawing included); the line ends,
// the form feed, tab and backspace kept; other control bytes (what is left
// of a printer code) dropped, as a text printer has no codes.
std::string printer_text_utf8(std::string_view bytes);

}  // namespace gnx
