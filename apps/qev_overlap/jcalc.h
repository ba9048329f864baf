// Transfer-integral calculator: builds the molecule types of an XML
// description, hands out placed molecules of them, and computes the
// transfer integrals (eV) between two placed molecules with the
// semi-empirical inter-molecular Fock block.
//
// One working set per ordered pair of types is built on first use and kept
// in a Workspace: two working molecules (copies of the types' geometries),
// the types' transfer orbitals linked to them, and a Fock block bound to
// both. Every placement overwrites the set's positions and rotated orbitals.
// CalcJ always computes with the type of lower id first, so its result does
// not depend on the order of the two units.
//
// Failures are exceptions: a description that is not a regular file or
// defines no type, the description's errors (type_description.h, plus an
// orbital number above the type's basis size) and the molecular model's
// reader and construction errors, each followed by the molecule element
// and its line in the description; an unknown type name, a type without
// transfer orbitals in CalcJ, and the Fock block's refusals at the first
// CalcJ of a pair, followed by the two types. A failing constructor frees
// every type built before the failure.
//
// Threads: once built, the types are only read, so several threads may
// each compute with a Workspace of their own (working_set and the const
// members). CalcJ, getJCalcData and WriteProJ use the calculator's own
// workspace and are for one thread at a time.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fock/fock.h"
#include "framework/property.h"
#include "molecule/charge_unit.h"
#include "molecule/charge_unit_type.h"
#include "molecule/mol_and_orb.h"
#include "molecule/orb.h"

class JCalc {
 public:
  // The working set of one ordered pair of types. The Fock block points at
  // the two molecules, so a set is never copied or moved once bound.
  struct JCalcData {
    std::pair<ChargeUnitType*, ChargeUnitType*> _type{nullptr, nullptr};
    std::pair<std::vector<unsigned>, std::vector<unsigned>> _orblabels;
    mol_and_orb _mol1;
    mol_and_orb _mol2;
    Orb _orb1;
    Orb _orb2;
    Fock _fock;

    JCalcData() = default;
    JCalcData(const JCalcData&) = delete;
    JCalcData& operator=(const JCalcData&) = delete;
  };

  // The working sets of one thread.
  class Workspace {
   public:
    Workspace() = default;
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

   private:
    friend class JCalc;
    std::map<std::pair<const ChargeUnitType*, const ChargeUnitType*>, std::unique_ptr<JCalcData>> _sets;
  };

  explicit JCalc(const std::string& file);
  ~JCalc();
  JCalc(const JCalc&) = delete;
  JCalc& operator=(const JCalc&) = delete;

  void Initialize(const std::string& file);
  void ParseChargeUnitTypes(Property& molecules);

  ChargeUnitType* GetChargeUnitTypeByName(const std::string& name);
  // The same, or null for a name no type has.
  ChargeUnitType* find_type(std::string_view name) const;
  // A new unit of the named type; the caller owns it.
  ChargeUnit* CreateChargeUnit(int id, const std::string& name, int id2);

  JCalcData* getJCalcData(ChargeUnit& a, ChargeUnit& b);
  JCalcData* InitJCalcData(ChargeUnitType* a, ChargeUnitType* b);

  // The working set of two types in `workspace`, with the type of lower id
  // first, built on first use. Refuses a type without transfer orbitals (a
  // before b), and passes on the Fock block's parameter checks (a set that
  // fails them is not kept).
  JCalcData& working_set(ChargeUnitType* a, ChargeUnitType* b, Workspace& workspace) const;
  // The integrals of a set whose molecules are placed, as CalcJ returns
  // them.
  static std::vector<double> integrals(const JCalcData& data);
  // CalcJ's verbose block of the integrals of a set.
  static std::string verbose_integrals(const JCalcData& data, const std::vector<double>& j);

  // nA x nB integrals (eV), the transfer orbital of the lower-id type outer.
  std::vector<double> CalcJ(ChargeUnit& a, ChargeUnit& b);

  // Input files of a projection calculation for the placed pair, in either
  // order of the types: <name><id a>.xyz and .fort.7, the same for b, and
  // <name><id a>and<id b>.com; coordinates in Angstrom. Returns 0.
  int WriteProJ(ChargeUnit& a, ChargeUnit& b, std::string name);

  const std::vector<ChargeUnitType*>& types() const { return _listCrgUnitType; }

 private:
  // One type from its "molecule" element.
  void build_type(Property& node);

  Property _options;
  std::string _file;  // the description, for messages
  std::vector<ChargeUnitType*> _listCrgUnitType;
  std::map<std::string, ChargeUnitType*, std::less<>> _mapCrgUnitByName;
  Workspace _workspace;
};

void safe_delete(std::vector<ChargeUnitType*>& types);
void clearListList(std::vector<std::vector<int>>& lists);
void clearListList(std::vector<std::vector<double>>& lists);
