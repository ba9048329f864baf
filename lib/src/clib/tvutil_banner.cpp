/*
 * Holds the library's identity strings and prints them to standard output. For the title, product
 * line, label and date are joined into one text, format_title_box lays it out above the
 * affiliation, and the box is written line by line. The version and build lines go straight to the
 * stream.
 */
#include "clib/tvutil_banner.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "clib/tvutil_build_settings.h"

const char* tavro_product_line() { return "TAVRO Transport Calculation Utility, Version"; }
const char* tavro_release_label() { return TAVRO_RELEASE_LABEL; }
const char* tavro_build_date() { return TAVRO_BUILD_DATE; }
const char* tavro_affiliation() { return TAVRO_AFFILIATION; }

std::string format_title_box(const std::string& text1, const std::string& text2) {
  // The six extra columns are "*  " on the left and two blanks plus "*" on the right. Texts of 10
  // and 4 characters give w = 16.
  const std::size_t w = std::max(text1.size(), text2.size()) + 6;
  const std::string border(w, '*');
  auto box_line = [w](const std::string& text) {
    std::string line = "*  " + text;
    line.resize(w - 1, ' ');
    return line + "*";
  };
  return border + "\n" + box_line(text1) + "\n" + box_line(text2) + "\n" + border + "\n";
}

void print_TAVRO_title() {
  const std::string text1 = std::string(tavro_product_line()) + " " + tavro_release_label() +
                            " build on " + tavro_build_date();
  std::istringstream box(format_title_box(text1, tavro_affiliation()));
  std::string line;
  while (std::getline(box, line)) std::cout << line << std::endl;
}

void print_TAVRO_version() {
  std::cout << "TAVRO version " << tavro_release_label() << ", build on " << tavro_build_date()
            << std::endl;
}

void print_TAVRO_build() { std::cout << "TAVRO build on " << tavro_build_date() << std::endl; }
