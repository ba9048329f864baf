/*
 * Holds one version string for the whole program and hands it out by reference.
 */
#include "framework/version.h"

const std::string& ToolsVersionStr() {
  static const std::string version = "0.1";
  return version;
}
