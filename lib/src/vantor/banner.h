// Report start and end: `copyr` writes the program's box banner,
// `getdate` an empty line and the local date line
//   " ***  5 Jan 2024 - 14:03:07 ***".
#pragma once

#include <ctime>
#include <string>

namespace vantor {

void copyr();
void getdate();

// The date line for a broken-down local time (without the empty line).
std::string date_line(const std::tm& t);

}  // namespace vantor
