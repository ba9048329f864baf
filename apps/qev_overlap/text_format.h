// printf-formatted text appended to a string, whole at any width: a value
// such as 1e300 written "%16.8f" takes some 300 columns.
#pragma once

#include <string>

void append_printf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
