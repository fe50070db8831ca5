/*
 * Reads and writes line-based 8-bit text files and reports each failure as a false result plus an
 * optional message built by FileError. readLines goes through readWhole and then splitLines.
 * writeLines builds the whole CR LF text and hands it to FileReplace, while appendLine writes one
 * encoded line straight onto the end of the file.
 */
#include "TextFile.h"

#include "FileError.h"
#include "FileReplace.h"
#include "Format.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace {

QByteArray encodeLine(const QString& line)
{
    return line.toLatin1() + QByteArrayLiteral("\r\n");
}

// Sets the message only when the caller asked for one, and always returns false so callers can
// return its result directly.
bool fail(QString* error, const QString& path, const QString& cause)
{
    if (error)
        *error = FileError::text(path, cause);
    return false;
}

QString bytesText(qint64 n) { return formatNumber(double(n), QStringLiteral("#,##0")); }

QString tooLarge(qint64 length, qint64 maxBytes)
{
    const QString limit = QStringLiteral("at most %1 bytes are read").arg(bytesText(maxBytes));
    // A negative length means the file's size is unknown because it grew past the limit while it
    // was being read, so only the limit is given.
    if (length < 0)
        return QStringLiteral("the file is too large to read (more than %1 bytes; %2)").arg(bytesText(maxBytes), limit);
    return QStringLiteral("the file is too large to read (%1 bytes; %2)").arg(bytesText(length), limit);
}

} // namespace

namespace TextFile {

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        // A CR directly followed by LF is one ending, so the LF is skipped. For "a\r\nb" the CR at
        // index 1 gives "a", index 2 is skipped, start becomes 3, and the tail gives "b".
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last ending becomes a final line, but an ending at the very end adds no empty
    // line: "a\n" gives one line, while "a\n\n" gives "a" and "".
    if (start < n)
        lines << text.mid(start);
    return lines;
}

bool readWhole(const QString& path, QByteArray& data, QString* error, qint64 maxBytes)
{
    data.clear();
    const QFileInfo info(path);
    // A path that does not exist gets past these checks, and open then fails with its own cause.
    if (info.exists() && !info.isFile())
        return fail(error, path, info.isDir() ? QStringLiteral("it is a folder, not a file")
                                              : QStringLiteral("it is not a plain file"));
    if (info.exists() && info.size() > maxBytes)
        return fail(error, path, tooLarge(info.size(), maxBytes));
    QFile file(path);
    // errno is cleared before each call so that FileError::cause sees only what this open or read
    // set.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, path, FileError::cause(file, errno));
    // The file may have grown since its length was looked at: read one byte past the limit.
    errno = 0;
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(error, path, FileError::cause(file, errno));
    // Reading maxBytes + 1 bytes tells a file exactly at the limit, which is accepted, from one
    // that grew beyond it, which is refused.
    if (bytes.size() > maxBytes)
        return fail(error, path, tooLarge(-1, maxBytes));
    data = std::move(bytes);
    return true;
}

bool readLines(const QString& path, QStringList& lines, QString* error, qint64 maxBytes)
{
    lines.clear();
    QByteArray data;
    if (!readWhole(path, data, error, maxBytes))
        return false;
    lines = splitLines(QString::fromLatin1(data));
    return true;
}

bool writeLines(const QString& path, const QStringList& lines, QString* error)
{
    QByteArray data;
    for (const QString& line : lines)
        data += encodeLine(line);
    QString cause;
    if (!FileReplace::write(path, data, &cause))
        return fail(error, path, cause + QStringLiteral("; the file keeps what it held before"));
    return true;
}

bool appendLine(const QString& path, const QString& line, QString* error)
{
    QFile file(path);
    errno = 0;
    // Append mode writes at the end, and a missing file is created.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return fail(error, path, FileError::cause(file, errno) + QStringLiteral("; the line was not added"));
    const QByteArray data = encodeLine(line);
    errno = 0;
    // A short write or a failed flush both mean the line may not be on disk, so both are reported
    // as not added.
    if (file.write(data) != data.size() || !file.flush())
        return fail(error, path, FileError::cause(file, errno) + QStringLiteral("; the line was not added"));
    return true;
}

} // namespace TextFile
