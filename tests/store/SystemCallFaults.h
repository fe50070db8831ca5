#pragma once

#include <QString>

// Fault injection at the system-call boundary of the test program: while a scope is
// alive, the writes (pwrite) to one file fail as the scope says, and mappings (mmap)
// of it fail as if the address space were exhausted, so that every byte the program
// changes in the file goes through a write that can fail. Other files are untouched.
class FileFaults {
public:
    enum class Mode {
        Once,        // the write numbered `failAt` (from 0) fails, the others succeed
        FromThenOn,  // every write from the one numbered `failAt` on fails
    };
    // `path` must exist; a file replaced under the same name is no longer the target.
    FileFaults(const QString& path, int failAt, Mode mode, int error);
    ~FileFaults();
    FileFaults(const FileFaults&) = delete;
    FileFaults& operator=(const FileFaults&) = delete;

    bool isArmed() const;
    // Writes to the file asked for so far, failed ones included.
    int writes() const;
    int failedWrites() const;
};
