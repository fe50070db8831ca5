/*
 * Reads and writes symbol list files. splitListFields cuts each line into fields, parseListEntry
 * splits each field into label and symbol, and readEntries gathers the entries under the byte and
 * entry caps. readListEntries only reports failures, while readListFile also writes the
 * placeholder line into a file that yields no entry and returns it as the only entry.
 * ListEntry::line gives the text that is written back, and every failure comes back as IoError
 * naming the path.
 */
#include "ListFile.h"

#include "FileError.h"
#include "Format.h"
#include "TextFile.h"

#include <QFileInfo>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

// Quotes are removed before the comma check, so the text can be wrapped in a single pair that
// splitListFields reads back as one field: label "Acme, Inc:" with symbol "X" becomes "Acme,
// Inc:X" in quotes.
QString ListEntry::line() const
{
    QString text = label + symbol;
    text.remove(u'"');
    if (text.contains(u','))
        return u'"' + text + u'"';
    return text;
}

bool isPlaceholder(const QString& text)
{
    return text.trimmed().compare(QLatin1String(kPlaceholder), Qt::CaseInsensitive) == 0;
}

// Trace of `  IBM , "A,B" x, ,MSFT`: the blanks are skipped and "IBM " is cut at the comma and
// loses its trailing blank. "A,B" is taken whole and " x" is dropped. The blank-only field is
// empty and left out. The result is IBM, A,B, MSFT.
QStringList splitListFields(const QString& line)
{
    QStringList fields;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && isBlank(line[i]))
            ++i;
        if (i >= n)
            break;
        QString field;
        if (line[i] == u'"') {
            const qsizetype close = line.indexOf(u'"', i + 1);
            // A quote that is never closed takes the rest of the line. A quoted field is not
            // trimmed.
            const qsizetype end = close < 0 ? n : close;
            field = line.mid(i + 1, end - i - 1);
            i = close < 0 ? n : close + 1;
            // Whatever stands between the closing quote and the next comma is dropped.
            const qsizetype comma = line.indexOf(u',', i);
            i = comma < 0 ? n : comma + 1;
        } else {
            const qsizetype comma = line.indexOf(u',', i);
            const qsizetype end = comma < 0 ? n : comma;
            field = line.mid(i, end - i);
            // Only trailing blanks are chopped here, because leading blanks were already skipped
            // above.
            while (!field.isEmpty() && isBlank(field.back()))
                field.chop(1);
            i = comma < 0 ? n : comma + 1;
        }
        // Adjacent commas or an empty pair of quotes give an empty field, which is not kept.
        if (!field.isEmpty())
            fields << field;
    }
    return fields;
}

// "Apple Inc: AAPL" gives label "Apple Inc:" (untrimmed, colon kept) and symbol "AAPL". Without a
// colon the label stays empty.
ListEntry parseListEntry(const QString& field)
{
    ListEntry e;
    const qsizetype colon = field.indexOf(u':');
    if (colon < 0) {
        e.symbol = field.trimmed();
    } else {
        e.label = field.left(colon + 1);
        e.symbol = field.mid(colon + 1).trimmed();
    }
    return e;
}

namespace {

bool readEntries(const QString& path, QVector<ListEntry>& entries, QString* error)
{
    // Cleared first, so that every failure path leaves `entries` empty.
    entries.clear();
    QStringList lines;
    if (!TextFile::readLines(path, lines, error, kMaxListBytes)) {
        if (error)
            *error += QStringLiteral("; the list was not loaded and nothing was changed.");
        return false;
    }
    for (const QString& line : lines) {
        for (const QString& field : splitListFields(line)) {
            // The cap is checked before appending, so a list of exactly kMaxListEntries loads. The
            // next field clears everything and replaces the read error text.
            if (entries.size() == kMaxListEntries) {
                entries.clear();
                if (error)
                    *error = FileError::text(path, QStringLiteral("the list holds more than %1 symbols, more than a "
                                                                  "symbol list may hold; it was not loaded and "
                                                                  "nothing was changed.")
                                                       .arg(formatNumber(kMaxListEntries, QStringLiteral("#,##0"))));
                return false;
            }
            entries.append(parseListEntry(field));
        }
    }
    return true;
}

} // namespace

StoreResult readListEntries(const QString& path, QVector<ListEntry>& entries)
{
    QString error;
    if (!readEntries(path, entries, &error))
        return StoreResult::failed(StoreCode::IoError, error, path);
    return {};
}

StoreResult readListFile(const QString& path, QVector<ListEntry>& entries, bool* repaired)
{
    entries.clear();
    if (repaired)
        *repaired = false;
    QString error;
    // A missing file is not read and goes straight to repair. A read failure returns before
    // anything is written.
    if (QFileInfo::exists(path) && !readEntries(path, entries, &error))
        return StoreResult::failed(StoreCode::IoError, error, path);
    if (!entries.isEmpty())
        return {};
    if (!TextFile::writeLines(path, {QString::fromLatin1(kRepairLine)}, &error))
        return StoreResult::failed(StoreCode::IoError, error, path);
    // The entry is parsed from the same line that was written, so it matches what a later read
    // gives: an empty label and the symbol "empty".
    entries.append(parseListEntry(QString::fromLatin1(kRepairLine)));
    if (repaired)
        *repaired = true;
    return {};
}

StoreResult writeListFile(const QString& path, const QStringList& lines)
{
    QString error;
    if (!TextFile::writeLines(path, lines, &error))
        return StoreResult::failed(StoreCode::IoError, error, path);
    return {};
}
