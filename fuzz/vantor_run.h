// What the Vantor targets share: the program's steps run in the private
// directory (its files have fixed names there), with its stops thrown so
// that a refusal ends the input, not the process, and its messages kept
// off standard error (the fuzzer and the sanitizers report there).
#pragma once

#include <dirent.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "recio/recio.h"

namespace tavro_fuzz {

// One s shell for every element an input may name, in blocks of headers
// that fit into 80 columns.
inline const char* const kEveryElementBasis =
    "H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe\n"
    "S 1 1.0\n 1.0 1.0\n****\n"
    "Co Ni Cu Zn Ga Ge As Se Br Kr Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn\n"
    "S 1 1.0\n 1.0 1.0\n****\n"
    "Sb Te I Xe Cs Ba La Ce Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb Lu Hf Ta W\n"
    "S 1 1.0\n 1.0 1.0\n****\n"
    "Re Os Ir Pt Au Hg Tl Pb Bi Po At Rn Fr Ra Ac Th Pa U\n"
    "S 1 1.0\n 1.0 1.0\n****\n";

// A text as the file `name` of the private directory.
inline void write_text(const std::string& text, const char* name) {
  as_file(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), name);
}

// Every name in a folder but "." and "..", those starting with "." kept.
inline std::vector<std::string> names_in(const char* folder) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder)) {
    while (const dirent* e = ::readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
  }
  return names;
}

// A file's bytes; empty when it cannot be read.
inline std::string read_back(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void vantor_setup() {
  quiet();
  work_in_private_dir();
  recio::throw_on_stop(true);
  // The program writes its one-line messages through the stdio stream;
  // the fuzzer, the sanitizers and `finding` write to descriptor 2 itself.
  if (std::FILE* null = std::fopen("/dev/null", "w")) stderr = null;
}

// Runs steps of the program: true when they returned, false when the run
// stopped as the program stops on a refusal (its own failure, status 1, or
// the I/O layer's error stop, status 2), with the stop's status in
// `status` when given. Every unit is closed after a stop.
template <class Steps>
bool vantor_steps(Steps steps, int* status = nullptr) {
  try {
    steps();
    if (status) *status = 0;
    return true;
  } catch (const recio::Stopped& s) {
    if (s.status != 1 && s.status != recio::kErrorStopStatus)
      finding("a stop with status " + std::to_string(s.status));
    if (status) *status = s.status;
    recio::close_all();
    return false;
  }
}

}  // namespace tavro_fuzz
