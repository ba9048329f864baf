// Conversion of number texts as a Fortran runtime reads them: the values of
// free-format reads, and fixed-width fields of formatted records.
#pragma once

#include <string>
#include <string_view>

namespace recio {

// An optional sign and digits only, within 32 bits.
bool parse_integer(std::string_view text, int& value, std::string& message);

// An optional sign, digits with an optional decimal point, and an optional
// exponent introduced by E, D or Q (either case) or by its sign alone. A
// value beyond the range of a double fails; one below it gives zero.
bool parse_real(std::string_view text, double& value, std::string& message);

// One field of a formatted record read under Fw.d, Ew.d or Dw.d: blanks are
// ignored, a blank field is zero, and digits without a decimal point have
// their last d digits as decimals ("12345" under D20.2 is 123.45). Cut the
// fields from the record yourself; a field beyond the end of a short record
// is blank.
bool field_real(std::string_view field, int d, double& value, std::string& message);

}  // namespace recio
