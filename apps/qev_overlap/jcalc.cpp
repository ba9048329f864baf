#include "jcalc.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <utility>

#include "framework/globals.h"
#include "molecule/units.h"
#include "type_description.h"

namespace {


// The basis size of a type's geometry under its basis table, known before
// the type is built so that its orbital numbers can be checked against it.
unsigned basis_size(const TypeDescription& type) {
  basis_set bs;
  if (type.basisset != "INDO") bs.set_basis_set(type.basisset);
  mol_and_orb molecule;
  molecule.define_bs(bs);
  molecule.init(type.coordinates.c_str());
  unsigned n = 0;
  for (unsigned i = 0; i < molecule.getN(); ++i)
    n += static_cast<unsigned>(bs.get_nbasis_at(molecule.getlbl(static_cast<int>(i))));
  return n;
}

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
    std::snprintf(line, sizeof line, "%s\t%.6f\t%.6f\t%.6f\t\n", molecule.getSymbol(k).c_str(),
                  molecule.getx(k) * kAngstromPerBohr, molecule.gety(k) * kAngstromPerBohr,
                  molecule.getz(k) * kAngstromPerBohr);
    out << line;
  }
}

void check_written(std::ofstream& out, const std::string& file) {
  out.close();
  if (!out) throw std::runtime_error("cannot write projection input file " + file);
}

std::ofstream create(const std::string& file) {
  std::ofstream out(file);
  if (!out) throw std::runtime_error("cannot create projection input file " + file);
  return out;
}

}  // namespace

void safe_delete(std::vector<ChargeUnitType*>& types) {
  for (ChargeUnitType* type : types) delete type;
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
    safe_delete(_listCrgUnitType);
    throw;
  }
}

JCalc::~JCalc() {
  safe_delete(_listCrgUnitType);
  _mapCrgUnitByName.clear();
  for (auto& entry : _maplistfock) delete entry.second;
  _maplistfock.clear();
}

void JCalc::Initialize(const std::string& file) {
  load_property_from_xml(_options, file);
  ParseChargeUnitTypes(_options.get("molecules"));
}

void JCalc::ParseChargeUnitTypes(Property& molecules) {
  for (Property* node : molecules.Select("molecule")) {
    TypeDescription d = read_type_description(*node);
    if (!d.transfer_orbitals.empty() && d.transfer_orbitals.front() >= 0)
      check_transfer_orbitals(d, basis_size(d));
    const unsigned id = static_cast<unsigned>(_listCrgUnitType.size());
    auto type = std::make_unique<ChargeUnitType>(
        d.coordinates.c_str(), d.orbitals.c_str(), d.qneutral.c_str(), d.qcharged.c_str(),
        d.basisset, d.transfer_orbitals, id, d.name, std::move(d.bead_atoms),
        std::move(d.bead_weights));
    type->setOptions(node);
    _mapCrgUnitByName.emplace(d.name, type.get());  // the first type of a name stays
    _listCrgUnitType.push_back(type.release());
  }
}

ChargeUnitType* JCalc::GetChargeUnitTypeByName(std::string name) {
  auto found = _mapCrgUnitByName.find(name);
  if (found == _mapCrgUnitByName.end())
    throw std::runtime_error("Cannot find segment type with name: " + name);
  return found->second;
}

ChargeUnit* JCalc::CreateChargeUnit(int id, const std::string& name, int id2) {
  ChargeUnitType* type = GetChargeUnitTypeByName(name);
  return new ChargeUnit(static_cast<unsigned>(id), type, static_cast<unsigned>(id2));
}

JCalc::JCalcData* JCalc::getJCalcData(ChargeUnit& a, ChargeUnit& b) {
  auto found = _maplistfock.find({a.getType(), b.getType()});
  if (found != _maplistfock.end()) return found->second;
  return InitJCalcData(a.getType(), b.getType());
}

JCalc::JCalcData* JCalc::InitJCalcData(ChargeUnitType* a, ChargeUnitType* b) {
  auto data = std::make_unique<JCalcData>();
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
  data->_fock.init(data->_mol1, data->_mol2);

  JCalcData* result = data.get();
  _maplistfock[{a, b}] = data.release();
  return result;
}

std::vector<double> JCalc::CalcJ(ChargeUnit& a, ChargeUnit& b) {
  for (ChargeUnit* unit : {&a, &b}) {
    if (unit->getType()->GetTransOrbs().empty())
      throw std::runtime_error("no orbital information found for molecule " +
                               unit->getType()->getName());
  }
  if (a.getType()->getId() > b.getType()->getId()) return CalcJ(b, a);

  JCalcData* data = getJCalcData(a, b);
  a.rot_two_mol(b, data->_mol1, data->_mol2);

  // One block for all orbital pairs: each integral sums the same elements in
  // the same order as the pair-by-pair form.
  std::vector<std::pair<unsigned, unsigned>> pairs;
  pairs.reserve(data->_orblabels.first.size() * data->_orblabels.second.size());
  for (unsigned i : data->_orblabels.first)
    for (unsigned j : data->_orblabels.second) pairs.emplace_back(i, j);
  std::vector<double> result = data->_fock.calcJ(std::move(pairs));

  if (globals::verbose) {
    std::cout << "  id1:id2 [J] \n"
              << a.getType()->getId() << ":" << b.getType()->getId() << " [";
    char field[64];
    for (double j : result) {
      std::snprintf(field, sizeof field, " %16.8f", j);
      std::cout << field;
    }
    std::cout << "]\n";
  }
  return result;
}

int JCalc::WriteProJ(ChargeUnit& a, ChargeUnit& b, std::string name) {
  JCalcData* data = getJCalcData(a, b);
  // The guess files and the dimer set hold every orbital of a full set.
  for (ChargeUnitType* type : {data->_type.first, data->_type.second}) {
    if (type->GetTransOrbs().size() != type->GetOrb().getNBasis() ||
        type->GetOrb().getNBasis() == 0)
      throw std::runtime_error("projection input files need the whole orbital set of molecule " +
                               type->getName() + " (torbital 0)");
  }
  a.rot_two_mol(b, data->_mol1, data->_mol2);

  const std::string ida = std::to_string(a.getId());
  const std::string idb = std::to_string(b.getId());
  auto write_monomer = [&](const std::string& id, const mol_and_orb& mol, const Orb& orb) {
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
    check_written(out, com);
  }
  dimer.print_g03(com, "a");
  return 0;
}
