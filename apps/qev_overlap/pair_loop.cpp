#include "pair_loop.h"

#include <omp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fock/fock.h"
#include "jcalc.h"
#include "molecule/pdb_file.h"
#include "molecule/units.h"
#include "position_file.h"
#include "text_format.h"

namespace {

// Pairs per chunk: enough to keep every thread busy between two hand-overs,
// few enough that the chunks' text stays small.
constexpr std::size_t kChunkPairs = 1024;
// Pairs a thread takes at a time.
constexpr int kGrain = 32;

// What one pair wrote, as bounds into its thread's text of the chunk: the
// verbose input block, A's PDB records, B's PDB records, the verbose
// integrals.
enum Bound { kBegin, kRecordsA, kRecordsB, kAfter, kEnd, kBounds };

struct Pair {
  PositionText a, b;
  ChargeUnitType* type_a = nullptr;  // null: no type of that name
  ChargeUnitType* type_b = nullptr;
  int offset = 0;  // atoms in the PDB file before the pair
  int offset_b = 0;

  int thread = 0;
  std::array<std::size_t, kBounds> bounds{};
  bool wrote_a = false, wrote_b = false;  // records of A, of B handed to the PDB file
  double first = 0, last = 0;
  std::exception_ptr error;
};

struct Chunk {
  std::vector<Pair> pairs;
  bool live = false;  // read, and not yet written
  bool last = false;  // reading stopped in this chunk
  // Reading stopped because a file ended: which file still had a record.
  bool ended = false, got_a = false, got_b = false;
  PositionText end_a, end_b;
  std::vector<std::string> text;  // per thread
};

void append_triple(std::string& out, const char* format, const std::array<double, 3>& v) {
  append_printf(out, format, v[0], v[1], v[2]);
}

void append_input(std::string& out, const char* label, const PositionRecord& r) {
  out += "molecule ";
  out += label;
  out += ": " + r.name + "\n";
  append_triple(out, "    translated by: %16.8f %16.8f %16.8f\n", r.translation);
  append_triple(out, "    rotated by:    %16.8f %16.8f %16.8f\n", r.rows[0]);
  append_triple(out, "                   %16.8f %16.8f %16.8f\n", r.rows[1]);
  append_triple(out, "                   %16.8f %16.8f %16.8f\n", r.rows[2]);
}

void append_placed(std::string& out, const char* label, const ChargeUnit& unit) {
  out += "[OUTPUT FROM ";
  out += label;
  out += "]\nmolecule ";
  out += label;
  out += ": " + unit.getName() + "\n";
  const vec3 p = unit.GetPos(0), n = unit.GetNorm(0), q = unit.GetPlane(0);
  append_printf(out, "    position: [%16.8f %16.8f %16.8f]\n", p.getX(), p.getY(), p.getZ());
  append_printf(out, "    norm:     [%16.8f %16.8f %16.8f]\n", n.getX(), n.getY(), n.getZ());
  append_printf(out, "    plane:    [%16.8f %16.8f %16.8f]\n", q.getX(), q.getY(), q.getZ());
}

// Bead 0 at the translation (Angstrom in the file, bohr in the unit), with
// row 3 as the normal and row 2 as the in-plane vector.
void place(ChargeUnit& unit, const PositionRecord& r) {
  unit.SetPos(0, vec3(r.translation.data()) / kAngstromPerBohr);
  unit.SetNorm(0, vec3(r.rows[2].data()));
  unit.SetPlane(0, vec3(r.rows[1].data()));
}

// Where a refusal of one record, or of the pair of records k, points.
std::string record_at(const PositionFile& file, const PositionText& text) {
  return " (position file " + file.path() + ", record " + std::to_string(text.number) + ", line " +
         std::to_string(text.line) + ")";
}

std::string pair_at(const PositionFile& a, const PositionText& ta, const PositionFile& b, const PositionText& tb) {
  return " (position files " + a.path() + " and " + b.path() + ", record " + std::to_string(ta.number) + ", lines " +
         std::to_string(ta.line) + " and " + std::to_string(tb.line) + ")";
}

// Runs f; a refusal from it goes on with `where()` after its text.
template <class F, class W>
auto pointing(W&& where, F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (const std::exception& e) {
    throw std::runtime_error(e.what() + where());
  }
}

// Reads the records of both files in step, chunk by chunk, and fixes what
// only the order of the records decides: the types named and the PDB
// serial numbers.
class PairReader {
 public:
  PairReader(const JCalc& jcalc, PositionFile& a, PositionFile& b) : _jcalc(jcalc), _a(a), _b(b) {}

