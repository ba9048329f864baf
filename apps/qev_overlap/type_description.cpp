#include "type_description.h"

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <type_traits>

#include "clib/trim_chars.h"
#include "framework/property.h"
#include "framework/tokenizer.h"

namespace {

// Every white-space character, so that a value on its own line loses the
// line breaks around it.
constexpr const char* kWhiteSpace = " \t\n\r\v\f";

// The keys a type is read from; each may be given once.
constexpr const char* kKeys[] = {"name",     "coordinates", "torbital", "orbitals", "basisset",
                                 "qneutral", "qcharged",    "map",      "weights"};
// The built-in basis tables; any other name would be no choice at all.
constexpr const char* kBasisTables[] = {"INDO", "STO", "TZP"};

std::string scalar(Property& molecule, const std::string& key) {
  std::string value = molecule.get(key).value();
  clib::detail::erase_leading(value, kWhiteSpace);
  return clib::detail::erase_trailing(value, kWhiteSpace);
}

// How messages name the type: by its name, read ahead of its turn.
std::string type_label(Property& molecule) {
  if (!molecule.exists("name")) return "molecule type without a name";
  return "molecule type " + scalar(molecule, "name");
}

[[noreturn]] void refuse(const std::string& type, const std::string& key, const std::string& problem) {
  throw std::runtime_error(type + ", key " + key + ": " + problem);
}

// The conversion library's error, then which value of which key it was.
template <typename T>
T converted(const std::string& token, const std::string& type, const std::string& key) {
  try {
    return boost::lexical_cast<T>(token);
  } catch (const boost::bad_lexical_cast& e) {
    throw std::runtime_error(std::string(e.what()) + ": " + type + ", key " + key + ", \"" + token + "\" is not " +
                             (std::is_integral<T>::value ? "an integer" : "a number"));
  }
}

// Groups separated by ":" (empty groups dropped), each group's tokens
// separated by blanks; line breaks and tabs count as blanks. A group of
// blanks only stays as an empty group.
template <typename T>
std::vector<std::vector<T>> grouped_values(Property& molecule, const std::string& key, const std::string& type) {
  std::string text = molecule.get(key).as<std::string>();
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::replace(text.begin(), text.end(), '\t', ' ');
  std::vector<std::string> groups;
  Tokenizer(text, ":").ToVector(groups);
  std::vector<std::vector<T>> result;
  for (const std::string& group : groups) {
    std::vector<std::string> tokens;
    Tokenizer(group, " ").ToVector(tokens);
    std::vector<T> values;
    for (const std::string& token : tokens) values.push_back(converted<T>(token, type, key));
    result.push_back(std::move(values));
  }
  return result;
}

std::vector<int> orbital_numbers(Property& molecule, const std::string& type) {
  std::vector<std::string> tokens;
  Tokenizer(molecule.get("torbital").as<std::string>(), " ,\n\t").ToVector(tokens);
  std::vector<int> numbers;
  for (const std::string& token : tokens) numbers.push_back(converted<int>(token, type, "torbital"));
  return numbers;
}

// A key given twice would be a silent choice of one of the two values.
void refuse_repeated_keys(Property& molecule, const std::string& type) {
  for (const char* key : kKeys) {
    std::size_t count = 0;
    for (const Property& child : molecule) count += child.name() == key;
    if (count > 1) refuse(type, key, "given " + std::to_string(count) + " times");
  }
}

}  // namespace

