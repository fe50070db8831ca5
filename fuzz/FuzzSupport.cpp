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

// The address checker keeps freed blocks aside (its quarantine) to catch late uses; by
// default up to 256 MB, spread over many block sizes as inputs change, which made a
// long run's memory climb by hundreds of megabytes without any leak. A parser frees
// what it reads within one input, so a small quarantine catches the same faults. The
// ASAN_OPTIONS variable still overrides these.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16";
}
