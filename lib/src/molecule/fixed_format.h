// Fixed-column number formatting for record files, byte for byte what
// snprintf gives for "%*u" and "%*.*f" in the C locale. The put_ forms
// write at a pointer and return the end (no terminating zero): the caller
// provides kMaxField bytes per field (a field longer than its width is kept
// whole). append_ forms add to a string. Fixed-point handles 0 to 6
// decimals; values it cannot place exactly by its own arithmetic (huge,
// NaN, infinite, or within a hair of a rounding tie) go through snprintf,
// so the output never differs.
#pragma once

#include <cstddef>
#include <string>

namespace fixed_format {

// Enough for any double in "%.6f" and for widths up to 64.
constexpr std::size_t kMaxField = 330;

char* put_right(char* at, const char* text, std::size_t size, unsigned width);
char* put_unsigned(char* at, unsigned value, unsigned width);
char* put_fixed(char* at, double value, unsigned width, unsigned decimals);

// Right-aligns text in width columns; longer text is kept whole.
void append_right(std::string& out, const std::string& text, unsigned width);
void append_unsigned(std::string& out, unsigned value, unsigned width);
void append_fixed(std::string& out, double value, unsigned width, unsigned decimals);

}  // namespace fixed_format
