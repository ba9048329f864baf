#!/usr/bin/env python3
"""Writes ethylene.xyz and ethylene.orb (punch layout, format (5D15.8)) from
the semi-empirical program's machine-readable output ethylene.aux."""
import re
import sys

aux = open(sys.argv[1] if len(sys.argv) > 1 else "ethylene.aux").read()


def block(name):
    m = re.search(r"\b" + re.escape(name) + r"\[(\d+)\]=\s*\n(.*?)(?=\n\s*[A-Z#][A-Z_.:#\[]|\Z)", aux, re.S)
    return m.group(2).split()


elements = block("ATOM_EL")
xyz = [float(v) for v in block("ATOM_X:ANGSTROMS")]
vectors = [float(v) for v in block("EIGENVECTORS")]
energies = [float(v) for v in block("EIGENVALUES")]
n = len(energies)
assert len(vectors) == n * n and len(xyz) == 3 * len(elements)

with open("ethylene.xyz", "w") as f:
    f.write("%d\nethylene, INDO geometry (Angstrom)\n" % len(elements))
    for k, e in enumerate(elements):
        f.write("%-2s %12.6f %12.6f %12.6f\n" % (e, xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]))


def d(v, width, decimals):
    s = "%.*E" % (decimals - 1, v * 10)  # mantissa 0.xxxx: shift by one decade
    mant, exp = s.split("E")
    sign = "-" if mant.startswith("-") else ""
    digits = mant.lstrip("-").replace(".", "")
    if v == 0:
        return ("0." + "0" * decimals + "D+00").rjust(width)
    return (sign + "0." + digits + "D%+03d" % (int(exp))).rjust(width)


with open("ethylene.orb", "w") as f:
    f.write("(5D15.8)\n")
    for i in range(n):
        f.write("%5d Alpha %s\n" % (i + 1, d(energies[i] / 27.211386, 15, 8).strip()))
        # Below 1e-9 the coefficients are the noise of a symmetric molecule.
        row = [v if abs(v) >= 1e-9 else 0.0 for v in vectors[i * n:(i + 1) * n]]
        for k in range(0, n, 5):
            f.write("".join(d(v, 15, 8) for v in row[k:k + 5]) + "\n")
