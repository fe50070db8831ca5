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

// Address checker settings; the ASAN_OPTIONS variable still overrides them.
//  - The checker keeps freed blocks aside (its quarantine) to catch late uses. Its
//    default of 256 MB, spread over many block sizes as inputs change, made a long run's
//    memory climb by hundreds of megabytes. A parser's late use of a block follows its
//    release within the same input, so a few megabytes catch it.
//  - It records the call stack of every allocation and release in a table that is never
//    emptied. Qt is built without frame pointers, so stacks walked through Qt's frames
//    hold stray addresses, nearly every one is new, and the table grew by about 70 bytes
//    an input. Two frames stay exact; a reproduction run can ask for whole stacks with
//    malloc_context_size=30:fast_unwind_on_malloc=0.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=4:malloc_context_size=2";
}
