/*
 * Turns price-file bars into the data grid's text rows, reads typed or shown cell text back into
 * bar values within the file's limits, and writes an edited grid back. The grid lists rows newest
 * first while slots count up from the oldest, so row i of n is slot n-1-i. Saving checks, under
 * the symbol's lock, that the file still matches the loaded rows. It then builds the whole new
 * file image and swaps it in through a temporary copy.
 */
#include "DailyGrid.h"

#include "Dates.h"
#include "FileError.h"
#include "FileReplace.h"
#include "Format.h"
#include "PriceFile.h"
#include "PriceFileInternal.h"
#include "PriceFileLock.h"
#include "RecordFile.h"

#include <QFile>
#include <QLocale>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

const char* const kPriceFormat = "#,###,###.00  ";
const char* const kCountFormat = "#,###,###  ";

const DailyGridColumn kColumns[kDailyGridColumns] = {
    {"Date", "", 11, true, true},          {"Open", kPriceFormat, 10, false, false},
    {"High", kPriceFormat, 10, false, false}, {"Low", kPriceFormat, 10, false, false},
    {"Close", kPriceFormat, 10, false, true}, {"Volume", kCountFormat, 10, false, false},
    {"Status", kCountFormat, 10, true, false},
};

} // namespace

QString groupedNumber(double value, int decimals)
{
    // NaN and the infinities give an empty cell.
    if (!std::isfinite(value))
        return QString();
    // The 15 significant digits of |value| and its decimal exponent.
    char e[32];
    const double magnitude = std::fabs(value);
    int exponent = 0;
    char digits[400];
    int count = 0;
    if (magnitude != 0) {
        // Fourteen decimals in exponent form give 15 significant digits, taken from e[0] and
        // e[2..15] around the point; the exponent's text starts at e[17], after the 'e'.
        std::snprintf(e, sizeof e, "%.14e", magnitude);  // d.dddddddddddddde+XX
        digits[count++] = e[0];
        for (int i = 2; i < 16; ++i)
            digits[count++] = e[i];
        exponent = std::atoi(e + 17);
    }
    // Integer and fraction digits, padded with zeros; rounded halves away from zero.
    int pointPos = exponent + 1;
    char all[400];
    int n = 0;
    const int wanted = std::max(pointPos, 0) + decimals;
    if (magnitude != 0 && wanted < 380) {
        for (int i = 0; i < wanted; ++i) {
            // Before the first significant digit of a number below 1 stand zeros.
            const int source = pointPos >= 0 ? i : i + pointPos;
            all[n++] = source >= 0 && source < count ? digits[source] : '0';
        }
        const int next = pointPos >= 0 ? wanted : wanted + pointPos;
        // Only the first dropped digit decides, and the sign is added later, so halves round away
        // from zero.
        if (next >= 0 && next < count && digits[next] >= '5') {
            int i = n - 1;
            for (; i >= 0; --i) {
                if (all[i] == '9') {
                    all[i] = '0';
                } else {
                    ++all[i];
                    break;
                }
            }
            // A carry past every digit adds a leading 1 and shifts the point: for 999.996, all
            // goes from 99999 to 100000, shown as "1,000.00  ".
            if (i < 0) {
                std::memmove(all + 1, all, size_t(n));
                all[0] = '1';
                ++n;
                ++pointPos;
            }
        }
    } else {
        // Zero prints only its decimals: ".00  " with two, just the two blanks with none.
        for (int i = 0; i < decimals; ++i)
            all[n++] = '0';
        pointPos = 0;
    }
    const int intCount = n - decimals;
    int lead = 0;
    // Leading integer zeros are dropped, so a value below 1 shows no digit before its point.
    while (lead < intCount && all[lead] == '0')
        ++lead;
    bool zero = true;
    for (int i = lead; i < n; ++i)
        zero = zero && all[i] == '0';

    QString out;
    out.reserve(24);
    // The minus sign is added only when a shown digit is nonzero: -0.001 at two decimals reads
    // ".00  ".
    if (value < 0 && !zero)
        out += u'-';
    for (int i = lead; i < intCount; ++i) {
        out += QLatin1Char(all[i]);
        const int left = intCount - 1 - i;
        // A comma follows each digit that has a multiple of three digits still to its right.
        if (left > 0 && left % 3 == 0)
            out += u',';
    }
    if (decimals > 0) {
        out += u'.';
        for (int i = intCount; i < n; ++i)
            out += QLatin1Char(all[i]);
    }
    out += QLatin1String("  ");
    return out;
}

// An out-of-range column is clamped to the first or last entry.
const DailyGridColumn& dailyGridColumn(int col) { return kColumns[qBound(0, col, kDailyGridColumns - 1)]; }

