/*
 * Runs start-up before the application exists and returns its exit code.
 */
#include "clib/program_start.h"
#include "qev_application.h"

int main(int argc, char** argv) {
  clib::start_program();
  QEVApplication app;
  return app.Exec(argc, argv);
}
