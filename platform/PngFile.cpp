#include "PngFile.h"

#include "FileError.h"
#include "RowDeflate.h"

#include <QSaveFile>

#include <zlib.h>

#include <array>
#include <cerrno>
#include <vector>

namespace {

void putBig32(QByteArray& out, quint32 v)
{
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

// A chunk: length, type, data, CRC of type and data.
void putChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    putBig32(out, quint32(data.size()));
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
    out.append(type, 4).append(data);
    putBig32(out, quint32(crc));
}

// The colours of a picture when it has at most 256, each with its index in the order
// first met: an open hash of 1024 slots keyed by the 24-bit colour.
class Palette {
public:
    static constexpr int kMaxColours = 256;

    // False once a 257th colour is met.
    bool add(quint32 rgb)
    {
        if (rgb == m_lastRgb)
            return true;
        m_lastRgb = rgb;
        size_t slot = hash(rgb);
        while (m_keys[slot] != kEmpty) {
            if (m_keys[slot] == rgb) {
                m_lastIndex = m_indices[slot];
                return true;
            }
            slot = (slot + 1) & (kSlots - 1);
        }
        if (m_colours.size() == kMaxColours)
            return false;
        m_lastIndex = uchar(m_colours.size());
        m_keys[slot] = rgb;
        m_indices[slot] = m_lastIndex;
        m_colours.push_back(rgb);
        return true;
    }
    // The index of a colour that was added.
    uchar indexOf(quint32 rgb)
    {
        add(rgb);
        return m_lastIndex;
    }
    const std::vector<quint32>& colours() const { return m_colours; }

private:
    static constexpr size_t kSlots = 1024;
    static constexpr quint32 kEmpty = 0xFFFFFFFFu;  // no 24-bit colour
    static size_t hash(quint32 rgb) { return (rgb * 2654435761u) >> 22; }

    std::array<quint32, kSlots> m_keys = [] {
        std::array<quint32, kSlots> k{};
        k.fill(kEmpty);
        return k;
    }();
    std::array<uchar, kSlots> m_indices{};
    std::vector<quint32> m_colours;
    quint32 m_lastRgb = kEmpty;
    uchar m_lastIndex = 0;
};

} // namespace

QByteArray encodePng(const QImage& source)
{
    // The rows are taken straight from 32-bit pixels, without a converted copy.
    const QImage image = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
        ? source
        : source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    const auto rowOf = [&image](int y) { return reinterpret_cast<const QRgb*>(image.constScanLine(y)); };

    Palette palette;
    bool indexed = true;
    for (int y = 0; y < h && indexed; ++y) {
        const QRgb* pixel = rowOf(y);
        for (int x = 0; x < w; ++x) {
            if (!palette.add(pixel[x] & 0xFFFFFF)) {
                indexed = false;
                break;
            }
        }
    }

    // Each row: the filter byte (none), then one index or three bytes R, G, B per pixel.
    const size_t pixelBytes = indexed ? 1 : 3;
    std::vector<uchar> row(1 + size_t(w) * pixelBytes);
    RowDeflater deflater(row.size(), pixelBytes);
    for (int y = 0; y < h; ++y) {
        const QRgb* pixel = rowOf(y);
        uchar* p = row.data();
        *p++ = 0;
        if (indexed) {
            for (int x = 0; x < w; ++x)
                *p++ = palette.indexOf(pixel[x] & 0xFFFFFF);
        } else {
            for (int x = 0; x < w; ++x) {
                *p++ = uchar(qRed(pixel[x]));
                *p++ = uchar(qGreen(pixel[x]));
                *p++ = uchar(qBlue(pixel[x]));
            }
        }
        deflater.addRow(row.data());
    }

    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    putBig32(header, quint32(w));
    putBig32(header, quint32(h));
    // 8 bits a sample; colour type 3 (palette) or 2 (RGB); deflate, no filter method, not interlaced.
    header.append(char(8)).append(char(indexed ? 3 : 2)).append(char(0)).append(char(0)).append(char(0));
    putChunk(out, "IHDR", header);
    if (indexed) {
        QByteArray colours;
        for (quint32 rgb : palette.colours())
            colours.append(char(rgb >> 16)).append(char(rgb >> 8)).append(char(rgb));
        putChunk(out, "PLTE", colours);
    }
    putChunk(out, "IDAT", deflater.finish());
    putChunk(out, "IEND", QByteArray());
    return out;
}

bool writePng(const QImage& image, const QString& path, QString* error)
{
    const QByteArray data = encodePng(image);
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = FileError::text(path, FileError::cause(file, errno));
        return false;
    }
    return true;
}
