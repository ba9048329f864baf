// Whether this is an AddressSanitizer build (GCC says so by
// __SANITIZE_ADDRESS__, clang by __has_feature): then the sanitizer's own
// malloc, which marks the bytes around every block, serves all blocks.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define CLIB_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CLIB_ADDRESS_SANITIZER 1
#endif
#endif
