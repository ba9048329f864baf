#include "program.h"

int main(int argc, char** argv) { return vv::run_virerudezudevava(argc, argv); }
