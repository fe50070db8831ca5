/*
 * Reads a CSV of daily prices and merges it into a symbol's price file. readCsvBars parses the
 * text with the PriceCsv helpers, checks each row, records skipped rows through Skips and keeps
 * one row per date. ImportCsv then loads the existing file under a PriceFileLock and lays the
 * stored bars and the CSV bars onto one slot range. It keeps the newest kMaxImportSlots slots,
 * encodes them and replaces the file as a whole. Every failure returns with report left empty.
 */
#include "CsvImport.h"

#include "Clock.h"
#include "DateText.h"
#include "Dates.h"
#include "FileError.h"
#include "FileReplace.h"
#include "Format.h"
#include "PriceCsv.h"
#include "PriceFile.h"
#include "PriceFileInternal.h"
#include "PriceFileLock.h"
#include "TextFile.h"

#include <QFileInfo>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// The most that is read of a CSV file: more than a century of daily rows.
constexpr qint64 kMaxCsvBytes = qint64(64) << 20;

// Packs a date as year*10000 + month*100 + day, so packed dates compare in calendar order.
qint32 yyyymmdd(const QDate& d) { return d.year() * 10000 + d.month() * 100 + d.day(); }

// Skipped rows as they are met: line and reason, the reasons kept once each.
class Skips {
public:
    // Each distinct reason is stored once, found by a linear search; a row keeps its line and the
    // index of its reason.
    void add(int line, const QString& reason)
    {
        qsizetype id = m_reasons.indexOf(reason);
        if (id < 0) {
            id = m_reasons.size();
            m_reasons.append(reason);
        }
        m_rows.append({line, int(id)});
    }
    // Fills the counts and the first rows, by line, into `read`.
    void finish(CsvRead& read)
    {
        // Rows skipped as duplicates are added after the main pass, so sorting by line restores
        // file order before the first rows are named.
        std::sort(m_rows.begin(), m_rows.end());
        read.badRows = int(m_rows.size());
        QVector<int> counts(m_reasons.size(), 0);
        for (const auto& [line, id] : m_rows) {
            ++counts[id];
            // Only the first kBadLinesReported rows by line are named; badRows and the reason
            // counts cover every row.
            if (read.skips.size() < kBadLinesReported)
                read.skips.append({line, m_reasons[id]});
        }
        for (qsizetype id = 0; id < m_reasons.size(); ++id)
            read.reasonCounts.append({m_reasons[id], counts[id]});
    }

private:
    QStringList m_reasons;
    QVector<std::pair<int, int>> m_rows;
};

// Why a price or volume field cannot go into the file; empty when `value` holds it.
QString numberFault(QStringView field, QChar sep, const char* column, double& value)
{
    const QString name = QString::fromLatin1(column);
    // The value is read in double precision so that values beyond float range can be caught before
    // they are stored as floats.
    switch (readCsvNumberChecked(field, sep, value)) {
    case CsvNumberRead::Ok:
        break;
    case CsvNumberRead::NotANumber:
        return name + QStringLiteral(" is not a number");
    case CsvNumberRead::NotFinite:
        return name + QStringLiteral(" is not a finite number");
    case CsvNumberRead::OutOfRange:
        return name + QStringLiteral(" is out of range");
    }
    // The file holds single precision.
    if (std::fabs(value) > double(FLT_MAX))
        return name + QStringLiteral(" is out of range");
    if (value < 0)
        return name + QStringLiteral(" is negative");
    return QString();
}

// Keeps the source line with the bar so that a duplicate date can be reported against its line.
struct RowBar {
    DailyBar bar;
    int line = 0;
};

} // namespace

// Tomorrow, moved forward past Saturday and Sunday (dayOfWeek 6 and 7): a Friday or a Saturday
// gives the next Monday.
qint32 latestCsvDate()
{
    QDate day = appClock().nowLocal().date().addDays(1);
    while (day.dayOfWeek() >= 6)
        day = day.addDays(1);
    return yyyymmdd(day);
}

