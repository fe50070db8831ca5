#pragma once

#include <cstdio>

// `--version` and `--help` of the desktop program, answered before any window, folder
// or service is made, so that they work without a display.

// The text `tarnbeck --help` prints: the command line the program understands.
const char* tarnbeckHelp();

// When an argument after the program's name is "--version", "--help" or "-h", prints
// "tarnbeck VERSION" or the help text to `out` and returns true: the program then ends
// with status 0. Any other command line returns false and prints nothing.
bool answerInfoRequest(int argc, const char* const argv[], std::FILE* out);