  void fill(Chunk& chunk) {
    chunk.pairs.clear();
    chunk.last = chunk.ended = false;
    chunk.live = true;
    while (chunk.pairs.size() < kChunkPairs) {
      Pair p;
      const bool got_a = _a.next_text(p.a);
      const bool got_b = _b.next_text(p.b);
      if (!got_a || !got_b) {
        chunk.last = chunk.ended = true;
        chunk.got_a = got_a;
        chunk.got_b = got_b;
        chunk.end_a = p.a;
        chunk.end_b = p.b;
        return;
      }
      p.type_a = type(p.a.name, _last_a);
      p.type_b = type(p.b.name, _last_b);
      p.offset = _offset;
      // A pair that is bound to fail ends the reading; its work finds the
      // failure that comes first.
      const bool fails = p.a.words < 13 || p.b.words < 13 || !p.type_a || !p.type_b;
      if (!fails) {
        p.offset_b = _offset + static_cast<int>(p.type_a->GetChargeUnit().getN());
        _offset = p.offset_b + static_cast<int>(p.type_b->GetChargeUnit().getN());
      }
      chunk.pairs.push_back(std::move(p));
      if (fails) {
        chunk.last = true;
        return;
      }
    }
  }

 private:
  struct Named {
    std::string_view name;
    ChargeUnitType* type = nullptr;
  };

  ChargeUnitType* type(std::string_view name, Named& last) const {
    if (last.type != nullptr && name == last.name) return last.type;
    ChargeUnitType* found = _jcalc.find_type(name);
    if (found != nullptr) last = {name, found};
    return found;
  }

  const JCalc& _jcalc;
  PositionFile& _a;
  PositionFile& _b;
  Named _last_a, _last_b;
  int _offset = 0;
};

// The working state of one thread: its working sets and one placed unit
// per type and role.
class PairWorker {
 public:
  PairWorker(const JCalc& jcalc, const PositionFile& a, const PositionFile& b, bool verbose)
      : _jcalc(jcalc), _a(a), _b(b), _verbose(verbose), _units(2 * jcalc.types().size()) {}

  void work(Pair& p, std::string& text) {
    p.bounds.fill(text.size());
    p.wrote_a = p.wrote_b = false;
    p.error = nullptr;
    int bound = kBegin + 1;
    auto mark = [&](int b) {
      p.bounds[static_cast<std::size_t>(b)] = text.size();
      bound = b + 1;
    };
    try {
      _a.parse(p.a, _ra);
      _b.parse(p.b, _rb);
      if (_verbose) {
        text += "[INPUT READIN]\n";
        append_input(text, "A", _ra);
        append_input(text, "B", _rb);
      }
      const auto at_a = [&] { return record_at(_a, p.a); };
      const auto at_b = [&] { return record_at(_b, p.b); };
      const auto at_pair = [&] { return pair_at(_a, p.a, _b, p.b); };
      if (!p.type_a) throw std::runtime_error("Cannot find segment type with name: " + _ra.name + at_a());
      if (!p.type_b) throw std::runtime_error("Cannot find segment type with name: " + _rb.name + at_b());
      ChargeUnit& ua = unit(p.type_a, 0);
      ChargeUnit& ub = unit(p.type_b, 1);
      place(ua, _ra);
      if (_verbose) append_placed(text, "A", ua);
      place(ub, _rb);
      if (_verbose) append_placed(text, "B", ub);
      mark(kRecordsA);

      // A pair without a working set (a type without transfer orbitals or
      // Fock parameters) still places and writes both molecules before its
      // failure.
      JCalc::JCalcData* set = nullptr;
      std::exception_ptr refused;
      try {
        set = &pointing(at_pair, [&]() -> JCalc::JCalcData& { return _jcalc.working_set(p.type_a, p.type_b, _workspace); });
      } catch (...) {
        refused = std::current_exception();
      }
      const bool a_first = p.type_a->getId() <= p.type_b->getId();
      std::unique_ptr<mol_and_orb> spare_a, spare_b;
      mol_and_orb* ma = nullptr;
      mol_and_orb* mb = nullptr;
      if (set != nullptr) {
        ma = a_first ? &set->_mol1 : &set->_mol2;
        mb = a_first ? &set->_mol2 : &set->_mol1;
        pointing(at_a, [&] { ua.place_into(*ma); });
      } else {
        spare_a = pointing(at_a, [&] { return ua.placed_atoms(); });
        ma = spare_a.get();
      }
      ma->append_pdb(text, "m1", p.offset);
      p.wrote_a = true;
      mark(kRecordsB);
      if (set != nullptr) {
        pointing(at_b, [&] { ub.place_into(*mb); });
      } else {
        spare_b = pointing(at_b, [&] { return ub.placed_atoms(); });
        mb = spare_b.get();
      }
      mb->append_pdb(text, "m2", p.offset_b);
      p.wrote_b = true;
      mark(kAfter);

      if (refused) std::rethrow_exception(refused);
      const std::vector<double> j = pointing(at_pair, [&] { return JCalc::integrals(*set); });
      // No result holds a number that is not one: the pair is refused before
      // any of it is written.
      for (const double v : j)
        if (!std::isfinite(v)) {
          p.wrote_a = p.wrote_b = false;
          throw std::runtime_error("the transfer integrals of the placed pair are not finite numbers" + at_pair());
        }
      p.first = j.front();
      p.last = j.back();
      if (_verbose) text += JCalc::verbose_integrals(*set, j);
      mark(kEnd);
    } catch (...) {
      p.error = std::current_exception();
      for (int b = bound; b < kBounds; ++b) p.bounds[static_cast<std::size_t>(b)] = text.size();
    }
  }

