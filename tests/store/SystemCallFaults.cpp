/*
 * Replaces the process's pwrite and mmap with versions that find the real calls through
 * dlsym(RTLD_NEXT) and behave differently for one file only while a FileFaults scope is armed. The
 * file is identified by device and inode, which the constructor stores in the shared g_target and
 * then arms; the destructor disarms it. A pwrite to that file is counted and fails with the chosen
 * errno as the Mode decides. An mmap of it fails with ENOMEM. Every other descriptor passes
 * straight through.
 */
#include "SystemCallFaults.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Target {
    std::atomic<bool> armed{false};
    dev_t device = 0;
    ino_t inode = 0;
    int failAt = 0;
    FileFaults::Mode mode = FileFaults::Mode::Once;
    int error = EIO;
    std::atomic<int> writes{0};
    std::atomic<int> failed{0};
};

Target g_target;

bool isTarget(int fd)
{
    // Testing `armed` first keeps fstat out of every write made while no scope is alive.
    if (!g_target.armed.load())
        return false;
    struct stat st;
    // Matching by device and inode follows the open file through renames, but not to a new file
    // created under the old name.
    return ::fstat(fd, &st) == 0 && st.st_dev == g_target.device && st.st_ino == g_target.inode;
}

template <typename F>
F real(const char* name)
{
    static_assert(sizeof(F) == sizeof(void*));
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset)
{
    using Pwrite = ssize_t (*)(int, const void*, size_t, off_t);
    static const Pwrite next = real<Pwrite>("pwrite");
    if (isTarget(fd)) {
        const int n = g_target.writes.fetch_add(1);
        // Example: with failAt 2, Once fails only write number 2 (the third), while FromThenOn
        // fails writes 2, 3, 4 and so on; each attempt is counted either way.
        const bool fails = g_target.mode == FileFaults::Mode::Once ? n == g_target.failAt : n >= g_target.failAt;
        if (fails) {
            g_target.failed.fetch_add(1);
            errno = g_target.error;
            return -1;
        }
    }
    return next(fd, buffer, count, offset);
}

extern "C" void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset)
{
    using Mmap = void* (*)(void*, size_t, int, int, int, off_t);
    static const Mmap next = real<Mmap>("mmap");
    // Anonymous mappings pass fd -1 and skip the fstat.
    if (fd >= 0 && isTarget(fd)) {
        errno = ENOMEM;
        return MAP_FAILED;
    }
    return next(address, length, protection, flags, fd, offset);
}

FileFaults::FileFaults(const QString& path, int failAt, Mode mode, int error)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return;
    g_target.device = st.st_dev;
    g_target.inode = st.st_ino;
    g_target.failAt = failAt;
    g_target.mode = mode;
    g_target.error = error;
    g_target.writes = 0;
    g_target.failed = 0;
    g_target.armed = true;
}

FileFaults::~FileFaults() { g_target.armed = false; }

bool FileFaults::isArmed() const { return g_target.armed.load(); }

int FileFaults::writes() const { return g_target.writes.load(); }

int FileFaults::failedWrites() const { return g_target.failed.load(); }
