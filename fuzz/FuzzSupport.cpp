#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

void fuzzCheck(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

// The address checker keeps freed blocks aside (its quarantine) to catch late uses. Its
// default of 256 MB, spread over many block sizes as inputs change, made a long run's
// memory climb by hundreds of megabytes with no leak. A parser's late use of a block
// follows its release within the same input, so a few megabytes catch it. The
// ASAN_OPTIONS variable still overrides this.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=4";
}
