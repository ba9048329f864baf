/*
 * Turns each molecule element of a description into a type that the calculator owns, then computes
 * with working sets built from pairs of those types. Construction runs Initialize,
 * ParseChargeUnitTypes and build_type in turn, and each stage adds to an error where in the input
 * it arose. CalcJ and WriteProJ follow one path: fetch a set, place both units in its two
 * molecules, then read the result from them. They share one map of sets, whose keys keep the order
 * of the two types, so the first molecule of a set belongs to the first type of its key.
 */
#include "jcalc.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "clib/tvutil_files.h"
#include "framework/globals.h"
#include "framework/xml_feed.h"
#include "molecule/units.h"
#include "text_format.h"
#include "type_description.h"

namespace {


// The basis size of a geometry under its basis table, known before the
// type is built so that its orbital numbers can be checked against it.
unsigned basis_size(const mol_and_orb& molecule) {
  // The table is reached through the geometry, so define_bs must have run before. Atoms with 4, 1
  // and 1 functions give 6.
  const basis_set& bs = *molecule.getBS();
  unsigned n = 0;
  for (unsigned i = 0; i < molecule.getN(); ++i)
    n += static_cast<unsigned>(bs.get_nbasis_at(molecule.getlbl(static_cast<int>(i))));
  return n;
}

// Labels count positions inside a working set's own orbitals, not the orbital numbers of the
// description: n = 3 gives 0, 1, 2.
std::vector<unsigned> first_positions(std::size_t n) {
  std::vector<unsigned> positions(n);
  for (std::size_t i = 0; i < n; ++i) positions[i] = static_cast<unsigned>(i);
  return positions;
}

// Atom lines in the layout of mol_and_orb::print, in Angstrom: the inputs
// written here expect Angstrom.
void write_atoms_angstrom(std::ostream& out, const mol_and_orb& molecule) {
  char line[160];
  for (unsigned i = 0; i < molecule.getN(); ++i) {
    const int k = static_cast<int>(i);
    // Coordinates are held in bohr, so an x of 1.0 is printed as 0.529177.
    std::snprintf(line, sizeof line, "%s\t%.6f\t%.6f\t%.6f\t\n", molecule.getSymbol(k).c_str(),
                  molecule.getx(k) * kAngstromPerBohr, molecule.gety(k) * kAngstromPerBohr,
                  molecule.getz(k) * kAngstromPerBohr);
    out << line;
  }
}

void check_written(std::ofstream& out, const std::string& file) {
  // Closing flushes what is still buffered, so testing the stream afterwards also catches a write
  // that fails only at the end, as on a full disk.
  out.close();
  if (!out) throw std::runtime_error("cannot write projection input file " + file);
}

std::ofstream create(const std::string& file) {
  // An existing file of this name is emptied.
  std::ofstream out(file);
  if (!out) throw std::runtime_error("cannot create projection input file " + file);
  return out;
}

}  // namespace

void safe_delete(std::vector<ChargeUnitType*>& types) {
  for (ChargeUnitType* type : types) delete type;
  // Clearing leaves no dangling pointers behind, so a second call does nothing.
  types.clear();
}

void clearListList(std::vector<std::vector<int>>& lists) {
  for (std::vector<int>& list : lists) list.clear();
  lists.clear();
}

void clearListList(std::vector<std::vector<double>>& lists) {
  for (std::vector<double>& list : lists) list.clear();
  lists.clear();
}

JCalc::JCalc(const std::string& file) {
  try {
    Initialize(file);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the types built so
    // far are freed here.
    safe_delete(_listCrgUnitType);
    throw;
  }
}

JCalc::~JCalc() {
  _workspace._sets.clear();  // the sets point into the types
  safe_delete(_listCrgUnitType);
  _mapCrgUnitByName.clear();
}

