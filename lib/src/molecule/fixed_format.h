// Fixed-column number formatting for record files, byte for byte what
// snprintf gives for "%*u" and "%*.*f" in the C locale, appended to a
// buffer. append_fixed handles 0 to 6 decimals; values it cannot place
// exactly by its own arithmetic (huge, NaN, infinite, or within a hair of a
// rounding tie) go through snprintf, so the output never differs.
#pragma once

#include <string>

namespace fixed_format {

// Right-aligns text in width columns; longer text is kept whole.
void append_right(std::string& out, const char* text, std::size_t size, unsigned width);
void append_right(std::string& out, const std::string& text, unsigned width);
void append_unsigned(std::string& out, unsigned value, unsigned width);
void append_fixed(std::string& out, double value, unsigned width, unsigned decimals);

}  // namespace fixed_format
