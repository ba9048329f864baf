#include "clib/matrix_storage.h"
#include "program.h"

int main(int argc, char** argv) {
  clib::set_up_heap_for_huge_pages();
  return vv::run_virerudezudevava(argc, argv);
}
