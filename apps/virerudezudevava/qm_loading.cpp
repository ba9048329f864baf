#include "qm_loading.h"

#include <climits>
#include <cstdint>
#include <exception>
#include <string>
#include <type_traits>

#include "clib/tvutil_strings.h"
#include "qm/qm_gaussian.h"
#include "qm/qm_invalid_number.h"
#include "qm/qm_orca.h"
#include "qm/qm_qchem.h"
#include "run_failure.h"
#include "run_settings.h"

namespace vv {

namespace {

// Runs one parse operation; a false result or an exception from the reader
// becomes a failure naming the file (the reader has printed its reason),
// except an invalid number, whose line says all there is to say.
template <typename Parse>
void parse_or_fail(Parse parse, const char* role, const char* kind, const std::string& file) {
  bool ok = false;
  try {
    ok = parse();
  } catch (const qm::InvalidNumber& e) {
    // The reader's own line, as users know it, on standard error without
    // the header, then where the word stands.
    RunFailure failure(__LINE__,
                       format_string("%s\nwhile reading the %s %s file %s, line %d\n", e.what(), role, kind,
                                     e.file().c_str(), e.line()),
                       Channel::kStderr);
    failure.drop_header();
    throw failure;
  } catch (const std::exception& e) {
    throw RunFailure(__LINE__, format_string("%s\nwhile reading the %s %s file %s\n", e.what(),
                                             role, kind, file.c_str()));
  }
  if (!ok) {
    throw RunFailure(__LINE__,
                     format_string("Failed to read the %s %s file %s\n", role, kind, file.c_str()));
  }
}

int orbital_count(const qm::QMBase& reader, const char* role, const std::string& file) {
  const std::uint64_t levels = reader._number_of_levels;
  if (levels < 1 || levels > static_cast<std::uint64_t>(INT_MAX)) {
    throw RunFailure(
        __LINE__, format_string("No orbitals were read for the %s from %s\n", role, file.c_str()));
  }
  return static_cast<int>(levels);
}

clib::Matrix take_square(clib::Matrix& source, int n, const char* what, const char* role,
                         const std::string& file) {
  if (source.get_rows() != n || source.get_cols() != n || source.get_shel() != 1) {
    throw RunFailure(__LINE__, format_string("The %s matrix read for the %s from %s is %d x %d, "
                                             "expected %d x %d\n",
                                             what, role, file.c_str(), source.get_rows(),
                                             source.get_cols(), n, n));
  }
  return clib::Matrix(std::move(source));
}

std::vector<double> take_energies(const clib::Matrix& source, int n, const char* role,
                                  const std::string& file) {
  const int held = source.get_rows() == 1 && source.get_shel() == 1 ? source.get_cols() : 0;
  if (held < n) {
    throw RunFailure(__LINE__, format_string("The orbital energies read for the %s from %s hold "
                                             "%d values, expected %d\n",
                                             role, file.c_str(), held, n));
  }
  const double* first = source.get_elem_ptr();
  return std::vector<double>(first, first + n);
}

// Which file of a calculation gives each item, per engine: the one table of
// engine knowledge (the README's "Files each engine reads" says the same).
enum class From { kOutput, kOrbitals };
struct EngineFiles;
using ReadCalculation = void (*)(const EngineFiles& row, QMData& data, const std::string& file,
                                 const std::string& orbital_file, Part part, const char* role, bool verbose);
struct EngineFiles {
  int engine;
  ReadCalculation read;  // with the engine's reader
  bool reads_output;     // the given file is read at all
  From size_and_homo, overlap, energies;  // the coefficients come from the orbital file
};

// Takes from `reader`, which read the file `from` names, the items the row
// routes to it.
void take_items(qm::QMBase& reader, From from, const EngineFiles& row, Part part, QMData& data, const char* role,
                const std::string& file) {
  if (row.size_and_homo == from) {
    data.n = orbital_count(reader, role, file);
    data.size_file = file;
    if (part == Part::kMonomer) data.homo = reader.getHOMO();
  }
  if (part == Part::kDimer) {
    if (row.overlap == from) {
      data.overlap.emplace(take_square(reader.getAOOverlap(), data.n, "AO overlap", role, file));
      data.overlap_file = file;
    }
    if (row.energies == from) data.energies = take_energies(reader.getMOEnergies(), data.n, role, file);
  }
  if (from == From::kOrbitals) {
    data.coefficients.emplace(take_square(reader.getMOCoefficients(), data.n, "MO coefficient", role, file));
    data.coefficients_file = file;
  }
}

template <typename Reader>
void read_calculation(const EngineFiles& row, QMData& data, const std::string& file, const std::string& orbital_file,
                      Part part, const char* role, bool verbose) {
  if (row.reads_output) {
    Reader reader(verbose);
    if constexpr (std::is_same_v<Reader, qm::Gaussian>) {
      // The coefficients come from the checkpoint, and a monomer's log gives
      // only n and the HOMO: the log's values of those blocks are not needed.
      reader._log_values.mo_coefficients = false;
      reader._log_values.overlap = part == Part::kDimer && row.overlap == From::kOutput;
    }
    parse_or_fail([&] { return reader.ParseLogFile(file); }, role, "output", file);
    take_items(reader, From::kOutput, row, part, data, role, file);
  }
  Reader reader(verbose);
  parse_or_fail([&] { return reader.ParseChkFile(orbital_file); }, role, "orbital", orbital_file);
  take_items(reader, From::kOrbitals, row, part, data, role, orbital_file);
}

constexpr EngineFiles kEngineFiles[] = {
    {kGaussian, &read_calculation<qm::Gaussian>, true, From::kOutput, From::kOutput, From::kOrbitals},
    {kOrca, &read_calculation<qm::Orca>, true, From::kOutput, From::kOutput, From::kOutput},
    {kQChem, &read_calculation<qm::QChem>, false, From::kOrbitals, From::kOrbitals, From::kOrbitals},
};

}  // namespace

QMData load_qm_data(const std::string& file, const std::string& orbital_file, int engine, Part part,
                    const char* role, bool verbose) {
  for (const EngineFiles& row : kEngineFiles) {
    if (row.engine != engine) continue;
    QMData data;
    row.read(row, data, file, orbital_file, part, role, verbose);
    return data;
  }
  // The options name one of the engines above; this guards a new one left out of the table.
  throw RunFailure(__LINE__, "Unknown compute engine\n");
}

}  // namespace vv
