#include "ToolText.h"

#include "Format.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// pctText(value) into `text` as Latin-1, returning its length, for a value under 1e11
// in size; 0 for any other, which takes the general formatter.
//
// What formatNumber(value, "####0.00") gives, without building the pattern's tokens:
// the value's 15-significant-digit decimal form rounded to two decimals, halves away
// from zero, at least one whole digit, "-" unless it rounds to 0. From 1e11 on the last
// of the fifteen digits can decide the rounding, and there the general formatter's own
// digits are taken.
int pctChars(double value, char (&text)[20])
{
    const double size = std::fabs(value);
    if (!(size < 1e11))
        return 0;
    if (size == 0) {
        std::memcpy(text, "0.00", 4);
        return 4;
    }
    char form[32];  // d.dddddddddddddde-dd
    const auto made = std::to_chars(form, form + sizeof form, size, std::chars_format::scientific, 14);
    const char* const e = std::find(form, made.ptr, 'e');
    int exponent = 0;
    const auto read = std::from_chars(e + (e[1] == '+' ? 2 : 1), made.ptr, exponent);
    static_cast<void>(read);
    char digits[15];  // the significant digits
    digits[0] = form[0];
    std::copy(form + 2, form + 16, digits + 1);

    // Digits of the value to two decimals, hundredths last, and the one after.
    const int whole = std::max(exponent + 1, 0);  // digits before the point
    char kept[16] = {};
    const int keptCount = whole + 2;
    const int skip = exponent + 1 < 0 ? -(exponent + 1) : 0;  // zeros after the point
    const auto digitAt = [&](int k) {  // k-th digit of the value from its first whole place
        const int from = k - skip;
        return from >= 0 && from < 15 ? digits[from] : '0';
    };
    for (int k = 0; k < keptCount; ++k)
        kept[k] = digitAt(k);
    int start = 0;
    if (digitAt(keptCount) >= '5') {
        int k = keptCount - 1;
        for (; k >= 0 && kept[k] == '9'; --k)
            kept[k] = '0';
        if (k >= 0) {
            ++kept[k];
        } else {
            // All nines: one more whole digit.
            std::copy_backward(kept, kept + keptCount, kept + keptCount + 1);
            kept[0] = '1';
            start = -1;
        }
    }
    const int count = keptCount - start;  // start -1 means one more digit
    int n = 0;
    bool zero = true;
    for (int k = 0; k < count; ++k)
        zero = zero && kept[k] == '0';
    if (value < 0 && !zero)
        text[n++] = '-';
    int first = 0;  // whole digits without leading zeros, at least one
    while (first < count - 2 && kept[first] == '0')
        ++first;
    if (first == count - 2)
        text[n++] = '0';
    for (int k = first; k < count - 2; ++k)
        text[n++] = kept[k];
    text[n++] = '.';
    text[n++] = kept[count - 2];
    text[n++] = kept[count - 1];
    return n;
}

} // namespace

QString pctText(double value)
{
    char text[20];
    const int n = pctChars(value, text);
    return n > 0 ? QString::fromLatin1(text, n) : formatNumber(value, QStringLiteral("####0.00"));
}

void appendPctColumn(QString& row, double value, int width)
{
    char text[20];
    const int n = pctChars(value, text);
    if (n == 0) {
        row += columnText(pctText(value), width);
        return;
    }
    const qsizetype at = row.size();
    const int pad = n >= width ? 1 : width - n;
    row.resize(at + pad + n);
    QChar* out = row.data() + at;
    for (int k = 0; k < pad; ++k)
        *out++ = u' ';
    for (int k = 0; k < n; ++k)
        *out++ = QLatin1Char(text[k]);
}

QString noDataLine(const QString& symbol)
{
    return QStringLiteral(" *** No Data to Trade on ") + symbol + QStringLiteral("***");
}

QString notTestedLine(const QString& symbol, const QString& error)
{
    return QStringLiteral(" *** %1 not tested: %2 ***").arg(symbol, error);
}

RowSorter::Key RowSorter::keyOf(const QString& row)
{
    // A shorter row ends in zeros, which sort before any character, as the row itself
    // does.
    Key key;
    for (qsizetype c = 0; c < 16; ++c) {
        const char16_t u = c < row.size() ? row[c].unicode() : 0;
        if (u > 0xff) {
            if (c < 8)
                key.wideHead = true;
            else
                key.wideTail = true;
            break;
        }
        quint64& part = c < 8 ? key.head : key.tail;
        part = part << 8 | u;
    }
    return key;
}

void RowSorter::add(const QStringList& rows)
{
    for (const QString& row : rows) {
        Key key = keyOf(row);
        key.row = m_rows.size();
        m_anyWideHead |= key.wideHead;
        m_keys.push_back(key);
        m_rows << row;
    }
}

void RowSorter::sortInto(QStringList& rows)
{
    add(rows);
    QStringList source = std::move(m_rows);
    m_rows = QStringList();
    if (m_anyWideHead) {
        std::sort(source.begin(), source.end());
        rows = std::move(source);
    } else {
        // The numbers decide where they differ; a row with a wide character among its
        // tail is compared as text past its head.
        std::sort(m_keys.begin(), m_keys.end(), [&source](const Key& a, const Key& b) {
            if (a.head != b.head)
                return a.head < b.head;
            if (!a.wideTail && !b.wideTail && a.tail != b.tail)
                return a.tail < b.tail;
            return source.at(a.row) < source.at(b.row);
        });
        QStringList sorted;
        sorted.reserve(source.size());
        for (const Key& key : m_keys)
            sorted << std::move(source[key.row]);
        rows = std::move(sorted);
    }
    m_keys.clear();
    m_anyWideHead = false;
}

void sortRows(QStringList& rows)
{
    RowSorter().sortInto(rows);
}
