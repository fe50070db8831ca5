#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Sequential text files as the program's formats use them: 8-bit text (Latin-1, a
// character outside it is written as "?"), lines ended by CR LF. Every function
// reports failure by its result and, when `error` is given, a text that names the
// file and says in plain words what went wrong (FileError); none throws.
namespace TextFile {

// The most that is read of a file the user may put in the data root (symbol lists,
// services.ini): a longer file is refused whole rather than read, so that a stray
// file cannot freeze the program or fill its memory.
inline constexpr qint64 kMaxReadBytes = qint64(1) << 20;  // 1 MB

// Reads the whole of `path` into `data` when it is a plain file of at most `maxBytes`
// bytes. A longer file is not read: false, with an error that gives its length and
// the limit. `data` is empty unless the result is true.
bool readWhole(const QString& path, QByteArray& data, QString* error = nullptr, qint64 maxBytes = kMaxReadBytes);

// Reads every line of `path` (at most `maxBytes` bytes, as readWhole). A line ends at
// CR LF, at a lone LF or at a lone CR; the last line needs no ending; an empty file
// has no lines. False when the file cannot be read (`lines` is then left empty).
bool readLines(const QString& path, QStringList& lines, QString* error = nullptr, qint64 maxBytes = kMaxReadBytes);

// Replaces `path` with `lines`, each ended by CR LF, through FileReplace: the old
// file stays as it was when the new one cannot be written completely, and after a
// crash the name holds the old lines or the new ones.
bool writeLines(const QString& path, const QStringList& lines, QString* error = nullptr);

// Appends `line` and CR LF to `path`, creating the file when missing.
bool appendLine(const QString& path, const QString& line, QString* error = nullptr);

// Splits text into lines by the rules of readLines.
QStringList splitLines(const QString& text);

} // namespace TextFile
