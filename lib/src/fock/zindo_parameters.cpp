#include "fock/zindo_parameters.h"

// Columns: H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar.
const double Mu_zindo_s[kZindoElements] = {
    1.2,   0.0,  0.0, 0.0, 0.0,     1.625,   1.95, 2.275, 2.6,
    0.0,   0.0,  1.103, 1.37, 0.0,  0.0,     1.81667, 2.03333, 0.0};

const double Beta_zindo_s[kZindoElements] = {
    -12.0, 0.0,  0.0, 0.0, 0.0,     -17.0,   -26.0, -34.0, -44.0,
    0.0,   0.0,  -6.0, -11.3, 0.0,  0.0,     -15.0, -19.0, 0.0};
