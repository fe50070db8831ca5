/*
 * Stores a symbol's trendlines as a text file in its price folder, one line per trendline, and
 * reads them back into a TrendLineTable. loadTrendLines clears the table and reads the file
 * through TextFile. It parses each non-blank line with parseTrendLine and adds it to the table,
 * counting every line that fails either step. saveTrendLines turns each in-use slot into text with
 * trendLineText, or removes the file when the table is empty. Both find the file through
 * trendLineFileName, and an empty name stops them.
 */
#include "TrendLineFile.h"

#include "DateAxis.h"
#include "PriceFile.h"
#include "TextFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

bool isCalendarDate(qint32 yyyymmdd)
{
    // The number splits as year, month, day: 20081014 gives 2008, 10, 14. QDate rejects 20080230.
    // Zero and negative numbers are refused before QDate sees them.
    return yyyymmdd > 0 && QDate(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100).isValid();
}

} // namespace

QString trendLineFileName(const QString& symbol)
{
    // "orcl " and "ORCL" name the same file.
    const QString name = symbol.trimmed().toUpper();
    const QString folder = PriceFolder(name);
    if (folder.isEmpty() || name.isEmpty())
        return QString();
    return folder + name + QStringLiteral(".lines");
}

QString trendLineText(const TrendLine& line)
{
    // Nine significant digits bring a single back exactly.
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(qint32(line.kind))
        .arg(line.startDate)
        .arg(QString::number(line.startPrice, 'g', 9))
        .arg(line.stopDate)
        .arg(QString::number(line.stopPrice, 'g', 9))
        .arg(line.labelValue);
}

bool parseTrendLine(const QString& text, TrendLine& line)
{
    // simplified() trims and collapses runs of spaces or tabs, so "1  20080101\t5 ..." still
    // splits into six fields.
    const QStringList f = text.simplified().split(u' ');
    if (f.size() != 6)
        return false;
    bool ok[6] = {};
    const int kind = f[0].toInt(&ok[0]);
    TrendLine out;
    out.startDate = f[1].toInt(&ok[1]);
    out.startPrice = f[2].toFloat(&ok[2]);
    out.stopDate = f[3].toInt(&ok[3]);
    out.stopPrice = f[4].toFloat(&ok[4]);
    out.labelValue = f[5].toInt(&ok[5]);
    for (bool b : ok) {
        if (!b)
            return false;
    }
    // Kind 0 (Free) is refused, since a stored Free line would read as an empty slot. The
    // finiteness check keeps any non-finite price out.
    if (kind < 1 || kind > 3 || !std::isfinite(out.startPrice) || !std::isfinite(out.stopPrice)
        || !isCalendarDate(out.startDate) || !isCalendarDate(out.stopDate))
        return false;
    out.kind = TrendLineKind(kind);
    // `line` is written only on success; a rejected line leaves the caller's value as it was.
    line = out;
    return true;
}

TrendLineLoad loadTrendLines(const QString& symbol, TrendLineTable& table)
{
    TrendLineLoad load;
    table.clear();
    const QString path = trendLineFileName(symbol);
    // No folder or no file is a normal load: ok stays true, skipped 0, and the table is empty.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return load;
    QStringList lines;
    if (!TextFile::readLines(path, lines, &load.error)) {
        load.ok = false;
        return load;
    }
    for (const QString& text : lines) {
        if (text.trimmed().isEmpty())
            continue;
        TrendLine line;
        // add fails once all 1000 slots are full, so lines beyond that count as skipped too.
        if (!parseTrendLine(text, line) || !table.add(line))
            ++load.skipped;
    }
    // ok stays true here; the error only reports the dropped lines.
    if (load.skipped > 0)
        load.error = QStringLiteral("%1: %2 line(s) are not trendlines").arg(QDir::toNativeSeparators(path)).arg(load.skipped);
    return load;
}

bool saveTrendLines(const QString& symbol, const TrendLineTable& table, QString* error)
{
    const QString path = trendLineFileName(symbol);
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1: no folder for the symbol's lines").arg(symbol);
        return false;
    }
    if (table.count() == 0) {
        // Removing the file makes the next load return an empty table. A file that is already
        // absent counts as success.
        if (!QFileInfo::exists(path) || QFile::remove(path))
            return true;
        if (error)
            *error = QStringLiteral("%1: could not be removed").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = QStringLiteral("%1: the folder could not be made").arg(QDir::toNativeSeparators(path));
        return false;
    }
    QStringList lines;
    // forEachLine walks slots 1 to kSlots in order, so the file follows slot order. The scratch
    // slot 0 is never saved.
    table.forEachLine([&lines](const TrendLine& line) { lines << trendLineText(line); });
    return TextFile::writeLines(path, lines, error);
}