 private:
  ChargeUnit& unit(ChargeUnitType* type, int role) {
    std::unique_ptr<ChargeUnit>& u = _units[2 * type->getId() + static_cast<unsigned>(role)];
    if (!u) u = std::make_unique<ChargeUnit>(static_cast<unsigned>(role), type, static_cast<unsigned>(-1));
    return *u;
  }

  const JCalc& _jcalc;
  const PositionFile& _a;
  const PositionFile& _b;
  const bool _verbose;
  JCalc::Workspace _workspace;
  std::vector<std::unique_ptr<ChargeUnit>> _units;
  PositionRecord _ra, _rb;
};

// Writes the chunks' output in record order and stops at the first failure.
// The PDB records go out from the threads' texts where they lie, gathered
// into a few large writes.
class PairWriter {
 public:
  explicit PairWriter(pdb_file& pdb) : _pdb(pdb) {}

  void write(const Chunk& chunk) {
    if (stopped()) return;
    try {
      write_pairs(chunk);
      flush();
    } catch (...) {
      if (!_error) _error = std::current_exception();
      _parts.clear();
      return;
    }
    if (_error) return;
    if (chunk.ended) {
      _ended = true;
      _got_a = chunk.got_a;
      _got_b = chunk.got_b;
      _end_a = chunk.end_a;
      _end_b = chunk.end_b;
    }
  }

  bool stopped() const { return _error != nullptr || _ended; }

  std::exception_ptr _error;
  bool _ended = false, _got_a = false, _got_b = false;
  PositionText _end_a, _end_b;
  PairCouplings _couplings;

 private:
  // Bytes gathered before they go out: about as much as one write of the
  // PDB file's own buffer.
  static constexpr std::size_t kGathered = 1 << 20;

  void write_pairs(const Chunk& chunk) {
    for (const Pair& p : chunk.pairs) {
      const std::string& text = chunk.text[static_cast<std::size_t>(p.thread)];
      auto part = [&](int from) {
        const std::size_t begin = p.bounds[static_cast<std::size_t>(from)];
        return std::string_view(text.data() + begin, p.bounds[static_cast<std::size_t>(from) + 1] - begin);
      };
      print(part(kBegin));
      if (p.wrote_a) records(part(kRecordsA), p.offset);
      if (p.wrote_b) records(part(kRecordsB), p.offset_b);
      print(part(kAfter));
      if (p.error) {
        flush();  // the records before the failure are written
        _error = p.error;
        return;
      }
      _couplings.first.push_back(p.first);
      _couplings.last.push_back(p.last);
      if (_size >= kGathered) flush();
    }
  }

  static void print(std::string_view text) {
    if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stdout);
  }

  // Records of one molecule; the first of the file (offset 0) goes out at
  // once, as it creates the file.
  void records(std::string_view text, int offset) {
    if (offset == 0) {
      flush();
      _pdb.write_records(text, 0);
      return;
    }
    if (text.empty()) return;
    if (_parts.empty()) {
      _first_offset = offset;
    } else if (_parts.back().data() + _parts.back().size() == text.data()) {
      // Consecutive pairs of one thread lie side by side in its text.
      _parts.back() = std::string_view(_parts.back().data(), _parts.back().size() + text.size());
      _size += text.size();
      return;
    }
    _parts.push_back(text);
    _size += text.size();
  }

  // Only inside write(), whose handler forgets the parts when this throws.
  void flush() {
    if (_parts.empty()) return;
    _size = 0;
    _pdb.write_records(_parts.data(), _parts.size(), _first_offset);
    _parts.clear();
  }