QStringList dailyGridRow(const DailyBar& bar)
{
    const double values[kDailyGridColumns] = {double(bar.Date), bar.Open,   bar.High,
                                              bar.Low,          bar.Close,  bar.Volume,
                                              double(qToUnderlying(bar.Status))};
    QStringList row;
    row.reserve(kDailyGridColumns);
    // The date shows as its plain number, without grouping; prices take two decimals, volume and
    // status none.
    row << QString::number(bar.Date);
    for (int col = 1; col < kDailyGridColumns; ++col)
        row << groupedNumber(values[col], col <= 4 ? 2 : 0);
    return row;
}

bool gridCellValue(const QString& text, double& value)
{
    QString plain = text;
    // Every comma is removed and the ends trimmed, so the grid's grouping and padding read back;
    // the C locale fixes '.' as the decimal point. Text that parses but is not finite, such as
    // inf, is refused.
    plain.remove(u',');
    plain = plain.trimmed();
    if (plain.isEmpty()) {
        value = 0;
        return true;
    }
    bool ok = false;
    value = QLocale::c().toDouble(plain, &ok);
    return ok && std::isfinite(value);
}

bool barFromGridRow(const QStringList& cells, DailyBar& bar, int* badCol)
{
    double v[kDailyGridColumns] = {};
    for (int col = 0; col < kDailyGridColumns; ++col) {
        // A missing cell reads as empty, hence 0. Prices and volume beyond 3.4e38 would not fit a
        // float, and Date or Status beyond the 32-bit range would not fit their fields.
        if (!gridCellValue(cells.value(col), v[col]) || (col != 0 && col != 6 && std::fabs(v[col]) > 3.4e38)
            || ((col == 0 || col == 6) && std::fabs(v[col]) > 2147483647.0)) {
            if (badCol)
                *badCol = col;
            return false;
        }
    }
    bar = DailyBar{};
    bar.Date = qint32(roundHalfEven(v[0]));
    bar.Open = float(v[1]);
    bar.High = float(v[2]);
    bar.Low = float(v[3]);
    bar.Close = float(v[4]);
    bar.Volume = float(v[5]);
    bar.Status = BarStatus(qint32(roundHalfEven(v[6])));
    return true;
}

QString gridRowProblem(const DailyBar& bar, int slot, qint32 anchor)
{
    if (bar.Date == 0)
        return QString();
    if (!isValidBarDate(bar.Date))
        return QStringLiteral("%1 is not a date").arg(bar.Date);
    // With a nonzero anchor, the date's SlotOffset from the anchor must equal the slot.
    if (anchor != 0 && SlotOffset(anchor, bar.Date) != slot)
        return QStringLiteral("%1 is not the day of its row").arg(bar.Date);
    return QString();
}

qint32 gridRowDate(const QVector<DailyBar>& bars, int row)
{
    for (int r = 0; r < int(bars.size()); ++r) {
        if (bars[r].Date != 0 && isValidBarDate(bars[r].Date))
            return AddWeekdaysJulian(bars[r].Date, r - row);  // rows run newest first
    }
    return 0;
}

QString applyGridEdit(DailyBar& bar, int col, const QString& typed, qint32 slotDate)
{
    const QString shown = typed.trimmed();
    double v = 0;
    if (!gridCellValue(typed, v))
        return QStringLiteral("\"%1\" is not a number").arg(shown);
    const bool rowHasData = bar.Open != 0 || bar.High != 0 || bar.Low != 0 || bar.Close != 0 || bar.Volume != 0;
    switch (col) {
    case 0: {
        // The cast truncates, so a fraction fails date != v (20240105.5 is refused); magnitudes of
        // 1e9 or more become -1 instead of overflowing the cast.
        const qint32 date = std::fabs(v) < 1e9 ? qint32(v) : -1;
        if (date != v || (date != 0 && !isValidBarDate(date)))
            return QStringLiteral("\"%1\" is not a date (yyyymmdd)").arg(shown);
        if (date == 0) {
            // The date may be cleared only on a row whose five values are all zero.
            if (rowHasData)
                return QStringLiteral("a row with prices needs its date%1; 0 would hide the row from exports")
                    .arg(slotDate ? QStringLiteral(" (%1)").arg(slotDate) : QString());
        } else if (slotDate != 0 && date != slotDate) {
            return QStringLiteral("%1 is not the day of this row; its date is %2").arg(date).arg(slotDate);
        }
        bar.Date = date;
        return QString();
    }
    case 1:
    case 2:
    case 3:
    case 4:
    case 5: {
        const QString what = QString::fromLatin1(dailyGridColumn(col).title);
        // Every check runs before the assignment, so a refused value leaves the bar untouched; 0
        // always passes, even on an undated row.
        if (v < 0)
            return QStringLiteral("%1 cannot be negative (%2)").arg(what, shown);
        if (v > double(std::numeric_limits<float>::max()))
            return QStringLiteral("%1 %2 is too large for the price file").arg(what, shown);
        if (v != 0 && bar.Date == 0)
            return QStringLiteral("the row has no date: enter its date%1 first")
                .arg(slotDate ? QStringLiteral(" (%1)").arg(slotDate) : QString());
        float& field = col == 1 ? bar.Open : col == 2 ? bar.High : col == 3 ? bar.Low : col == 4 ? bar.Close : bar.Volume;
        field = float(v);
        return QString();
    }
    case 6: {
        if (v != 0 && v != 1 && v != 2)
            return QStringLiteral("Status \"%1\" is not one of 0 (empty), 1 (final) and 2 (provisional)").arg(shown);
        bar.Status = BarStatus(qint32(v));
        return QString();
    }
    default:
        return QStringLiteral("the column %1 cannot be edited").arg(col);
    }
}

