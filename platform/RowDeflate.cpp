/*
 * Writes a complete zlib stream itself, using zlib only for the Adler-32 sum. The constructor
 * emits the two-byte header and the start of a single final block of fixed codes. Each addRow then
 * encodes one row as literals or matches at two fixed distances. Bits are packed lowest first into
 * a 64-bit buffer that is flushed 32 bits at a time. finish closes the block, pads to a byte and
 * appends the sum, so it is called once, after every row.
 */
#include "RowDeflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

// The limits deflate sets: matches of 3 to 258 bytes, reaching back at most 32768 bytes.
constexpr size_t kMaxMatch = 258;
constexpr size_t kMinMatch = 3;
constexpr size_t kWindow = 32768;
constexpr unsigned kEndOfBlock = 256;

// Deflate sends Huffman codes highest bit first into a stream packed lowest bit first, so each
// code is stored reversed: 0b0011 in 4 bits becomes 0b1100.
quint16 reversedBits(unsigned code, int bits)
{
    unsigned r = 0;
    for (int k = 0; k < bits; ++k)
        r |= ((code >> k) & 1u) << (bits - 1 - k);
    return quint16(r);
}

// The fixed codes of RFC 1951 3.2.6, bits reversed as they are sent, and the length
// symbol with its extra bits for each match length.
struct FixedCodes {
    std::array<quint16, 288> code{};
    std::array<quint8, 288> bits{};
    std::array<quint16, kMaxMatch + 1> lengthSymbol{};
    std::array<quint8, kMaxMatch + 1> lengthExtraBits{};
    std::array<quint16, kMaxMatch + 1> lengthExtra{};

    FixedCodes()
    {
        for (unsigned v = 0; v < 288; ++v) {
            // 0-143: 8 bits from 0x30; 144-255: 9 bits from 0x190; 256-279: 7 bits from 0;
            // 280-287: 8 bits from 0xC0.
            const unsigned c = v < 144 ? 0x30 + v : v < 256 ? 0x190 + (v - 144) : v < 280 ? v - 256 : 0xC0 + (v - 280);
            const int n = v < 144 ? 8 : v < 256 ? 9 : v < 280 ? 7 : 8;
            code[v] = reversedBits(c, n);
            bits[v] = quint8(n);
        }
        static const quint16 base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                         31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
        static const quint8 extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        // Each length symbol covers base to base + 2^extra - 1: symbol 265 (s = 8, base 11, one
        // extra bit) takes lengths 11 and 12, so length 12 is 265 with extra value 1.
        for (int s = 0; s < 29; ++s) {
            const size_t last = s == 28 ? kMaxMatch : size_t(base[s]) + (size_t(1) << extra[s]) - 1;
            for (size_t len = base[s]; len <= last; ++len) {
                lengthSymbol[len] = quint16(257 + s);
                lengthExtraBits[len] = extra[s];
                lengthExtra[len] = quint16(len - base[s]);
            }
        }
    }
};

// Built once at static initialization and shared by every deflater.
const FixedCodes kCodes;

} // namespace

// Both distances are fixed for the whole picture, so their codes are worked out once here. A row
// longer than the window cannot reach the row above, and the clamp only keeps the lookup inside
// its table.
RowDeflater::RowDeflater(size_t rowBytes, size_t pixelBytes)
    : m_rowBytes(rowBytes), m_pixelBytes(std::max<size_t>(pixelBytes, 1)), m_window(2 * rowBytes),
      m_byPixel(distanceCode(unsigned(m_pixelBytes))), m_byRow(distanceCode(unsigned(std::min(rowBytes, kWindow)))),
      m_rowAboveInWindow(rowBytes <= kWindow)
{
    // CMF 0x78: deflate with a 32 kB window; FLG 0x01: the fastest level, the check bits.
    m_out = {0x78, 0x01};
    put(1, 1);  // the last block
    put(1, 2);  // of the fixed codes
}

