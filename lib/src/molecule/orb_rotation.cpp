// Rotating orbital coefficients group by group: an s function is invariant,
// a p group (x, y, z) turns as a vector, a Cartesian d group as the
// symmetric matrix D -> R D R^T, its off-diagonal coefficients taken as the
// matrix elements they stand for (no factor of one half).
#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>

#include "molecule/orb.h"

namespace {

// A label against a name, inline: the library's compare with a C string is
// a call, made per basis function of every placed molecule.
bool named(const std::string& label, std::string_view name) { return std::string_view(label) == name; }

}  // namespace

void Orb::rot_orb(const unsigned& i, unsigned* j, double* out, const matrix33& R) const {
  const double* c = getorb(static_cast<int>(i));
  const unsigned at = *j;
  const std::string& label = labels[at];
  if (named(label, "s")) {
    *j += 1;
  } else if (named(label, "x") && at + 2 < NBasis) {
    const vec3 p = R * vec3(c[at], c[at + 1], c[at + 2]);
    out[at] = p.getX();
    out[at + 1] = p.getY();
    out[at + 2] = p.getZ();
    *j += 3;
  } else if (named(label, "xx") && at + 5 < NBasis) {
    const auto find = [&](const char* name) {
      const auto first = labels.begin() + at;
      return at + static_cast<unsigned>(std::find(first, first + 6, name) - first);
    };
    const unsigned xx = find("xx"), xy = find("xy"), xz = find("xz"), yy = find("yy"), yz = find("yz"), zz = find("zz");
    if (std::max({xx, xy, xz, yy, yz, zz}) >= at + 6) {
      std::cerr << " Error in rot about axis" << std::endl;
      *j += 1;
      return;
    }
    double d[9] = {c[xx], c[xy], c[xz], c[xy], c[yy], c[yz], c[xz], c[yz], c[zz]};
    matrix33 Rt(R);
    Rt.Transpose();
    const matrix33 M = R * matrix33(d) * Rt;
    out[xx] = M[0][0];
    out[xy] = M[0][1];
    out[xz] = M[0][2];
    out[yy] = M[1][1];
    out[yz] = M[1][2];
    out[zz] = M[2][2];
    *j += 6;
  } else {
    // A label that starts no group (or a group cut short by the end of the
    // basis): skipped, so that the walk always ends.
    std::cerr << " Error in rot about axis" << std::endl;
    *j += 1;
  }
}

void Orb::rot_orb(const unsigned& i, unsigned* j, const matrix33& R) { rot_orb(i, j, getorb(static_cast<int>(i)), R); }

void Orb::rot_orb(const unsigned& i, const matrix33& R) {
  for (unsigned j = 0; j < NBasis;) rot_orb(i, &j, R);
}

void Orb::rot_orb(const unsigned& i, const double (*q)[3]) {
  const matrix33 R{vec3(q[0]), vec3(q[1]), vec3(q[2])};
  for (const auto& range : atom_ranges)
    for (unsigned j = static_cast<unsigned>(range.first); j < static_cast<unsigned>(range.first + range.second);)
      rot_orb(i, &j, R);
}

void Orb::rotate_someatoms(const std::vector<int>& atoms, const matrix33* R, double* out, const int& i) const {
  for (const int a : atoms) {
    const std::pair<int, int>& range = atom_ranges.at(static_cast<std::size_t>(a));
    for (unsigned j = static_cast<unsigned>(range.first); j < static_cast<unsigned>(range.first + range.second);)
      rot_orb(static_cast<unsigned>(i), &j, out, *R);
  }
}

void Orb::reorder_for_libint() {
  for (unsigned j = 0; j < NBasis;) {
    const std::string& label = labels[j];
    if (label == "s") {
      j += 1;
    } else if (label == "x") {
      j += 3;
    } else if (label == "xx" && j + 5 < NBasis) {
      static const char* const kOrder[] = {"xy", "xz", "yy", "yz", "zz"};
      for (unsigned k = 0; k < 5; ++k) labels[j + 1 + k] = kOrder[k];
      // New positions j..j+5 take the old xx, xy, xz, yy, yz, zz.
      static const unsigned kFrom[] = {0, 3, 4, 1, 5, 2};
      for (unsigned r = 0; r < rows; ++r) {
        double* c = getorb(static_cast<int>(r)) + j;
        const double old[6] = {c[0], c[1], c[2], c[3], c[4], c[5]};
        for (unsigned k = 0; k < 6; ++k) c[k] = old[kFrom[k]];
      }
      j += 6;
    } else {
      std::cerr << label << " ERROR in reordering the orbitals" << std::endl;
      j += 1;
    }
  }
}
