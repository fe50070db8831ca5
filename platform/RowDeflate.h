#pragma once

#include <QByteArray>

#include <array>
#include <cstddef>
#include <vector>

// A zlib stream (RFC 1950, 1951) of a picture's rows, made fast for pictures of long runs
// of one colour and rows like the row above (charts): one block of the fixed codes, each
// byte either a literal or part of a match with the pixel before it or with the same byte
// of the row above, compared eight bytes at a time. Several times faster than zlib's
// fastest level, and about half as large again on a chart.
class RowDeflater {
public:
    // Rows of `rowBytes` bytes, each pixel `pixelBytes` of them (a leading filter byte
    // counts as part of the row). The row above is matched while it lies within deflate's
    // 32 kB window.
    RowDeflater(size_t rowBytes, size_t pixelBytes);

    void addRow(const uchar* row);
    // The whole stream: header, the block and the Adler-32 of every row added.
    QByteArray finish();

private:
    struct Distance {
        quint16 code = 0;  // the 5-bit code, bits reversed as they are sent
        quint8 extraBits = 0;
        quint16 extra = 0;
    };
    static Distance distanceCode(unsigned distance);
    static size_t matchLength(const uchar* a, const uchar* b, size_t most);
    void put(unsigned value, int bits);
    void putLiteral(unsigned symbol);

    size_t m_rowBytes;
    size_t m_pixelBytes;
    std::vector<uchar> m_window;  // the row above, then the row being added
    Distance m_byPixel;
    Distance m_byRow;
    bool m_rowAboveInWindow;
    size_t m_rows = 0;
    std::vector<uchar> m_out;
    quint64 m_bitBuffer = 0;
    int m_bitCount = 0;
    unsigned long m_adler = 1;
};
