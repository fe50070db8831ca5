#pragma once

#include <QString>

// One writer per data root. The program and every command that writes take an
// advisory lock (flock) on the lock file "tarnbeck.lock" beside Index4.dat and hold it
// while they run; a second writer is refused with the name of the process that holds
// the root. The system drops the lock when its holder ends, however it ends, so a
// crash never leaves a root locked. The file holds one line, "<pid> <program>", of the
// process holding the lock (see docs/FORMATS.md); it stays behind when the holder ends.
class DataRootLock {
public:
    // The lock file's name inside the data folder.
    static constexpr char kFileName[] = "tarnbeck.lock";

    DataRootLock() = default;
    ~DataRootLock();
    DataRootLock(const DataRootLock&) = delete;
    DataRootLock& operator=(const DataRootLock&) = delete;

    // Takes the lock of `dataFolder` (the folder of Index4.dat, which must exist) for
    // the program `program`, trying again for up to `waitMs` milliseconds while another
    // process holds it. A lock already held on another folder is released first. False
    // with message() when the lock could not be taken.
    bool acquire(const QString& dataFolder, const QString& program, int waitMs = 0);
    void release();
    bool isHeld() const { return m_fd >= 0; }

    // Why acquire() failed, one line:
    //   "the data folder /home/ann/.local/share/tarnbeck/Database is in use by tarnbeck
    //    (process 4242); one program at a time may change it"
    QString message() const { return m_message; }
    // The process holding the lock when acquire() failed, 0 when not known.
    qint64 holderPid() const { return m_holderPid; }

private:
    int m_fd = -1;
    QString m_folder;
    QString m_message;
    qint64 m_holderPid = 0;
};