// Line numbers come from csvLines, so a reported line matches the file even where lines were
// skipped. Without a header, the first line is read as data.
CsvRead readCsvBars(const QByteArray& bytes, qint32 latestDate)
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

    Skips skips;
    QVector<RowBar> rows;
    rows.reserve(lines.size());
    QVector<QStringView> f;
    for (qsizetype i = columns.hasHeader ? 1 : 0; i < lines.size(); ++i) {
        const int line = lines[i].number;
        splitCsvFields(lines[i].text, sep, f);
        if (f.size() < needed) {
            skips.add(line, QStringLiteral("too few fields"));
            continue;
        }
        QDate date;
        if (!readDate(f[columns.date], date) || !isValidBarDate(yyyymmdd(date))) {
            skips.add(line, QStringLiteral("not a date"));
            continue;
        }
        // The checks run in order and the first fault wins. A row with Open "x" on a weekend
        // reports "Open is not a number", not "weekend".
        double open = 0, high = 0, low = 0, close = 0, volume = 0;
        QString fault = numberFault(f[columns.open], sep, "Open", open);
        if (fault.isEmpty())
            fault = numberFault(f[columns.high], sep, "High", high);
        if (fault.isEmpty())
            fault = numberFault(f[columns.low], sep, "Low", low);
        if (fault.isEmpty())
            fault = numberFault(f[columns.close], sep, "Close", close);
        // Volume is optional: a missing column or an empty field leaves 0.
        if (fault.isEmpty() && columns.volume >= 0 && !f[columns.volume].isEmpty())
            fault = numberFault(f[columns.volume], sep, "Volume", volume);
        if (fault.isEmpty() && high < low)
            fault = QStringLiteral("High is below Low");
        // The test is on the float value, so a positive Close too small for a float counts as
        // zero.
        if (fault.isEmpty() && float(close) <= 0)
            fault = QStringLiteral("Close is zero");
        if (fault.isEmpty() && yyyymmdd(date) > latestDate)
            fault = QStringLiteral("future date");
        if (fault.isEmpty() && date.dayOfWeek() >= 6)
            fault = QStringLiteral("weekend");
        if (!fault.isEmpty()) {
            skips.add(line, fault);
            continue;
        }
        RowBar row;
        row.line = line;
        row.bar.Date = yyyymmdd(date);
        row.bar.Open = float(open);
        row.bar.High = float(high);
        row.bar.Low = float(low);
        row.bar.Close = float(close);
        row.bar.Volume = float(volume);
        row.bar.Status = BarStatus::Final;
        rows.append(row);
    }
    // Oldest first; of two rows of one date the one read last stays.
    std::stable_sort(rows.begin(), rows.end(), [](const RowBar& a, const RowBar& b) { return a.bar.Date < b.bar.Date; });
    read.bars.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i + 1 < rows.size() && rows[i + 1].bar.Date == rows[i].bar.Date) {
            skips.add(rows[i].line, QStringLiteral("duplicate date"));
            continue;
        }
        read.bars.append(rows[i].bar);
    }
    skips.finish(read);
    return read;
}

QString symbolFromCsvPath(const QString& path)
{
    // completeBaseName removes only the last suffix, so "brk.b.csv" gives "BRK.B".
    return QFileInfo(path).completeBaseName().trimmed().toUpper();
}

