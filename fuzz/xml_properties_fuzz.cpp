// The XML property loader on arbitrary bytes: a document it cannot load is
// an exception, never a crash, a leak or undefined behaviour.
#include <exception>

#include "framework/property.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  tavro_fuzz::quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = tavro_fuzz::as_file(data, size, "in.xml");
  Property root;
  try {
    load_property_from_xml(root, path);
  } catch (const std::exception&) {
  }
  return 0;
}
