#pragma once

#include <QByteArray>
#include <QString>

// Replacing a file so that a crash or a power cut at any moment leaves either the old
// content or the new one under its name, never a name with missing data: the new
// content goes to a temporary file beside it, which is flushed to the disk (fsync),
// given the old file's permissions, renamed over the old name, and then the folder is
// flushed so that the rename itself is on the disk.
//
// Failures come back as a cause in FileError's words; the old file is then untouched
// and the temporary file is gone.
namespace FileReplace {

// The temporary name beside `path` that its replacement is written to.
QString temporaryPath(const QString& path);

// Makes the written temporary file `tmpPath` the file `path` (flush, permissions,
// rename, folder flush). False only while `path` still holds its old content:
// `tmpPath` is then removed. Once the rename is done the result is true; should the
// folder flush fail after it, the new content is in place all the same.
bool commit(const QString& tmpPath, const QString& path, QString* cause = nullptr);

// Writes `bytes` as the new content of `path` by the steps above; the folder must exist.
bool write(const QString& path, const QByteArray& bytes, QString* cause = nullptr);

// Flushes the folder holding `path`, so that a name created or renamed in it is on the
// disk. Used after every rename and by the callers that create files in place.
bool syncFolderOf(const QString& path, QString* cause = nullptr);

} // namespace FileReplace
