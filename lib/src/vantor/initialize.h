// Start-up defaults and physical constants of the state records: the values
// that hold when the keyword record is absent or does not mention them.
#pragma once

namespace vantor {

void initialize();

}  // namespace vantor
