// The string helpers of the utility library under their global names, as the
// driver's utility source and the sources of the overlap program call them.
// These are the very same functions as in namespace clib, not copies.
#pragma once

#include "clib/clib_utils.h"

using clib::c_trim;
using clib::c_triml;
using clib::c_trimr;
using clib::findAndReplaceAll;
using clib::remove_filename_extension;
using clib::split_string;
using clib::split_to_words;
using clib::trim;
using clib::triml;
using clib::trimr;
