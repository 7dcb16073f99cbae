#pragma once
// What the fuzz targets expect of what they fuzz, beyond not crashing.

#include <cstdio>
#include <cstdlib>

// Stops the run with the line of the broken expectation.
#define FUZZ_CHECK(ok)                                       \
  do {                                                       \
    if (!(ok)) {                                             \
      std::fprintf(stderr, "expectation failed: %s\n", #ok); \
      std::abort();                                          \
    }                                                        \
  } while (0)
