#pragma once

// What every fuzz target shares.

// Stops the run with `what` on standard error when `holds` is false; libFuzzer then
// saves the input as a crash.
void fuzzCheck(bool holds, const char* what);
