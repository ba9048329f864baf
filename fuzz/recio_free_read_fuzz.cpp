// recio's free-format read on arbitrary bytes, from a text and from a file
// on a unit: a value it cannot read is a status, never a crash; a real it
// accepts is finite.
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "recio/recio.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tavro_fuzz::quiet();
  return 0;
}

namespace {

void require_finite(const std::vector<double>& reals) {
  for (const double v : reals)
    if (!std::isfinite(v)) tavro_fuzz::finding("a real that is not finite");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  int i = 0;
  double x = 0.0;
  std::string word(8, ' ');
  std::vector<double> reals(3, 0.0);
  if (recio::try_read_free(text, {i, x, word, reals}) == recio::Iostat::Ok) require_finite({x});
  require_finite(reals);

  const std::string& path = tavro_fuzz::as_file(data, size, "in.txt");
  constexpr int kUnit = 17;
  if (recio::try_open(kUnit, path) != recio::Iostat::Ok) tavro_fuzz::finding("cannot open " + path);
  for (int record = 0; record < 64; ++record) {
    std::vector<int> ints(2, 0);
    if (recio::try_read_free(kUnit, {ints, x, reals}) != recio::Iostat::Ok) break;
    require_finite({x});
    require_finite(reals);
  }
  recio::try_close(kUnit);
  return 0;
}
