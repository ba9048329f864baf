#include "type_description.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "clib/trim_chars.h"
#include "framework/property.h"
#include "framework/tokenizer.h"

namespace {

// Every white-space character, so that a value on its own line loses the
// line breaks around it.
constexpr const char* kWhiteSpace = " \t\n\r\v\f";

std::string scalar(Property& molecule, const std::string& key) {
  std::string value = molecule.get(key).value();
  clib::detail::erase_leading(value, kWhiteSpace);
  return clib::detail::erase_trailing(value, kWhiteSpace);
}

// Groups separated by ":" (empty groups dropped), each group's tokens
// separated by blanks; line breaks and tabs count as blanks. A group of
// blanks only stays as an empty group.
template <typename T>
std::vector<std::vector<T>> grouped_values(Property& molecule, const std::string& key) {
  std::string text = molecule.get(key).as<std::string>();
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::replace(text.begin(), text.end(), '\t', ' ');
  std::vector<std::string> groups;
  Tokenizer(text, ":").ToVector(groups);
  std::vector<std::vector<T>> result;
  for (const std::string& group : groups) {
    std::vector<T> values;
    Tokenizer(group, " ").ConvertToVector(values);
    result.push_back(std::move(values));
  }
  return result;
}

[[noreturn]] void refuse(const TypeDescription& type, const std::string& key,
                         const std::string& problem) {
  throw std::runtime_error("molecule type " + type.name + ", key " + key + ": " + problem);
}

}  // namespace

TypeDescription read_type_description(Property& molecule) {
  TypeDescription type;
  type.coordinates = scalar(molecule, "coordinates");
  if (molecule.exists("qneutral")) {
    type.qneutral = scalar(molecule, "qneutral");
    type.qcharged = scalar(molecule, "qcharged");
  }
  if (molecule.exists("torbital"))
    type.transfer_orbitals = molecule.get("torbital").as<std::vector<int>>();
  if (!type.transfer_orbitals.empty()) type.orbitals = scalar(molecule, "orbitals");
  type.name = scalar(molecule, "name");
  if (molecule.exists("basisset")) type.basisset = scalar(molecule, "basisset");

  // A first number of 0 or below selects the whole orbital set (held as -1);
  // after it, such a number would select no orbital. Checked on the 1-based
  // numbers, so that no number wraps on the way to 0-based.
  for (std::size_t k = 1; k < type.transfer_orbitals.size(); ++k) {
    if (type.transfer_orbitals[k] < 1)
      refuse(type, "torbital",
             "orbital number " + std::to_string(type.transfer_orbitals[k]) +
                 " after the first (orbital numbers count from 1)");
  }
  for (int& number : type.transfer_orbitals) number = number < 1 ? -1 : number - 1;

  type.bead_atoms = grouped_values<int>(molecule, "map");
  for (std::vector<int>& bead : type.bead_atoms) {
    for (int& atom : bead) {
      if (atom == 0)
        throw std::runtime_error(
            "An atom with index=0 was specified in listcharges. Counting starts at 1!");
      if (atom < 0)
        refuse(type, "map", "atom number " + std::to_string(atom) + " (atom numbers count from 1)");
      atom -= 1;
    }
  }
  type.bead_weights = grouped_values<double>(molecule, "weights");
  // The conversion takes "nan" and "inf"; a bead centre from them, or from
  // weights whose sum overflows, would be no position.
  for (std::size_t i = 0; i < type.bead_weights.size(); ++i) {
    double sum = 0.0;
    for (const double w : type.bead_weights[i]) {
      if (!std::isfinite(w)) refuse(type, "weights", "weight " + std::to_string(w) + " is not a finite number");
      sum += std::fabs(w);
    }
    if (!std::isfinite(sum))
      refuse(type, "weights", "the weights of bead " + std::to_string(i + 1) + " exceed the range of a double");
  }

  if (type.bead_atoms.size() > 1)
    refuse(type, "map",
           std::to_string(type.bead_atoms.size()) +
               " beads given; qev_overlap places one bead per molecule");
  return type;
}

void check_transfer_orbitals(const TypeDescription& type, unsigned nbasis) {
  const std::vector<int>& numbers = type.transfer_orbitals;
  if (numbers.empty() || numbers.front() < 0) return;
  for (int number : numbers) {
    if (static_cast<unsigned>(number) >= nbasis)
      refuse(type, "torbital",
             "orbital number " + std::to_string(number + 1) + " is above the " +
                 std::to_string(nbasis) + " basis functions of the type");
  }
}