void JCalc::Initialize(const std::string& file) {
  // A pipe would block the XML reader and a device need never end; the
  // test and the read are one open.
  std::string text;
  bool not_regular = false;
  if (!read_regular_file(file.c_str(), text, not_regular)) {
    if (not_regular) throw std::runtime_error("description file " + file + " is not a regular file");
    throw_xml_open_error(file);
  }
  // Set before the types are parsed, because their error messages name the description.
  _file = file;
  std::istringstream stream(std::move(text));
  load_property_from_xml(_options, stream, file);
  Property* molecules = nullptr;
  try {
    // The pointer leads into _options, which must stay in place while the types are built from its
    // elements.
    molecules = &_options.get("molecules");
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(std::string(e.what()) + " (description " + file + ")");
  }
  ParseChargeUnitTypes(*molecules);
  if (_listCrgUnitType.empty())
    throw std::runtime_error("description " + file + " defines no molecule type (no molecule element in molecules)");
}

void JCalc::ParseChargeUnitTypes(Property& molecules) {
  std::size_t element = 0;
  for (Property* node : molecules.Select("molecule")) {
    ++element;
    try {
      build_type(*node);
    } catch (const std::exception& e) {
      // Where in the description: the type's element and its line.
      const std::string where = " (description " + (_file.empty() ? std::string("file") : _file) + ", molecule " +
                                std::to_string(element) +
                                (node->line() > 0 ? " at line " + std::to_string(node->line()) : std::string()) + ")";
      throw std::runtime_error(e.what() + where);
    }
  }
}

void JCalc::build_type(Property& node) {
  TypeDescription d = read_type_description(node);
  // The geometry is read once: for the orbital numbers' check and then for
  // the type itself.
  basis_set table;
  // For "INDO" the table stays as default-constructed.
  if (d.basisset != "INDO") table.set_basis_set(d.basisset);
  mol_and_orb geometry;
  geometry.define_bs(table);
  geometry.init(d.coordinates.c_str());
  // Without atoms a type places nothing; every atom number would be refused.
  if (geometry.getN() == 0) throw std::runtime_error(d.coordinates + ": no atom records (symbol x y z)");
  // An empty list, or one that starts with a negative number, has no orbital numbers to compare
  // with the basis size.
  if (!d.transfer_orbitals.empty() && d.transfer_orbitals.front() >= 0)
    check_transfer_orbitals(d, basis_size(geometry));
  // The id is the type's index in _listCrgUnitType. A type whose name is already taken still gets
  // its own id and list entry, but a lookup by name finds the earlier one.
  const unsigned id = static_cast<unsigned>(_listCrgUnitType.size());
  auto type = std::make_unique<ChargeUnitType>(geometry, d.orbitals.c_str(), d.qneutral.c_str(), d.qcharged.c_str(),
                                               d.basisset, d.transfer_orbitals, id, d.name, std::move(d.bead_atoms),
                                               std::move(d.bead_weights));
  type->setOptions(&node);
  _mapCrgUnitByName.emplace(d.name, type.get());  // the first type of a name stays
  _listCrgUnitType.push_back(type.release());
}

ChargeUnitType* JCalc::GetChargeUnitTypeByName(const std::string& name) {
  ChargeUnitType* type = find_type(name);
  if (type == nullptr) throw std::runtime_error("Cannot find segment type with name: " + name);
  return type;
}

ChargeUnitType* JCalc::find_type(std::string_view name) const {
  // The map's transparent comparison lets a string_view be looked up without building a string.
  const auto found = _mapCrgUnitByName.find(name);
  return found == _mapCrgUnitByName.end() ? nullptr : found->second;
}

ChargeUnit* JCalc::CreateChargeUnit(int id, const std::string& name, int id2) {
  ChargeUnitType* type = GetChargeUnitTypeByName(name);
  // A negative id wraps to a large unsigned value, -1 to the largest. An unknown name throws
  // before anything is allocated.
  return new ChargeUnit(static_cast<unsigned>(id), type, static_cast<unsigned>(id2));
}

