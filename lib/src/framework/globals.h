// Program-wide settings and constants of the programs built on the framework.
#pragma once

#include <string>

namespace globals {

// Set by Application::Exec when "verbose" is given; only ever goes to true.
extern bool verbose;
extern bool KORVA_MKL;

extern std::string url;    // project web address (build setting)
extern std::string email;  // maintainers' address (build setting)

// boost::format templates of the troff manual page.
namespace man {
extern std::string header;
extern std::string name;
extern std::string synopsis;
extern std::string description;
extern std::string options;
extern std::string option;
extern std::string authors;
extern std::string copyright;
}  // namespace man

// boost::format templates of the TeX fragment.
namespace tex {
extern std::string section;
extern std::string label;
extern std::string description;
extern std::string option;
extern std::string options;
}  // namespace tex

namespace constants {
inline constexpr double pi = 3.1415926535897;
inline constexpr double kB = 8.617332478e-05;    // eV/K
inline constexpr double hbar = 6.5821192815e-16;  // eV s
}  // namespace constants

namespace conversion {
inline constexpr double Bohr2nm = 0.052917721092;
inline constexpr double nm2Bohr = 18.897259886;
inline constexpr double Ang2Bohr = 1.8897259886;
inline constexpr double Ryd2eV = 13.6058;
inline constexpr double Hrt2eV = 27.21138386;
// Coulomb energy in eV of two elementary charges 1 nm apart.
inline constexpr double int2eV = 1.4399644150425486;
}  // namespace conversion

}  // namespace globals