namespace {

// Equal as stored: the bytes the two bars are written as (a NaN equals itself).
bool sameAsStored(const QVector<DailyBar>& a, const QVector<DailyBar>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Comparing encoded bytes ignores Spare1 and Spare2, which encode as 0, and treats a NaN
        // as equal to itself.
        if (encodeBar(a[i]) != encodeBar(b[i]))
            return false;
    }
    return true;
}

} // namespace

StoreResult saveGridBars(const QString& symbol, const QVector<DailyBar>& loaded, const QVector<DailyBar>& edited)
{
    // Held from the check against the grid's copy to the write.
    const PriceFileLock hold(symbol);
    QVector<DailyBar> now;
    const QString path = PriceFileName(symbol);
    if (const StoreResult load = LoadBars(symbol, now); !load)
        return StoreResult::failed(load.code(),
                                   QStringLiteral("%1: the price file could not be read; nothing was saved.")
                                       .arg(path.isEmpty() ? symbol : path),
                                   path, load.reason());
    // Any change to the file since the grid was loaded, or a changed row count, stops the save
    // before anything is written.
    if (!sameAsStored(now, loaded) || edited.size() != loaded.size())
        return StoreResult::failed(StoreCode::Changed,
                                   QStringLiteral("%1: the price file has changed since the grid was loaded (new data "
                                                  "arrived); nothing was saved. Open the data grid again and repeat the "
                                                  "changes.")
                                       .arg(path),
                                   path);
    // Slot 0 is the last row; its loaded date anchors the slots.
    const qint32 anchor = loaded.isEmpty() ? 0 : loaded.last().Date;
    const int count = int(edited.size());
    for (int i = 0; i < count; ++i) {
        // Row i of count stands for slot count-1-i, so grid row 0 is the file's newest slot.
        const QString problem = gridRowProblem(edited[i], count - 1 - i, anchor);
        if (!problem.isEmpty())
            return StoreResult::failed(StoreCode::Refused,
                                       QStringLiteral("%1: row %2: %3; nothing was saved.").arg(path).arg(i + 1).arg(problem),
                                       path);
    }

    QFile old(path);
    errno = 0;
    if (!old.open(QIODevice::ReadOnly))
        return pricefile::ioFailure(path, FileError::cause(old, errno));
    const qsizetype size = kHeaderAreaSize + qsizetype(count) * kDailyBarSize;
    errno = 0;
    QByteArray image = old.read(size);
    if (old.error() != QFileDevice::NoError)
        return pricefile::ioFailure(path, FileError::cause(old, errno));
    old.close();
    // The image is the old header area plus exactly count slots; a shorter file is padded with
    // zero bytes, and bytes past the last slot are not carried over.
    image.resize(size, '\0');
    // Rows the user left alone keep the file's bytes; only edited slots are encoded anew.
    for (int i = 0; i < count; ++i) {
        if (encodeBar(edited[i]) != encodeBar(loaded[i]))
            encodeBar(edited[i], image.data() + kHeaderAreaSize + qsizetype(count - 1 - i) * kDailyBarSize);
    }

    const QString tmpPath = FileReplace::temporaryPath(path);
    QString leftCause;
    if (!pricefile::removeFile(tmpPath, &leftCause))
        return pricefile::ioFailure(path, QStringLiteral("an old temporary copy cannot be removed: %1").arg(leftCause));
    auto tmp = pricefile::newRecordFile();
    if (!tmp->open(tmpPath, int(image.size())) || !tmp->write(1, image)) {
        QString cause = tmp->errorCause();
        tmp->close();
        // After a failed write the partial copy is removed; if that also fails, its path is added
        // to the cause.
        if (!pricefile::removeFile(tmpPath, &leftCause))
            cause += QStringLiteral("; its temporary copy %1 stays: %2").arg(tmpPath, leftCause);
        return pricefile::ioFailure(path, cause);
    }
    tmp->close();
    QString cause;
    // The price file is replaced only here, after the temporary copy is complete and closed.
    if (!FileReplace::commit(tmpPath, path, &cause))
        return pricefile::ioFailure(path, cause);
    return {};
}