namespace {

QString plural(int n, const char* one, const char* many)
{
    // The count is formatted with thousands groups, for example "1,234 rows"; the singular form is
    // used only for exactly 1.
    return QStringLiteral("%1 %2").arg(formatNumber(n, QStringLiteral("#,##0")),
                                       QString::fromLatin1(n == 1 ? one : many));
}

// "3 rows skipped (line 2: weekend; line 4: duplicate date; line 9: future date)", the
// first kBadLinesReported rows named, the rest counted by reason.
QString skippedText(const CsvRead& read)
{
    if (read.badRows == 0)
        return QString();
    QStringList named;
    for (const CsvSkip& s : read.skips)
        named.append(QStringLiteral("line %1: %2").arg(s.line).arg(s.reason));
    QString text = plural(read.badRows, "row", "rows") + QStringLiteral(" skipped (") + named.join(QStringLiteral("; "));
    // For example, with 5 bad rows of which 4 are weekend and 1 future, and 3 rows named (2
    // weekend, 1 future), 2 weekend rows are left and the text ends "; and 2 more: 2 weekend".
    const int rest = read.badRows - int(read.skips.size());
    if (rest > 0) {
        // The reasons of the rows not named.
        QList<std::pair<QString, int>> left = read.reasonCounts;
        for (const CsvSkip& s : read.skips)
            for (auto& [reason, count] : left)
                if (reason == s.reason)
                    --count;
        QStringList counted;
        for (const auto& [reason, count] : left)
            if (count > 0)
                counted.append(QStringLiteral("%1 %2").arg(count).arg(reason));
        text += QStringLiteral("; and %1 more: %2").arg(rest).arg(counted.join(QStringLiteral(", ")));
    }
    return text + u')';
}

// The anchor of a price file's slots (slot 0 first): slot 0's date, or worked out from
// slot 1 or 2 when slot 0 is empty, as the merge reads it; 0 when slots 0 to 2 are empty.
qint32 anchorOf(const QVector<DailyBar>& slotBars)
{
    // When slot 0 is empty, the anchor is the date of slot 1 or 2 moved back that many weekdays.
    for (int slot = 0; slot < 3 && slot < slotBars.size(); ++slot)
        if (slotBars[slot].Date != 0)
            return slot == 0 ? slotBars[slot].Date : AddWeekdaysJulian(slotBars[slot].Date, -slot);
    return 0;
}

} // namespace

