#include "CsvImport.h"

#include "PriceFile.h"
#include "TextFile.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// The most that is read of a CSV file: more than a century of daily rows.
constexpr qint64 kMaxCsvBytes = qint64(64) << 20;

QString unquoted(QString field)
{
    field = field.trimmed();
    if (field.size() >= 2 && field.startsWith(u'"') && field.endsWith(u'"'))
        field = field.mid(1, field.size() - 2).trimmed();
    return field;
}

bool makeDate(int year, int month, int day, qint32& date)
{
    const qint32 value = year * 10000 + month * 100 + day;
    if (!isValidBarDate(value))
        return false;
    date = value;
    return true;
}

int twoDigitYear(int yy)
{
    return yy < 30 ? 2000 + yy : 1900 + yy;
}

bool allDigits(const QString& s)
{
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

int monthOfName(const QString& name)
{
    static const char* const names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString lower = name.toLower();
    for (int i = 0; i < 12; ++i)
        if (lower == QLatin1String(names[i]))
            return i + 1;
    return 0;
}

// A price or volume; false for anything that is not a finite number.
bool readNumber(QString text, QChar separator, double& value)
{
    text = unquoted(text);
    if (separator == u';' && text.count(u',') == 1 && !text.contains(u'.'))
        text.replace(u',', u'.');
    bool ok = false;
    value = QLocale::c().toDouble(text, &ok);
    return ok && std::isfinite(value);
}

} // namespace

bool parseCsvDate(const QString& input, qint32& date)
{
    const QString text = unquoted(input);
    if (text.size() == 8 && allDigits(text))
        return makeDate(text.left(4).toInt(), text.mid(4, 2).toInt(), text.right(2).toInt(), date);
    const QStringList dashed = text.split(u'-');
    if (dashed.size() == 3) {
        if (dashed[0].size() == 4 && allDigits(dashed[0]) && allDigits(dashed[1]) && allDigits(dashed[2])
            && dashed[1].size() <= 2 && dashed[2].size() <= 2)
            return makeDate(dashed[0].toInt(), dashed[1].toInt(), dashed[2].toInt(), date);
        const int month = monthOfName(dashed[1]);
        if (month > 0 && allDigits(dashed[0]) && dashed[0].size() <= 2 && allDigits(dashed[2])) {
            const int year = dashed[2].size() == 2 ? twoDigitYear(dashed[2].toInt())
                : dashed[2].size() == 4           ? dashed[2].toInt()
                                                  : -1;
            return year > 0 && makeDate(year, month, dashed[0].toInt(), date);
        }
        return false;
    }
    const QStringList slashed = text.split(u'/');
    if (slashed.size() == 3 && allDigits(slashed[0]) && allDigits(slashed[1]) && allDigits(slashed[2])
        && slashed[0].size() <= 2 && slashed[1].size() <= 2) {
        const int year = slashed[2].size() == 2 ? twoDigitYear(slashed[2].toInt())
            : slashed[2].size() == 4           ? slashed[2].toInt()
                                               : -1;
        return year > 0 && makeDate(year, slashed[0].toInt(), slashed[1].toInt(), date);
    }
    return false;
}

CsvLayout detectCsvLayout(const QString& firstLine)
{
    CsvLayout layout;
    layout.separator = firstLine.count(u';') > firstLine.count(u',') ? u';' : u',';
    const QStringList fields = firstLine.split(layout.separator);
    qint32 date = 0;
    if (!fields.isEmpty() && parseCsvDate(fields.first(), date)) {
        layout.hasHeader = false;
        if (fields.size() >= 5) {
            layout.date = 0;
            layout.open = 1;
            layout.high = 2;
            layout.low = 3;
            layout.close = 4;
            layout.volume = fields.size() >= 6 ? 5 : -1;
        }
        return layout;
    }
    for (int i = 0; i < fields.size(); ++i) {
        const QString name = unquoted(fields[i]).toLower();
        int* column = name == u"date"     ? &layout.date
            : name == u"open"             ? &layout.open
            : name == u"high"             ? &layout.high
            : name == u"low"              ? &layout.low
            : name == u"close"            ? &layout.close
            : name == u"volume"           ? &layout.volume
                                          : nullptr;
        if (column && *column < 0)
            *column = i;
    }
    return layout;
}

