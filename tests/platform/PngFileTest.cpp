/*
 * Tests encodePng and writePng. Every encoded picture must load back through QImage with the same
 * pixels. The encoder must choose indexed colour for up to 256 distinct colours and RGB above
 * that, dropping alpha and converting other pixel formats. A failed write must return false with a
 * message that starts with the path.
 */
#include "PngFile.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The colour type byte of the IHDR chunk: 2 RGB, 3 indexed.
int colourType(const QByteArray& png) { return png.size() > 25 ? int(uchar(png[25])) : -1; }

// Builds a picture of the given format by asking colour for every pixel.
QImage filled(int w, int h, QImage::Format format, const std::function<QRgb(int, int)>& colour)
{
    QImage image(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, colour(x, y));
    return image;
}

} // namespace

// Every picture reads back pixel for pixel, indexed up to 256 colours and RGB above.
TEST(PngFile, ReadsBackPixelForPixelIndexedOrRgb)
{
    struct Row {
        const char* name;
        QImage image;
        int colourType;
    };
    // "256 colours, white last" has 255 distinct colours plus white, so it stays indexed. In "257
    // colours" x % 256 repeats the first colour at x = 256, except for one pixel that adds a 257th
    // colour and forces RGB.
    const Row rows[] = {
        {"one pixel", filled(1, 1, QImage::Format_RGB32, [](int, int) { return qRgb(1, 2, 3); }), 3},
        {"a chart's few flat colours",
         filled(300, 200, QImage::Format_RGB32,
                [](int x, int y) { return y % 50 == 0 ? qRgb(255, 255, 255) : x % 7 == 0 ? qRgb(0, 128, 0) : qRgb(32, 80, 112); }),
         3},
        {"256 colours, white last",
         filled(256, 3, QImage::Format_RGB32, [](int x, int) { return x == 255 ? qRgb(255, 255, 255) : qRgb(x, 255 - x, x / 2); }),
         3},
        {"257 colours",
         filled(257, 3, QImage::Format_RGB32, [](int x, int y) { return y == 2 && x == 256 ? qRgb(1, 1, 1) : qRgb(x % 256, 7, 9); }),
         2},
        {"every pixel its own colour",
         filled(600, 40, QImage::Format_RGB32, [](int x, int y) { return qRgb(x % 256, (x / 256) * 40 + y, (x * y) % 256); }),
         2},
        {"alpha is dropped",
         filled(20, 20, QImage::Format_ARGB32, [](int x, int y) { return qRgba(x * 10, y * 10, 50, 255); }), 2},
        {"other formats are converted",
         filled(33, 9, QImage::Format_RGB888, [](int x, int y) { return qRgb(x, y, 200); }), 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray png = encodePng(row.image);
        // Offset 25 is after the 8-byte signature, the IHDR length and type, width, height and bit
        // depth.
        EXPECT_EQ(colourType(png), row.colourType);
        QImage back;
        ASSERT_TRUE(back.loadFromData(png, "png"));
        // Both sides are converted to RGB32, because the decoded picture need not come back in the
        // format it was built in.
        EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), row.image.convertToFormat(QImage::Format_RGB32));
    }
}

TEST(PngFile, WritesTheFileWholeOrSaysWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage image = filled(40, 30, QImage::Format_RGB32, [](int x, int y) { return qRgb(x * 6, y * 8, 90); });
    QString why;
    const QString path = dir.filePath(QStringLiteral("chart.png"));
    ASSERT_TRUE(writePng(image, path, &why)) << why.toStdString();
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), image);

    // The missing subfolder makes the write fail.
    const QString nowhere = dir.filePath(QStringLiteral("missing/chart.png"));
    EXPECT_FALSE(writePng(image, nowhere, &why));
    EXPECT_TRUE(why.startsWith(nowhere)) << why.toStdString();
}
