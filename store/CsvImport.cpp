#include "CsvImport.h"

#include "PriceFile.h"
#include "TextFile.h"

#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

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

using Field = std::string_view;

Field trimmed(Field f)
{
    while (!f.empty() && (f.front() == ' ' || f.front() == '\t'))
        f.remove_prefix(1);
    while (!f.empty() && (f.back() == ' ' || f.back() == '\t'))
        f.remove_suffix(1);
    if (f.size() >= 2 && f.front() == '"' && f.back() == '"') {
        f = f.substr(1, f.size() - 2);
        return trimmed(f);
    }
    return f;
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

// The value of 1 to `maxDigits` decimal digits; -1 for anything else.
int digitsValue(Field f, int maxDigits)
{
    if (f.empty() || int(f.size()) > maxDigits)
        return -1;
    int v = 0;
    for (char c : f) {
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

int monthOfName(Field name)
{
    static const char* const names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
    if (name.size() != 3)
        return 0;
    char lower[3];
    for (int i = 0; i < 3; ++i)
        lower[i] = char(name[i] >= 'A' && name[i] <= 'Z' ? name[i] + 32 : name[i]);
    for (int i = 0; i < 12; ++i)
        if (std::memcmp(lower, names[i], 3) == 0)
            return i + 1;
    return 0;
}

// Splits `f` at `sep` into exactly three parts; false for any other count.
bool threeParts(Field f, char sep, Field parts[3])
{
    const size_t a = f.find(sep);
    if (a == Field::npos)
        return false;
    const size_t b = f.find(sep, a + 1);
    if (b == Field::npos || f.find(sep, b + 1) != Field::npos)
        return false;
    parts[0] = f.substr(0, a);
    parts[1] = f.substr(a + 1, b - a - 1);
    parts[2] = f.substr(b + 1);
    return true;
}

int yearOf(Field f)
{
    const int v2 = f.size() == 2 ? digitsValue(f, 2) : -1;
    if (v2 >= 0)
        return twoDigitYear(v2);
    return f.size() == 4 ? digitsValue(f, 4) : -1;
}

bool parseDate(Field text, qint32& date)
{
    text = trimmed(text);
    Field p[3];
    if (const int v = text.size() == 8 ? digitsValue(text, 8) : -1; v >= 0)
        return makeDate(v / 10000, v / 100 % 100, v % 100, date);
    if (threeParts(text, '-', p)) {
        if (p[0].size() == 4) {
            const int y = digitsValue(p[0], 4), m = digitsValue(p[1], 2), d = digitsValue(p[2], 2);
            return y >= 0 && m >= 0 && d >= 0 && makeDate(y, m, d, date);
        }
        const int d = digitsValue(p[0], 2), m = monthOfName(p[1]), y = yearOf(p[2]);
        return d >= 0 && m > 0 && y > 0 && makeDate(y, m, d, date);
    }
    if (threeParts(text, '/', p)) {
        const int m = digitsValue(p[0], 2), d = digitsValue(p[1], 2), y = yearOf(p[2]);
        return m >= 0 && d >= 0 && y > 0 && makeDate(y, m, d, date);
    }
    return false;
}

// A price or volume; false for anything that is not a finite number. With ";" between
// fields a single "," stands for the decimal point.
bool readNumber(Field f, char separator, double& value)
{
    f = trimmed(f);
    char buffer[64];
    if (separator == ';' && f.find(',') != Field::npos && f.find('.') == Field::npos
        && f.find(',') == f.rfind(',') && f.size() < sizeof buffer) {
        std::memcpy(buffer, f.data(), f.size());
        buffer[f.find(',')] = '.';
        f = Field(buffer, f.size());
    }
    if (!f.empty() && f.front() == '+')
        f.remove_prefix(1);
    if (f.empty())
        return false;
    const auto r = std::from_chars(f.data(), f.data() + f.size(), value);
    return r.ec == std::errc() && r.ptr == f.data() + f.size() && std::isfinite(value);
}

} // namespace

bool parseCsvDate(const QString& input, qint32& date)
{
    const QByteArray bytes = input.toLatin1();
    return parseDate(Field(bytes.constData(), size_t(bytes.size())), date);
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
    // Lines end at CR LF, LF or CR; numbers count from 1.
    std::vector<std::pair<Field, int>> lines;
    const char* p = bytes.constData();
    const char* end = p + bytes.size();
    int number = 0;
    while (p < end) {
        const char* e = p;
        while (e < end && *e != '\r' && *e != '\n')
            ++e;
        ++number;
        if (!trimmed(Field(p, size_t(e - p))).empty())
            lines.emplace_back(Field(p, size_t(e - p)), number);
        if (e < end && *e == '\r' && e + 1 < end && e[1] == '\n')
            ++e;
        p = e + 1;
    }
    if (lines.empty()) {
        read.error = QStringLiteral("the file holds no rows");
        return read;
    }
    const CsvLayout layout = detectCsvLayout(QString::fromLatin1(lines.front().first.data(),
                                                                 qsizetype(lines.front().first.size())));
    if (!layout.isValid()) {
        read.error = QStringLiteral("the first line does not name the columns Date, Open, High, Low and Close");
        return read;
    }
    const char sep = char(layout.separator.unicode());
    const int needed = 1 + std::max({layout.date, layout.open, layout.high, layout.low, layout.close, layout.volume});

    QVector<DailyBar> bars;
    bars.reserve(qsizetype(lines.size()));
    std::vector<Field> f;
    for (size_t i = layout.hasHeader ? 1 : 0; i < lines.size(); ++i) {
        const Field line = lines[i].first;
        f.clear();
        size_t from = 0;
        for (;;) {
            const size_t at = line.find(sep, from);
            f.push_back(line.substr(from, at == Field::npos ? Field::npos : at - from));
            if (at == Field::npos)
                break;
            from = at + 1;
        }
        DailyBar bar;
        double open = 0, high = 0, low = 0, close = 0, volume = 0;
        const bool good = int(f.size()) >= needed && parseDate(f[size_t(layout.date)], bar.Date)
            && readNumber(f[size_t(layout.open)], sep, open) && readNumber(f[size_t(layout.high)], sep, high)
            && readNumber(f[size_t(layout.low)], sep, low) && readNumber(f[size_t(layout.close)], sep, close)
            && (layout.volume < 0 || trimmed(f[size_t(layout.volume)]).empty()
                || readNumber(f[size_t(layout.volume)], sep, volume))
            && high >= low && close > 0 && volume >= 0;
        if (!good) {
            ++read.badRows;
            if (read.badLines.size() < kBadLinesReported)
                read.badLines.append(lines[i].second);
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