  pdb_file& _pdb;
  std::vector<std::string_view> _parts;  // records gathered, in file order
  std::size_t _size = 0;
  int _first_offset = 0;
};

// Counts the records left in `longer` after `shorter` ended, and says which
// records are not used.
void warn_lengths(const PositionFile& shorter, PositionFile& longer) {
  PositionRecord rest;
  while (longer.next(rest)) {
  }
  std::fflush(stdout);
  std::fprintf(stderr,
               "WARNING: position file %s holds %zu records and %s %zu; the last %zu records of "
               "%s are not used\n",
               shorter.path().c_str(), shorter.records(), longer.path().c_str(), longer.records(),
               longer.records() - shorter.records(), longer.path().c_str());
}

// The pairs end with the first file that has no further record: the record
// the other file still had is read, a file without any record is an error,
// and the surplus of the longer file is counted for the warning.
void end_of_pairs(PositionFile& a, bool got_a, const PositionText& text_a, PositionFile& b, bool got_b,
                  const PositionText& text_b) {
  PositionRecord record;
  if (got_a) a.parse(text_a, record);
  if (got_b) b.parse(text_b, record);
  if (!got_a && a.records() == 0)
    throw std::runtime_error("position file " + a.path() + " holds no record");
  if (!got_b && b.records() == 0)
    throw std::runtime_error("position file " + b.path() + " holds no record");
  if (got_b) warn_lengths(a, b);
  if (got_a) warn_lengths(b, a);
}

}  // namespace

PairCouplings run_pairs(const JCalc& jcalc, PositionFile& file_a, PositionFile& file_b, pdb_file& pdb,
                        bool verbose, int threads) {
  Fock::build_tables_once();
  PairReader reader(jcalc, file_a, file_b);
  PairWriter writer(pdb);
  // Three chunks in turn: one being read, one computed, one written.
  std::array<Chunk, 3> ring;
  reader.fill(ring[0]);
  // No more threads than the work has parts: the grains of a chunk (those
  // of the first, which is all there is in a short run) and the reader and
  // the writer beside them.
  const int grains = static_cast<int>((ring[0].pairs.size() + kGrain - 1) / kGrain);
  threads = std::max(1, std::min(threads, grains + 2));
  std::vector<std::unique_ptr<PairWorker>> workers(static_cast<std::size_t>(threads));
  for (Chunk& c : ring) c.text.resize(static_cast<std::size_t>(threads));
  std::exception_ptr failure;
  std::atomic<bool> halted{false};

#pragma omp parallel num_threads(threads)
  {
    const int me = omp_get_thread_num();
    workers[static_cast<std::size_t>(me)] = std::make_unique<PairWorker>(jcalc, file_a, file_b, verbose);
    PairWorker& worker = *workers[static_cast<std::size_t>(me)];
#pragma omp barrier
    for (std::size_t i = 0;; ++i) {
      Chunk& current = ring[i % 3];
      // Writing the chunk before and reading the chunk after are the two
      // parts that cannot be shared out; they run on two threads of their
      // own (whichever come first) while the others start on the pairs.
#pragma omp single nowait
      {
        if (i > 0) {
          writer.write(ring[(i - 1) % 3]);
          if (writer.stopped()) halted.store(true, std::memory_order_relaxed);
        }
      }
#pragma omp single nowait
      {
        Chunk& next = ring[(i + 1) % 3];
        next.live = false;
        // A stop the writer meets shows here at most a chunk late: the
        // chunk read meanwhile is computed and never written.
        if (current.live && !current.last && !halted.load(std::memory_order_relaxed)) {
          try {
            reader.fill(next);
          } catch (...) {  // no memory for the chunk: the run stops after the chunks before
            next.live = false;
            current.last = true;
            failure = std::current_exception();
          }
        }
      }
      if (current.live) {
        std::string& text = current.text[static_cast<std::size_t>(me)];
        text.clear();
        const long n = static_cast<long>(current.pairs.size());
#pragma omp for schedule(dynamic, kGrain)
        for (long k = 0; k < n; ++k) {
          Pair& p = current.pairs[static_cast<std::size_t>(k)];
          p.thread = me;
          worker.work(p, text);
        }
      } else {
#pragma omp barrier
      }
      // Every thread sees the same `current.live`: it was set before the
      // last barrier and is changed only two chunks later.
      if (!current.live) break;
    }
  }

  std::fflush(stdout);
  if (writer._error) std::rethrow_exception(writer._error);
  if (failure) std::rethrow_exception(failure);
  end_of_pairs(file_a, writer._got_a, writer._end_a, file_b, writer._got_b, writer._end_b);
  return std::move(writer._couplings);
}