// The search finds the last base not above the distance: 100 gives s = 13 (base 97), with 13 / 2 -
// 1 = 5 extra bits holding 3; 3 gives s = 2, with no extra bits.
RowDeflater::Distance RowDeflater::distanceCode(unsigned distance)
{
    static const quint16 base[30] = {1,   2,   3,   4,   5,    7,    9,    13,   17,   25,   33,   49,    65,    97,    129,
                                     193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    int s = 29;
    while (s > 0 && base[s] > distance)
        --s;
    Distance d;
    d.code = reversedBits(unsigned(s), 5);
    d.extraBits = quint8(s < 4 ? 0 : s / 2 - 1);
    d.extra = quint16(distance - base[s]);
    return d;
}

// memcpy reads eight bytes at any alignment, and the trailing zero bits of the XOR, divided by 8,
// count the equal bytes before the first difference.
size_t RowDeflater::matchLength(const uchar* a, const uchar* b, size_t most)
{
    size_t n = 0;
    while (n + 8 <= most) {
        quint64 x = 0;
        quint64 y = 0;
        std::memcpy(&x, a + n, 8);
        std::memcpy(&y, b + n, 8);
        if (x != y)  // little-endian: the lowest differing byte comes first
            return n + size_t(__builtin_ctzll(x ^ y) / 8);
        n += 8;
    }
    while (n < most && a[n] == b[n])
        ++n;
    return n;
}

// Each call adds at most 16 bits to fewer than 32 held, so the 64-bit buffer never overflows
// before the low four bytes are written out, lowest first.
void RowDeflater::put(unsigned value, int bits)
{
    m_bitBuffer |= quint64(value) << m_bitCount;
    m_bitCount += bits;
    if (m_bitCount >= 32) {
        if (m_out.size() + 4 > m_out.capacity())
            m_out.reserve(std::max<size_t>(2 * m_out.capacity(), 65536));
        const uchar bytes[4] = {uchar(m_bitBuffer), uchar(m_bitBuffer >> 8), uchar(m_bitBuffer >> 16),
                                uchar(m_bitBuffer >> 24)};
        m_out.insert(m_out.end(), bytes, bytes + 4);
        m_bitBuffer >>= 32;
        m_bitCount -= 32;
    }
}

void RowDeflater::putLiteral(unsigned symbol)
{
    put(kCodes.code[symbol], kCodes.bits[symbol]);
}

// The row above is tried first, and the pixel match is taken only when strictly longer. A pixel
// match may run past its own distance over a run of one colour, as deflate's overlapping copy
// does. Both comparisons read the input, which holds the same bytes the decoder will have
// produced. room keeps every match within the current row.
void RowDeflater::addRow(const uchar* row)
{
    uchar* current = m_window.data() + m_rowBytes;
    std::memcpy(current, row, m_rowBytes);
    m_adler = adler32(m_adler, row, uInt(m_rowBytes));
    const bool above = m_rows > 0 && m_rowAboveInWindow;
    size_t i = 0;
    while (i < m_rowBytes) {
        const size_t room = std::min(kMaxMatch, m_rowBytes - i);
        size_t best = 0;
        const Distance* distance = nullptr;
        if (above) {
            best = matchLength(current + i, current + i - m_rowBytes, room);
            distance = &m_byRow;
        }
        // The pixel before lies in this row, or at the end of the row above.
        if (best < room && (m_rows > 0 || i >= m_pixelBytes)) {
            const size_t length = matchLength(current + i, current + i - m_pixelBytes, room);
            if (length > best) {
                best = length;
                distance = &m_byPixel;
            }
        }
        // A pair shorter than three bytes cannot be coded, so the byte goes out as a literal.
        if (best >= kMinMatch) {
            putLiteral(kCodes.lengthSymbol[best]);
            put(kCodes.lengthExtra[best], kCodes.lengthExtraBits[best]);
            put(distance->code, 5);
            put(distance->extra, distance->extraBits);
            i += best;
        } else {
            putLiteral(current[i]);
            ++i;
        }
    }
    // The finished row moves to the first half and becomes the row above for the next call.
    std::memcpy(m_window.data(), current, m_rowBytes);
    ++m_rows;
}

QByteArray RowDeflater::finish()
{
    putLiteral(kEndOfBlock);
    // The last byte may be partly filled; the count can drop below zero, and the unused high bits
    // go out as zero padding.
    while (m_bitCount > 0) {
        m_out.push_back(uchar(m_bitBuffer));
        m_bitBuffer >>= 8;
        m_bitCount -= 8;
    }
    m_bitCount = 0;
    // RFC 1950 stores the Adler-32 highest byte first.
    for (int shift = 24; shift >= 0; shift -= 8)
        m_out.push_back(uchar(m_adler >> shift));
    return QByteArray(reinterpret_cast<const char*>(m_out.data()), qsizetype(m_out.size()));
}