// Keeps the order of the arguments, unlike working_set, so (a, b) and (b, a) of different types
// have separate sets. The workspace owns the result.
JCalc::JCalcData* JCalc::getJCalcData(ChargeUnit& a, ChargeUnit& b) {
  auto found = _workspace._sets.find({a.getType(), b.getType()});
  if (found != _workspace._sets.end()) return found->second.get();
  return InitJCalcData(a.getType(), b.getType());
}

namespace {

std::unique_ptr<JCalc::JCalcData> new_working_set(ChargeUnitType* a, ChargeUnitType* b) {
  // Allocated first, so that both molecules are at their final address when the Fock block is
  // bound to them; handing on the unique_ptr does not move them.
  auto data = std::make_unique<JCalc::JCalcData>();
  data->_type = {a, b};
  const std::size_t na = a->GetTransOrbs().size();
  const std::size_t nb = b->GetTransOrbs().size();

  auto copy_type = [](ChargeUnitType* type, std::size_t n, mol_and_orb& mol, Orb& orb) {
    mol.define_bs(type->GetBS());
    mol.cp_atompos(type->GetChargeUnit());
    mol.cp_atoms(type->GetChargeUnit());
    orb.init_orbitals_stripped(type->GetOrb(), static_cast<int>(n));
    mol.assign_orb(&orb);
    mol.cp_crg(type->GetChargeUnit());
  };
  copy_type(a, na, data->_mol1, data->_orb1);
  copy_type(b, nb, data->_mol2, data->_orb2);
  data->_orblabels = {first_positions(na), first_positions(nb)};
  // Comes last, once both molecules have their basis, atoms and orbitals.
  data->_fock.init(data->_mol1, data->_mol2);
  return data;
}

}  // namespace

JCalc::JCalcData* JCalc::InitJCalcData(ChargeUnitType* a, ChargeUnitType* b) {
  std::unique_ptr<JCalcData>& slot = _workspace._sets[{a, b}];
  // Frees any earlier set of this pair, so pointers to it from getJCalcData become invalid.
  slot.reset();
  try {
    slot = new_working_set(a, b);
  } catch (...) {
    // An empty slot left in the map would make getJCalcData return null for this pair from then
    // on.
    _workspace._sets.erase({a, b});
    throw;
  }
  return slot.get();
}

JCalc::JCalcData& JCalc::working_set(ChargeUnitType* a, ChargeUnitType* b,
                                     Workspace& workspace) const {
  for (const ChargeUnitType* type : {a, b}) {
    if (type->GetTransOrbs().empty())
      throw std::runtime_error("no orbital information found for molecule " + type->getName());
  }
  // Types with ids 3 and 1 thus share the set of (1, 3), whichever comes first in the call.
  if (a->getId() > b->getId()) std::swap(a, b);
  std::unique_ptr<JCalcData>& slot = workspace._sets[{a, b}];
  if (!slot) {
    try {
      slot = new_working_set(a, b);
    } catch (const std::runtime_error& e) {
      // The slot is removed because getJCalcData may search the same map and takes any entry it
      // finds as built.
      workspace._sets.erase({a, b});
      // The Fock block's refusals name molecule A or B: which types they are.
      throw std::runtime_error(std::string(e.what()) + " (molecule A: type " + a->getName() + ", molecule B: type " +
                               b->getName() + ")");
    } catch (...) {
      workspace._sets.erase({a, b});
      throw;
    }
  }
  return *slot;
}

std::vector<double> JCalc::integrals(const JCalcData& data) {
  // One block for all orbital pairs: each integral sums the same elements in
  // the same order as the pair-by-pair form.
  std::vector<std::pair<unsigned, unsigned>> pairs;
  pairs.reserve(data._orblabels.first.size() * data._orblabels.second.size());
  // The second label runs fastest: with 2 and 3 orbitals the order is (0,0), (0,1), (0,2), (1,0),
  // (1,1), (1,2), so pair (i, j) is at index 3i + j.
  for (unsigned i : data._orblabels.first)
    for (unsigned j : data._orblabels.second) pairs.emplace_back(i, j);
  return data._fock.calcJ(std::move(pairs));
}

