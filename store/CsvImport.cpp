#include "CsvImport.h"

#include "DateText.h"
#include "PriceCsv.h"
#include "PriceFile.h"
#include "TextFile.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The most that is read of a CSV file: more than a century of daily rows.
constexpr qint64 kMaxCsvBytes = qint64(64) << 20;

qint32 yyyymmdd(const QDate& d) { return d.year() * 10000 + d.month() * 100 + d.day(); }

} // namespace

CsvRead readCsvBars(const QByteArray& bytes)
{
    CsvRead read;
    const QString text = csvText(bytes);
    const QVector<CsvLine> lines = csvLines(text);
    if (lines.isEmpty()) {
        read.error = QStringLiteral("the file holds no rows");
        return read;
    }
    const PriceCsvColumns columns = readPriceCsvHeader(lines.first().text);
    if (!columns.isValid()) {
        read.error = QStringLiteral("the first line does not name the columns Date, Open, High, Low and Close");
        return read;
    }
    const QChar sep = columns.separator;
    const int needed = columns.fieldsNeeded();

    QVector<DailyBar> bars;
    bars.reserve(lines.size());
    QVector<QStringView> f;
    for (qsizetype i = columns.hasHeader ? 1 : 0; i < lines.size(); ++i) {
        splitCsvFields(lines[i].text, sep, f);
        DailyBar bar;
        QDate date;
        double open = 0, high = 0, low = 0, close = 0, volume = 0;
        const bool good = f.size() >= needed && readDate(f[columns.date], date)
            && isValidBarDate(yyyymmdd(date)) && readCsvNumber(f[columns.open], sep, open)
            && readCsvNumber(f[columns.high], sep, high) && readCsvNumber(f[columns.low], sep, low)
            && readCsvNumber(f[columns.close], sep, close)
            && (columns.volume < 0 || f[columns.volume].isEmpty() || readCsvNumber(f[columns.volume], sep, volume))
            && high >= low && close > 0 && volume >= 0;
        if (!good) {
            ++read.badRows;
            if (read.badLines.size() < kBadLinesReported)
                read.badLines.append(lines[i].number);
            continue;
        }
        bar.Date = yyyymmdd(date);
        bar.Open = float(open);
        bar.High = float(high);
        bar.Low = float(low);
        bar.Close = float(close);
        bar.Volume = float(volume);
        bar.Status = BarStatus::Final;
        bars.append(bar);
    }
    // Oldest first; of two rows of one date the one read last stays.
    std::stable_sort(bars.begin(), bars.end(), [](const DailyBar& a, const DailyBar& b) { return a.Date < b.Date; });
    for (qsizetype i = 0; i < bars.size(); ++i) {
        if (i + 1 < bars.size() && bars[i + 1].Date == bars[i].Date)
            continue;
        read.bars.append(bars[i]);
    }
    return read;
}

QString symbolFromCsvPath(const QString& path)
{
    return QFileInfo(path).completeBaseName().trimmed().toUpper();
}

namespace {

// Leaves out the oldest bars until the file, with its present slots, spans at most
// kMaxImportSlots weekdays; returns how many were left out.
int keepWithinSlots(const QString& symbol, QVector<DailyBar>& bars)
{
    if (bars.isEmpty())
        return 0;
    qint32 last = bars.last().Date;
    const QString path = PriceFileName(symbol);
    if (!path.isEmpty()) {
        QVector<DailyBar> existing;
        if (LoadBars(symbol, existing).ok()) {
            const auto newest = std::find_if(existing.begin(), existing.end(), [](const DailyBar& b) { return b.Date != 0; });
            const auto oldest = std::find_if(existing.rbegin(), existing.rend(), [](const DailyBar& b) { return b.Date != 0; });
            if (newest != existing.end()) {
                last = std::max(last, newest->Date);
                // The existing anchor stays; a file already too long is left to its owner.
                if (SlotOffset(oldest->Date, last) >= kMaxImportSlots)
                    last = oldest->Date;
            }
        }
    }
    int dropped = 0;
    while (dropped < bars.size() && SlotOffset(bars[dropped].Date, last) >= kMaxImportSlots)
        ++dropped;
    bars.remove(0, dropped);
    return dropped;
}

QString skippedText(const CsvRead& read)
{
    if (read.badRows == 0)
        return QString();
    QStringList lines;
    for (int line : read.badLines)
        lines.append(QString::number(line));
    QString text = QStringLiteral("%1 %2 skipped (line%3 %4%5)")
                       .arg(read.badRows)
                       .arg(read.badRows == 1 ? QStringLiteral("row") : QStringLiteral("rows"))
                       .arg(read.badRows == 1 ? QString() : QStringLiteral("s"))
                       .arg(lines.join(QStringLiteral(", ")))
                       .arg(read.badRows > read.badLines.size() ? QStringLiteral(", ...") : QString());
    return text;
}

} // namespace

StoreResult ImportCsv(const QString& path, const QString& symbolText, CsvImportReport& report)
{
    report = {};
    const QString symbol = symbolText.trimmed().toUpper();
    const QString refused = checkSymbol(symbol);
    if (!refused.isEmpty())
        return StoreResult::failed(StoreCode::Refused, refusedSymbolMessage(symbol));
    QByteArray bytes;
    QString error;
    if (!TextFile::readWhole(path, bytes, &error, kMaxCsvBytes))
        return StoreResult::failed(StoreCode::IoError, error + QStringLiteral("; nothing was imported."), path);
    CsvRead read = readCsvBars(bytes);
    const QString skipped = skippedText(read);
    if (!read.error.isEmpty() || read.bars.isEmpty()) {
        QString text = QStringLiteral("%1: %2; nothing was imported.")
                           .arg(path, read.error.isEmpty() ? QStringLiteral("no valid row") : read.error);
        if (!skipped.isEmpty())
            text += u' ' + skipped + u'.';
        return StoreResult::failed(StoreCode::Refused, text, path);
    }
    read.droppedOld = keepWithinSlots(symbol, read.bars);
    if (read.bars.isEmpty())
        return StoreResult::failed(StoreCode::Refused,
                                   QStringLiteral("%1: every row is older than the %2 weekdays a price file holds; "
                                                  "nothing was imported.")
                                       .arg(path)
                                       .arg(kMaxImportSlots),
                                   path);
    if (const StoreResult stored = StoreHistory(symbol, read.bars); !stored)
        return StoreResult::failed(stored.code(),
                                   QStringLiteral("%1: the bars could not all be merged into %2. %3")
                                       .arg(path, symbol, stored.message()),
                                   stored.file(), stored.reason(), stored.kept());
    report.merged = int(read.bars.size());
    const auto [oldest, newest] = std::minmax_element(read.bars.begin(), read.bars.end(),
                                                      [](const DailyBar& a, const DailyBar& b) { return a.Date < b.Date; });
    report.firstDate = oldest->Date;
    report.lastDate = newest->Date;
    report.text = QStringLiteral("%1 bars merged into %2").arg(report.merged).arg(symbol);
    QStringList notes;
    if (!skipped.isEmpty())
        notes.append(skipped);
    if (read.droppedOld > 0)
        notes.append(QStringLiteral("%1 oldest rows left out (a price file spans at most %2 weekdays)")
                         .arg(read.droppedOld)
                         .arg(kMaxImportSlots));
    if (!notes.isEmpty())
        report.text += QStringLiteral("; ") + notes.join(QStringLiteral("; "));
    return {};
}