CsvRead readCsvBars(const QByteArray& bytes)
{
    CsvRead read;
    const QStringList lines = TextFile::splitLines(QString::fromLatin1(bytes));
    int first = 0;
    while (first < lines.size() && lines[first].trimmed().isEmpty())
        ++first;
    if (first == lines.size()) {
        read.error = QStringLiteral("the file holds no rows");
        return read;
    }
    const CsvLayout layout = detectCsvLayout(lines[first]);
    if (!layout.isValid()) {
        read.error = QStringLiteral("the first line does not name the columns Date, Open, High, Low and Close");
        return read;
    }
    const int needed = 1 + std::max({layout.date, layout.open, layout.high, layout.low, layout.close, layout.volume});

    QVector<DailyBar> bars;
    bars.reserve(lines.size());
    for (int i = layout.hasHeader ? first + 1 : first; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.trimmed().isEmpty())
            continue;
        const QStringList f = line.split(layout.separator);
        DailyBar bar;
        double open = 0, high = 0, low = 0, close = 0, volume = 0;
        const bool good = f.size() >= needed
            && parseCsvDate(f[layout.date], bar.Date) && readNumber(f[layout.open], layout.separator, open)
            && readNumber(f[layout.high], layout.separator, high) && readNumber(f[layout.low], layout.separator, low)
            && readNumber(f[layout.close], layout.separator, close)
            && (layout.volume < 0 || unquoted(f[layout.volume]).isEmpty()
                || readNumber(f[layout.volume], layout.separator, volume))
            && high >= low && close > 0 && volume >= 0;
        if (!good) {
            ++read.badRows;
            if (read.badLines.size() < kBadLinesReported)
                read.badLines.append(i + 1);
            continue;
        }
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
        if (LoadBars(symbol, existing).status == BarLoad::Status::Loaded) {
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

CsvImportResult ImportCsv(const QString& path, const QString& symbolText)
{
    CsvImportResult result;
    const QString symbol = symbolText.trimmed().toUpper();
    const QString refused = checkSymbol(symbol);
    if (!refused.isEmpty()) {
        result.report = refusedSymbolMessage(symbol);
        return result;
    }
    QByteArray bytes;
    QString error;
    if (!TextFile::readWhole(path, bytes, &error, kMaxCsvBytes)) {
        result.report = error + QStringLiteral("; nothing was imported.");
        return result;
    }
    CsvRead read = readCsvBars(bytes);
    const QString skipped = skippedText(read);
    if (!read.error.isEmpty() || read.bars.isEmpty()) {
        result.report = QStringLiteral("%1: %2; nothing was imported.")
                            .arg(path, read.error.isEmpty() ? QStringLiteral("no valid row") : read.error);
        if (!skipped.isEmpty())
            result.report += u' ' + skipped + u'.';
        return result;
    }
    read.droppedOld = keepWithinSlots(symbol, read.bars);
    if (read.bars.isEmpty()) {
        result.report = QStringLiteral("%1: every row is older than the %2 weekdays a price file holds; nothing was imported.")
                            .arg(path)
                            .arg(kMaxImportSlots);
        return result;
    }
    if (!StoreHistory(symbol, read.bars)) {
        result.report = QStringLiteral("%1: the bars could not all be merged into %2.").arg(path, symbol);
        return result;
    }
    result.ok = true;
    result.merged = int(read.bars.size());
    result.report = QStringLiteral("%1 bars merged into %2").arg(result.merged).arg(symbol);
    QStringList notes;
    if (!skipped.isEmpty())
        notes.append(skipped);
    if (read.droppedOld > 0)
        notes.append(QStringLiteral("%1 oldest rows left out (a price file spans at most %2 weekdays)")
                         .arg(read.droppedOld)
                         .arg(kMaxImportSlots));
    if (!notes.isEmpty())
        result.report += QStringLiteral("; ") + notes.join(QStringLiteral("; "));
    return result;
}
