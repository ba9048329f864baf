// The title box, version line and build line of the transfer-integral
// driver. The release label, build date and affiliation are fixed when the
// library is built.
#pragma once

#include <string>

// "TAVRO Transport Calculation Utility, Version"
const char* tavro_product_line();
const char* tavro_release_label();
// Eleven characters: "Mmm dd yyyy", the day blank-padded ("Mar  2 2021").
const char* tavro_build_date();
const char* tavro_affiliation();

// The four-line box around two texts, each line ended by "\n": a border of
// w = (longer length + 6) asterisks, then "*  " + text padded with blanks to
// w - 1 characters + "*" per text, then the border again.
std::string format_title_box(const std::string& text1, const std::string& text2);

// Writes the title box of product line, release label, build date and
// affiliation to standard output.
void print_TAVRO_title();
// "TAVRO version <label>, build on <date>"
void print_TAVRO_version();
// "TAVRO build on <date>"
void print_TAVRO_build();
