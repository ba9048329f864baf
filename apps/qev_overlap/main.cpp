#include "qev_application.h"

int main(int argc, char** argv) {
  QEVApplication app;
  return app.Exec(argc, argv);
}
