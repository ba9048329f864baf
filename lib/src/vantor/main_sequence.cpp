#include "vantor/main_sequence.h"

#include "vantor/banner.h"
#include "vantor/fileio.h"
#include "vantor/initialize.h"
#include "vantor/keywords.h"
#include "vantor/readinp.h"

namespace vantor {

void main_sequence() {
  fileio("OPEN PERMANENT FILES");
  copyr();
  getdate();
  initialize();
  readinp();
  wrthead();
  fileio("OPEN MOS PERMANENT FILES");
  getdate();
  fileio("CLOSE ALL FILES");
}

}  // namespace vantor
