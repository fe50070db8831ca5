#pragma once

#include <QString>

class QFileDevice;

// What went wrong with a file, in words a user understands ("no space left on the
// disk", "permission denied"), for every message about a file that could not be read
// or written. A message names the file the user knows, never a temporary one:
//   "/home/ann/.local/share/tarnbeck/Database/^/^GSPC.std: no space left on the disk;
//    the price file keeps its 1,234 bars."
namespace FileError {

// The cause behind a failed system call's errno value. 0 gives "the system gave no
// reason"; a value without words of its own gives the system's text.
QString cause(int errnoValue);

// The cause of the last failure of `file`: read from the operating system's text that
// Qt keeps with the error; when Qt kept none, from `errnoValue` (the errno taken right
// after the failing call, 0 when unknown), else from the kind of error.
QString cause(const QFileDevice& file, int errnoValue = 0);

// "<path>: <cause>", the path as the system shows it.
QString text(const QString& path, const QString& cause);

// Makes a write beyond the process's file-size limit (ulimit -f) fail with EFBIG, which
// the writers see and undo like any other failed write ("the file is larger than the
// system allows"), instead of the system ending the program by SIGXFSZ and leaving a
// file cut short. Called once at start-up by every program that writes files.
void ignoreFileSizeLimitSignal();

} // namespace FileError