TypeDescription read_type_description(Property& molecule) {
  const std::string who = type_label(molecule);
  refuse_repeated_keys(molecule, who);
  TypeDescription type;
  type.coordinates = scalar(molecule, "coordinates");
  if (molecule.exists("qneutral")) {
    type.qneutral = scalar(molecule, "qneutral");
    type.qcharged = scalar(molecule, "qcharged");
  } else if (molecule.exists("qcharged")) {
    type.qcharged = scalar(molecule, "qcharged");
  }
  // The charges are read only when both files are named: one named file
  // beside an empty or absent other would be ignored without a word.
  if (type.qneutral.empty() != type.qcharged.empty()) {
    const bool neutral_missing = type.qneutral.empty();
    refuse(who, neutral_missing ? "qneutral" : "qcharged",
           std::string("no charge file given, while ") + (neutral_missing ? "qcharged" : "qneutral") + " names \"" +
               (neutral_missing ? type.qcharged : type.qneutral) + "\" (the two charge files come both or none)");
  }
  if (molecule.exists("torbital")) type.transfer_orbitals = orbital_numbers(molecule, who);
  if (!type.transfer_orbitals.empty()) type.orbitals = scalar(molecule, "orbitals");
  type.name = scalar(molecule, "name");
  if (molecule.exists("basisset")) {
    type.basisset = scalar(molecule, "basisset");
    if (std::find(std::begin(kBasisTables), std::end(kBasisTables), type.basisset) == std::end(kBasisTables))
      refuse(who, "basisset", "unknown basis set \"" + type.basisset + "\" (the tables are INDO, STO and TZP)");
  }

  // A first number of 0 or below selects the whole orbital set (held as -1);
  // after it, such a number would select no orbital. Checked on the 1-based
  // numbers, so that no number wraps on the way to 0-based.
  for (std::size_t k = 1; k < type.transfer_orbitals.size(); ++k) {
    if (type.transfer_orbitals[k] < 1)
      refuse(who, "torbital",
             "orbital number " + std::to_string(type.transfer_orbitals[k]) +
                 " after the first (orbital numbers count from 1)");
  }
  // A number listed twice adds a copy of an orbital and a row of integrals
  // per copy, and nothing else.
  if (!type.transfer_orbitals.empty() && type.transfer_orbitals.front() >= 1) {
    std::set<int> seen;
    for (const int number : type.transfer_orbitals)
      if (!seen.insert(number).second)
        refuse(who, "torbital", "orbital number " + std::to_string(number) + " is listed twice");
  }
  for (int& number : type.transfer_orbitals) number = number < 1 ? -1 : number - 1;

  type.bead_atoms = grouped_values<int>(molecule, "map", who);
  if (type.bead_atoms.empty() || (type.bead_atoms.size() == 1 && type.bead_atoms.front().empty()))
    refuse(who, "map", "no atom numbers given");
  for (std::vector<int>& bead : type.bead_atoms) {
    for (int& atom : bead) {
      if (atom == 0)
        throw std::runtime_error("An atom with index=0 was specified in listcharges. Counting starts at 1! (" + who +
                                 ", key map)");
      if (atom < 0)
        refuse(who, "map", "atom number " + std::to_string(atom) + " (atom numbers count from 1)");
      atom -= 1;
    }
  }
  type.bead_weights = grouped_values<double>(molecule, "weights", who);
  // The conversion takes "nan" and "inf"; a bead centre from them, or from
  // weights whose sum overflows, would be no position.
  for (std::size_t i = 0; i < type.bead_weights.size(); ++i) {
    double sum = 0.0;
    for (const double w : type.bead_weights[i]) {
      if (!std::isfinite(w)) refuse(who, "weights", "weight " + std::to_string(w) + " is not a finite number");
      sum += std::fabs(w);
    }
    if (!std::isfinite(sum))
      refuse(who, "weights", "the weights of bead " + std::to_string(i + 1) + " exceed the range of a double");
  }

  if (type.bead_atoms.size() > 1)
    refuse(who, "map",
           std::to_string(type.bead_atoms.size()) +
               " beads given; qev_overlap places one bead per molecule");
  return type;
}

void check_transfer_orbitals(const TypeDescription& type, unsigned nbasis) {
  const std::vector<int>& numbers = type.transfer_orbitals;
  if (numbers.empty() || numbers.front() < 0) return;
  for (int number : numbers) {
    if (static_cast<unsigned>(number) >= nbasis)
      refuse("molecule type " + type.name, "torbital",
             "orbital number " + std::to_string(number + 1) + " is above the " +
                 std::to_string(nbasis) + " basis functions of the type");
  }
}
