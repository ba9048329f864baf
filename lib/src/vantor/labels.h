// Labels of the AOs and of the moment components.
//
// `orbsym`: aolabc over the Cartesian AOs ("S"; "PX" "PY" "PZ"; "DXX" ...
// "DZZ"; "FXXX" ... "FZZZ", in component order) and aolabs over the
// spherical AOs ("s"; "py" "pz" "px"; "d-2" .. "d+2"; "f-3" .. "f+3", the
// m = 0 labels with a blank for the sign: "d 0", "f 0").
// `momesym`: momlab(2..20) = "X" .. "ZZZ" in the order of ipt; entry 1
// stays blank.
#pragma once

namespace vantor {

void orbsym();
void momesym();

}  // namespace vantor
