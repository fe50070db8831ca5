#include "PngFile.h"

#include "FileError.h"

#include <QSaveFile>

#include <array>
#include <cerrno>

namespace {

const std::array<quint32, 256>& crcTable()
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

void putBig32(QByteArray& out, quint32 v)
{
    out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}

// A chunk: length, type, data, CRC of type and data.
void putChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    putBig32(out, quint32(data.size()));
    const qsizetype from = out.size();
    out.append(type, 4).append(data);
    quint32 crc = 0xFFFFFFFFu;
    for (qsizetype i = from; i < out.size(); ++i)
        crc = crcTable()[(crc ^ uchar(out[i])) & 0xFF] ^ (crc >> 8);
    putBig32(out, crc ^ 0xFFFFFFFFu);
}

} // namespace

QByteArray encodePng(const QImage& source)
{
    // The rows are taken straight from 32-bit pixels, without a converted copy.
    const QImage image = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
        ? source
        : source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    QByteArray rows;
    rows.resize(qsizetype(h) * (1 + 3 * qsizetype(w)));
    char* p = rows.data();
    for (int y = 0; y < h; ++y) {
        *p++ = 0;  // filter: none
        const QRgb* pixel = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            *p++ = char(qRed(pixel[x]));
            *p++ = char(qGreen(pixel[x]));
            *p++ = char(qBlue(pixel[x]));
        }
    }
    // qCompress gives a zlib stream after four bytes of length.
    const QByteArray deflated = qCompress(rows, 1).mid(4);

    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    putBig32(header, quint32(w));
    putBig32(header, quint32(h));
    header.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));  // 8-bit RGB
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", deflated);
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
