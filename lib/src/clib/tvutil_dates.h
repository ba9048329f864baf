// The current local date, and the date and time as one text such as
// "Tue Mar 2 09:05:03 2021" (day without padding, time fields in two digits).
#pragma once

#include <cstddef>
#include <ctime>

// Current local month (1 to 12), day of the month (1 to 31) and year.
void get_date(int& month, int& day, int& year);

// Writes the date-and-time text of `t` into buf, at most size - 1 characters
// and a NUL (nothing when size is 0). Returns buf.
char* format_date_time(const std::tm& t, char* buf, std::size_t size);

// The current local date and time into buf of `size` bytes (25 hold it while
// the year has four digits). Returns buf.
char* get_now_date_time(char* buf, std::size_t size);

// The same into one static buffer that every call overwrites: one thread at
// a time, and copy the text before the next call.
char* get_now_date_time();
