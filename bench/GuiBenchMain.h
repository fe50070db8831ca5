#pragma once

#include <functional>

// Runs `cleanup` after the last benchmark, while the application object still exists:
// for windows and files a benchmark program keeps from one benchmark to the next.
void atBenchmarksEnd(std::function<void()> cleanup);