StoreResult ImportCsv(const QString& path, const QString& symbolText, CsvImportReport& report)
{
    report = {};
    // The symbol is trimmed and made upper case before it is checked, so it names the same file as
    // the other store calls.
    const QString symbol = symbolText.trimmed().toUpper();
    const QString refused = checkSymbol(symbol);
    if (!refused.isEmpty())
        return StoreResult::failed(StoreCode::Refused, refusedSymbolMessage(symbol));
    QByteArray bytes;
    QString error;
    if (!TextFile::readWhole(path, bytes, &error, kMaxCsvBytes))
        return StoreResult::failed(StoreCode::IoError, error + QStringLiteral("; nothing was imported."), path);
    const CsvRead read = readCsvBars(bytes);
    const QString skipped = skippedText(read);
    if (!read.error.isEmpty() || read.bars.isEmpty()) {
        QString text = QStringLiteral("%1: %2; nothing was imported.")
                           .arg(path, read.error.isEmpty() ? QStringLiteral("no valid row") : read.error);
        if (!skipped.isEmpty())
            text += u' ' + skipped + u'.';
        return StoreResult::failed(StoreCode::Refused, text, path);
    }

    // The price file as it is, slot 0 first; held from this read to the write.
    const PriceFileLock hold(symbol);
    QVector<DailyBar> stored;
    // An empty PriceFileName leaves stored empty, so the merge starts from the CSV alone and a new
    // file is made.
    if (!PriceFileName(symbol).isEmpty()) {
        QVector<DailyBar> newestFirst;
        StoreResult loaded = LoadBars(symbol, newestFirst);
        if (loaded.ok())
            loaded = checkBars(PriceFileName(symbol), newestFirst);
        if (!loaded)
            return StoreResult::failed(loaded.code(), loaded.message() + QStringLiteral(" Nothing was imported."),
                                       loaded.file(), loaded.reason(), QStringLiteral("the file was not changed"));
        stored = newestFirst;
        // LoadBars gives bars newest first; after reversing, index i is slot i.
        std::reverse(stored.begin(), stored.end());
    }
    const qint32 anchor = anchorOf(stored);
    QString pricePath;
    if (StoreResult made = MakePriceFileName(symbol, pricePath); !made)
        return made;
    if (!stored.isEmpty() && anchor == 0)
        return StoreResult::failed(StoreCode::Damaged,
                                   QStringLiteral("%1 is corupt: its first three slots are empty, so its days cannot be "
                                                  "told; nothing was imported.")
                                       .arg(pricePath),
                                   pricePath, QStringLiteral("the file has no first date"),
                                   QStringLiteral("the file was not changed"));

    // Every slot of the merged file, counted from the older of the two starts.
    const qint32 base = anchor != 0 && SlotOffset(anchor, read.bars.first().Date) >= 0 ? anchor : read.bars.first().Date;
    const int storedFrom = anchor != 0 ? SlotOffset(base, anchor) : 0;
    // read.bars is oldest first, so its last bar is the newest CSV slot; the image ends at
    // whichever end is later.
    const int lastSlot = std::max(storedFrom + int(stored.size()) - 1, SlotOffset(base, read.bars.last().Date));
    QVector<DailyBar> image(lastSlot + 1);
    QVector<bool> imported(lastSlot + 1, false);
    for (qsizetype i = 0; i < stored.size(); ++i)
        image[storedFrom + i] = stored[i];
    for (const DailyBar& bar : read.bars) {
        const int slot = SlotOffset(base, bar.Date);
        image[slot] = bar;  // a final bar replaces whatever its day held
        imported[slot] = true;
    }
    // The newest kMaxImportSlots weekdays stay; the file starts on a slot with a bar.
    int cut = std::max(0, lastSlot + 1 - kMaxImportSlots);
    while (cut <= lastSlot && image[cut].isEmpty())
        ++cut;
    for (int slot = 0; slot < cut; ++slot) {
        if (imported[slot])
            ++report.droppedOld;
        // A cut slot can count both as droppedOld and as droppedStored when it held a stored bar
        // and a CSV bar alike.
        const qsizetype old = slot - storedFrom;
        if (old >= 0 && old < stored.size() && !stored[old].isEmpty())
            ++report.droppedStored;
    }
    for (int slot = cut; slot <= lastSlot; ++slot) {
        if (!imported[slot])
            continue;
        ++report.merged;
        // Slots go up in date order, so firstDate is the oldest kept CSV bar and lastDate the
        // newest.
        if (report.firstDate == 0)
            report.firstDate = image[slot].Date;
        report.lastDate = image[slot].Date;
    }
    // CSV rows lost to the cut count as skipped together with the rows refused while reading.
    report.skipped = read.badRows + report.droppedOld;
    if (report.merged == 0) {
        report = {};
        return StoreResult::failed(StoreCode::Refused,
                                   QStringLiteral("%1: every row is older than the %2 weekdays a price file holds; "
                                                  "nothing was imported.")
                                       .arg(path)
                                       .arg(kMaxImportSlots),
                                   path);
    }

    // The buffer is zero-filled, the header record goes at its start, and slot s is encoded at
    // kHeaderAreaSize + (s - cut) * kDailyBarSize.
    QByteArray out(kHeaderAreaSize + qsizetype(lastSlot + 1 - cut) * kDailyBarSize, '\0');
    const QByteArray header = pricefile::headerRecord();
    std::copy(header.begin(), header.end(), out.begin());
    for (int slot = cut; slot <= lastSlot; ++slot)
        encodeBar(image[slot], out.data() + kHeaderAreaSize + qsizetype(slot - cut) * kDailyBarSize);
    // On failure, report is cleared but the merged count is kept for the message.
    if (QString cause; !FileReplace::write(pricePath, out, &cause)) {
        const int merged = report.merged;
        report = {};
        const QString kept = stored.isEmpty()
            ? QStringLiteral("no price file was made")
            : QStringLiteral("the price file was left as it was");
        return StoreResult::failed(StoreCode::IoError,
                                   QStringLiteral("%1; %2, none of the %3 from %4 were stored.")
                                       .arg(FileError::text(pricePath, cause), kept,
                                            plural(merged, "bar", "bars"), path),
                                   pricePath, cause, kept);
    }

    // For example: "120 bars merged into ABC; 3 rows skipped (...)".
    report.text = plural(report.merged, "bar", "bars") + QStringLiteral(" merged into ") + symbol;
    QStringList notes;
    if (!skipped.isEmpty())
        notes.append(skipped);
    if (report.droppedOld > 0)
        notes.append(QStringLiteral("%1 left out (beyond the %2 weekdays a price file spans)")
                         .arg(plural(report.droppedOld, "oldest row", "oldest rows"))
                         .arg(kMaxImportSlots));
    if (report.droppedStored > 0)
        notes.append(QStringLiteral("%1 of the price file dropped (beyond the %2 weekdays a price file spans)")
                         .arg(plural(report.droppedStored, "oldest bar", "oldest bars"))
                         .arg(kMaxImportSlots));
    if (!notes.isEmpty())
        report.text += QStringLiteral("; ") + notes.join(QStringLiteral("; "));
    return {};
}
