#include "clib/blas_start.h"
#include "clib/matrix_storage.h"
#include "program.h"

int main(int argc, char** argv) {
  // Both modes call LAPACK on several team threads at once.
  clib::start_blas_program(true);
  clib::set_up_heap_for_huge_pages();
  return vv::run_virerudezudevava(argc, argv);
}
