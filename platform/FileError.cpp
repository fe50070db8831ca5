/*
 * Turns a failed file operation into short words a user understands. A table pairs errno codes
 * with the English text the C library and Qt report and with plainer words. cause(int) looks a
 * code up in that table. cause(file, errno) first matches Qt's error string against the table,
 * then falls back to the errno value, then to Qt's own text, then to a phrase for the QFileDevice
 * error kind. text joins a path in native form with a cause, and ignoreFileSizeLimitSignal sets
 * SIGXFSZ to be ignored.
 */
#include "FileError.h"

#include <QDir>
#include <QFileDevice>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

struct Words {
    int code;
    const char* english;  // the text Qt and the C library give in English
    const char* words;
};

// Each code appears once and lookups take the first match. Different codes may share words: EACCES
// and EPERM both give "permission denied", and EBUSY and ETXTBSY both give "the file is in use".
const Words kWords[] = {
    {ENOSPC, "No space left on device", "no space left on the disk"},
    {EDQUOT, "Disk quota exceeded", "the disk quota is used up"},
    {EFBIG, "File too large", "the file is larger than the system allows"},
    {EACCES, "Permission denied", "permission denied"},
    {EPERM, "Operation not permitted", "permission denied"},
    {EROFS, "Read-only file system", "the disk is read-only"},
    {ENOENT, "No such file or directory", "the file is missing"},
    {ENOTDIR, "Not a directory", "a folder on the way to the file is not a folder"},
    {EISDIR, "Is a directory", "it is a folder, not a file"},
    {EIO, "Input/output error", "the disk reported a read or write failure"},
    {EMFILE, "Too many open files", "the program has too many files open"},
    {ENFILE, "Too many open files in system", "the system has too many files open"},
    {ENAMETOOLONG, "File name too long", "the file name is too long"},
    {EBUSY, "Device or resource busy", "the file is in use"},
    {ETXTBSY, "Text file busy", "the file is in use"},
    {ENXIO, "No such device or address", "the disk is not there"},
};

// Qt's "Unknown error" counts as no text, so the errno and error-kind fallbacks still get their
// turn.
bool isBlank(const QString& osText) { return osText.isEmpty() || osText == QLatin1String("Unknown error"); }

QString kindWords(int kind)
{
    switch (kind) {
    case QFileDevice::ReadError:
        return QStringLiteral("the file could not be read");
    case QFileDevice::WriteError:
        return QStringLiteral("the file could not be written");
    case QFileDevice::ResourceError:
        return QStringLiteral("the system ran out of room for the file");
    case QFileDevice::OpenError:
        return QStringLiteral("the file could not be opened");
    case QFileDevice::PermissionsError:
        return QStringLiteral("permission denied");
    case QFileDevice::RenameError:
        return QStringLiteral("the file could not be renamed");
    case QFileDevice::RemoveError:
        return QStringLiteral("the file could not be deleted");
    case QFileDevice::ResizeError:
        return QStringLiteral("the file could not be resized");
    case QFileDevice::CopyError:
        return QStringLiteral("the file could not be copied");
    case QFileDevice::PositionError:
        return QStringLiteral("the file could not be read or written at the place asked for");
    default:
        return QStringLiteral("the system gave no reason");
    }
}

} // namespace

namespace FileError {

QString cause(int errnoValue)
{
    if (errnoValue == 0)
        return QStringLiteral("the system gave no reason");
    for (const Words& w : kWords)
        if (w.code == errnoValue)
            return QString::fromLatin1(w.words);
    // A code outside the table gets the C library's own message, decoded from the local 8-bit
    // encoding.
    return QString::fromLocal8Bit(std::strerror(errnoValue));
}

QString cause(const QFileDevice& file, int errnoValue)
{
    const QString osText = file.errorString();
    if (!isBlank(osText)) {
        // Compares with both the fixed English text and the current locale's strerror text, so a
        // translated system message still maps to the table's words.
        for (const Words& w : kWords)
            if (osText == QLatin1String(w.english) || osText == QString::fromLocal8Bit(std::strerror(w.code)))
                return QString::fromLatin1(w.words);
    }
    // An errno value is preferred over a Qt text that matched no table entry.
    if (errnoValue != 0)
        return cause(errnoValue);
    if (!isBlank(osText))
        return osText;
    // Used only when neither errno nor Qt gave text. NoError and kinds not listed fall to the
    // default "the system gave no reason".
    return kindWords(file.error());
}

QString text(const QString& path, const QString& cause)
{
    return QDir::toNativeSeparators(path) + QStringLiteral(": ") + cause;
}

void ignoreFileSizeLimitSignal() { std::signal(SIGXFSZ, SIG_IGN); }

} // namespace FileError
