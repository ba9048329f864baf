#include "clib/program_start.h"
#include "clib/signal_stack.h"
#include "qev_application.h"

int main(int argc, char** argv) {
  clib::start_program();
  clib::give_the_team_signal_stacks();
  QEVApplication app;
  return app.Exec(argc, argv);
}