std::string JCalc::verbose_integrals(const JCalcData& data, const std::vector<double>& j) {
  // These are the ids of the types, not of the placed units.
  std::string text = "  id1:id2 [J] \n" + std::to_string(data._type.first->getId()) + ":" +
                     std::to_string(data._type.second->getId()) + " [";
  for (double v : j) append_printf(text, " %16.8f", v);
  return text + "]\n";
}

std::vector<double> JCalc::CalcJ(ChargeUnit& a, ChargeUnit& b) {
  JCalcData& data = working_set(a.getType(), b.getType(), _workspace);
  // Repeats the ordering rule of working_set, so that each unit is placed in the molecule of its
  // own type. Equal ids keep the order of the call.
  if (a.getType()->getId() > b.getType()->getId())
    b.rot_two_mol(a, data._mol1, data._mol2);
  else
    a.rot_two_mol(b, data._mol1, data._mol2);
  std::vector<double> result = integrals(data);
  if (globals::verbose) std::cout << verbose_integrals(data, result);
  return result;
}

int JCalc::WriteProJ(ChargeUnit& a, ChargeUnit& b, std::string name) {
  JCalcData* data = getJCalcData(a, b);
  // The guess files and the dimer set hold every orbital of a full set.
  for (ChargeUnitType* type : {data->_type.first, data->_type.second}) {
    // Checked before any file is created, so a refusal leaves no partial output.
    if (type->GetTransOrbs().size() != type->GetOrb().getNBasis() ||
        type->GetOrb().getNBasis() == 0)
      throw std::runtime_error("projection input files need the whole orbital set of molecule " +
                               type->getName() + " (torbital 0)");
  }
  // No swap as in CalcJ: getJCalcData kept the order of the call, so _mol1 belongs to a. The files
  // below are written from this placement.
  a.rot_two_mol(b, data->_mol1, data->_mol2);

  const std::string ida = std::to_string(a.getId());
  const std::string idb = std::to_string(b.getId());
  auto write_monomer = [&](const std::string& id, const mol_and_orb& mol, const Orb& orb) {
    // With the name "p_" and unit ids 3 and 7 the files are p_3.xyz, p_3.fort.7, p_7.xyz,
    // p_7.fort.7 and p_3and7.com.
    const std::string xyz = name + id + ".xyz";
    std::ofstream out = create(xyz);
    write_atoms_angstrom(out, mol);
    check_written(out, xyz);
    std::string fort7 = name + id + ".fort.7";
    orb.print_g03(fort7, "w");
  };
  write_monomer(ida, data->_mol1, data->_orb1);
  write_monomer(idb, data->_mol2, data->_orb2);

  Orb dimer;
  // Combines the orbitals as the placement above left them, so it must follow rot_two_mol.
  dimer.dimerise_orbs(data->_orb1, data->_orb2, data->_mol1.getNel(), data->_mol2.getNel());
  std::string com = name + ida + "and" + idb + ".com";
  {
    std::ofstream out = create(com);
    out << "%nproc=1\n%mem=1Gb\n"
        << "#p b3lyp/TZVP-6D guess(cards) scf(MaxCycle=1) "
        << "Nosymm IOp(3/33=1) IOp(5/13=1) punch=mo\n\nautogen\n\n0 1\n";
    write_atoms_angstrom(out, data->_mol1);
    write_atoms_angstrom(out, data->_mol2);
    out << "\n";
    // The stream must be closed before print_g03 appends to the file by name, or buffered text
    // could land after the orbitals.
    check_written(out, com);
  }
  dimer.print_g03(com, "a");
  return 0;
}
