#pragma once

#include "StoreResult.h"

#include <QByteArray>
#include <QString>

#include <memory>

class RecordFile;

// Shared by the price file sources; not for other modules.
namespace pricefile {

// A fresh record file object from the installed opener.
std::unique_ptr<RecordFile> newRecordFile();
// The header record (kHeaderSize bytes) with the day `today` (a day serial; the clock's
// today when negative) in both date fields.
QByteArray headerRecord(double today = -1);
// Tells the downloader to drop queued requests for `symbol`.
void cancelRequestsFor(const QString& symbol);
// The symbol a price file path belongs to (its base name).
QString symbolOfPath(const QString& path);
// Deletes `path`; a file that is already gone counts as deleted. `cause` says why not.
bool removeFile(const QString& path, QString* cause = nullptr);
// Bars (non-empty slots) in the price file at `path`; -1 when it cannot be read.
int storedBarCount(const QString& path);
// The message for a failed read or write of the price file `path` (never its
// temporary copy), `cause` in FileError's words, saying what the file still holds:
//   "<path>: no space left on the disk; the price file keeps its 1,234 bars, the rest
//    of this update was not stored."
QString ioFailureMessage(const QString& path, const QString& cause);
// The same as an I/O error result, with the file, the cause and what the file keeps.
StoreResult ioFailure(const QString& path, const QString& cause);

} // namespace pricefile
