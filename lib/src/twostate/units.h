// Logical units of the two-state component and small text helpers shared
// by its steps.
//
// Units 4 and 5 carry the MO files of states I and II, unit 7 the MO
// listing, units 9 and 10 the alpha and beta two-state overlap tables;
// the caller connects them (a unit written before it was connected goes
// to the I/O layer's default file "fort.<unit>").
#pragma once

#include <string>
#include <string_view>

namespace twostate {

inline constexpr int kStateIUnit = 4;
inline constexpr int kStateIIUnit = 5;
inline constexpr int kListingUnit = 7;
inline constexpr int kAlphaOverlapUnit = 9;
inline constexpr int kBetaOverlapUnit = 10;

// The file connected to a unit, or the default file it would get: the
// path to open when a step reads the file itself.
std::string unit_file(int unit);

// The name messages give the file of a unit: `unit_file`, unless the
// caller connected the unit to a stand-in (a private copy of a file the
// user named) and said so with `show_unit_as`. An empty name forgets it.
void show_unit_as(int unit, std::string name);
std::string unit_name(int unit);

// A word argument without its trailing blanks: words are compared as
// blank-padded fixed-length texts are.
std::string_view word(std::string_view text);

}  // namespace twostate
