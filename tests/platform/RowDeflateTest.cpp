/*
 * Feeds rows of bytes to RowDeflater one at a time and checks that finish returns a zlib stream
 * that inflates back to exactly those rows. The cases cover no rows, a single byte, repeated and
 * flat rows, noise, and rows wider than the window. Where the rows repeat, a case also bounds the
 * stream's size.
 */
#include "RowDeflate.h"

#include <QByteArray>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Inflates a zlib stream with zlib itself (through qUncompress, which wants the size first).
QByteArray inflated(const QByteArray& stream, qsizetype size)
{
    // qUncompress expects a 4-byte big-endian length in front of the zlib data, so the expected
    // size is prepended before inflating.
    QByteArray framed(4, '\0');
    qToBigEndian(quint32(size), framed.data());
    return qUncompress(framed + stream);
}

// Builds rows * rowBytes bytes, calling byte(x, y) row by row and left to right. That order
// matters to the noise generator, which advances on every call.
QByteArray rowsOf(size_t rowBytes, size_t rows, const std::function<uchar(size_t, size_t)>& byte)
{
    QByteArray all;
    for (size_t y = 0; y < rows; ++y)
        for (size_t x = 0; x < rowBytes; ++x)
            all.append(char(byte(x, y)));
    return all;
}

} // namespace

// Whatever the rows hold, zlib inflates the stream back to them; runs and repeated rows
// take far fewer bytes than the rows.
TEST(RowDeflater, ZlibInflatesTheRowsBack)
{
    struct Row {
        const char* name;
        size_t rowBytes;
        size_t pixelBytes;
        size_t rows;
        std::function<uchar(size_t, size_t)> byte;
        qsizetype atMost;  // bytes of the stream; 0: no bound
    };
    unsigned seed = 1;
    // A linear congruential generator with a fixed starting seed gives the same noise on every
    // run. The seed is captured by reference and advances with each byte, and bits from 16 up are
    // taken as the byte.
    const auto noise = [&seed](size_t, size_t) {
        seed = seed * 1103515245u + 12345u;
        return uchar(seed >> 16);
    };
    const Row rows[] = {
        {"no rows", 10, 3, 0, [](size_t, size_t) { return uchar(0); }, 0},
        {"one byte", 1, 1, 1, [](size_t, size_t) { return uchar(200); }, 0},
        {"one flat row, longer than a match", 1 + 3 * 400, 3, 1,
         [](size_t x, size_t) { return uchar(x == 0 ? 0 : (x - 1) % 3 == 0 ? 0x20 : 0x50); }, 60},
        {"rows like the row above", 1 + 3 * 300, 3, 50,
         [](size_t x, size_t) { return uchar(x * 7); }, 2000},
        {"indexed runs with a grid", 1 + 1000, 1, 40,
         [](size_t x, size_t y) { return uchar(x == 0 ? 0 : y % 10 == 0 ? 3 : x % 97 == 0 ? 5 : 1); }, 0},
        {"noise", 1 + 3 * 50, 3, 20, noise, 0},
        {"rows wider than the window", 1 + 3 * 11000, 3, 3,
         [](size_t x, size_t y) { return uchar(x % 3 + y); }, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Rows are laid end to end, so row y starts at y * rowBytes, which is the pointer handed
        // to addRow.
        const QByteArray data = rowsOf(row.rowBytes, row.rows, row.byte);
        RowDeflater deflater(row.rowBytes, row.pixelBytes);
        for (size_t y = 0; y < row.rows; ++y)
            deflater.addRow(reinterpret_cast<const uchar*>(data.constData()) + y * row.rowBytes);
        const QByteArray stream = deflater.finish();
        EXPECT_EQ(inflated(stream, data.size()), data);
        // atMost of 0 means no size bound: those cases only need to round-trip.
        if (row.atMost > 0)
            EXPECT_LE(stream.size(), row.atMost);
    }
}
