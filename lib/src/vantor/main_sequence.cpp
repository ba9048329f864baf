#include "vantor/main_sequence.h"

#include "vantor/banner.h"
#include "vantor/fileio.h"
#include "vantor/initialize.h"

namespace vantor {

void main_sequence() {
  fileio("OPEN PERMANENT FILES");
  copyr();
  getdate();
  initialize();
  fileio("OPEN MOS PERMANENT FILES");
  getdate();
  fileio("CLOSE ALL FILES");
}

}  // namespace vantor
