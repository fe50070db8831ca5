/*
 * Answers --version and --help from a fixed help text and a scan of the arguments, printing to the
 * stream it is given before the program makes anything else.
 */
#include "ProgramInfo.h"

#include "ProgramVersion.h"

#include <cstring>

const char* tarnbeckHelp()
{
    return "Usage: tarnbeck [install] [socks] [url]\n"
           "       tarnbeck --version | --help\n"
           "\n"
           "End-of-day stock charts, quotes and scanners.\n"
           "\n"
           "  install    as the whole command line: opens the install settings before the\n"
           "             main window (menu entry, desktop shortcut, sector symbol lists)\n"
           "  socks      anywhere on the line: logs the downloader's connects in wsock.txt\n"
           "  url        anywhere on the line: logs every requested address in urls.txt\n"
           "  --version  prints the version and ends\n"
           "  --help     prints this text and ends\n"
           "\n"
           "The data root is $TARNBECK_HOME, else ~/.local/share/tarnbeck; the log files go\n"
           "there. Its services.ini names the quote services; without it the program serves\n"
           "the bundled sample data itself. tarnbeck-tools runs the analysis tools on the\n"
           "command line.\n";
}

bool answerInfoRequest(int argc, const char* const argv[], std::FILE* out)
{
    // The scan starts at 1 to skip the program's name. The first recognised flag wins: "tarnbeck
    // --help --version" prints the help text.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fprintf(out, "tarnbeck %s\n", kProgramVersion);
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(tarnbeckHelp(), out);
            return true;
        }
    }
    // Any other line, including "install", "url" or no arguments at all, reaches here.
    return false;
}
