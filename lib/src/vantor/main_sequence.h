// The fixed run sequence of Vantor, from opening its files to closing them.
// Every step runs once, in order; a failure stops the process through
// `fail` (status 1). Returns after a complete run (status 0 for main).
#pragma once

namespace vantor {

void main_sequence();

}  // namespace vantor
