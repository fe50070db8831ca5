/*
 * Keeps an off-screen RGB32 image that drawing calls write into. Each call maps user coordinates
 * to pixels through either a user scale or a pixel scale, then draws into target(). In persistent
 * mode that is the image itself; otherwise it is a copy made on the first draw and dropped by
 * refresh(), cls() or resize(). Lines one pixel wide go through the surface's own rasteriser,
 * which honours dotting and Xor; wider lines use QPainter. Every change emits changed().
 */
#include "DrawingSurface.h"

#include "Format.h"
#include "QtColor.h"
#include "UiFont.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <sys/mman.h>

namespace {

constexpr quint32 kOpaque = 0xFF000000u;

// A mapping of memory that holds one image's pixels.
struct ImageMapping {
    void* start = nullptr;
    size_t size = 0;
};

// Called when the image gives up its pixels: unmaps the whole region and deletes its record.
void unmapImage(void* info)
{
    auto* mapping = static_cast<ImageMapping*>(info);
    munmap(mapping->start, mapping->size);
    delete mapping;
}

// An RGB32 image of w x h, its pixels undefined. A picture of 2 MB or more (a chart of
// 1200 x 800 is 3.75 MB) gets memory of its own, aligned to and asking for 2 MB pages:
// touching a fresh page costs a fault, and that is most of the time of filling a new
// surface once, as a program drawing one picture does.
QImage newSurfaceImage(int w, int h)
{
    constexpr size_t kHugePage = size_t(2) << 20;
    const size_t bytesPerLine = size_t(w) * 4;
    const size_t bytes = bytesPerLine * size_t(h);
    if (bytes < kHugePage)
        return QImage(w, h, QImage::Format_RGB32);
    // Whole 2 MB pages from a 2 MB boundary: a page only partly asked for is not given.
    const size_t pages = (bytes + kHugePage - 1) & ~(kHugePage - 1);
    auto* mapping = new ImageMapping;
    // One extra page leaves room to move the start up to a 2 MB boundary and still have `pages`
    // bytes.
    mapping->size = pages + kHugePage;
    mapping->start = mmap(nullptr, mapping->size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping->start == MAP_FAILED) {
        delete mapping;
        // If the mapping fails, an ordinary image is returned instead.
        return QImage(w, h, QImage::Format_RGB32);
    }
    const auto address = reinterpret_cast<quintptr>(mapping->start);
    // Rounds the address up to the next 2 MB boundary inside the mapping.
    auto* pixels = reinterpret_cast<uchar*>((address + kHugePage - 1) & ~quintptr(kHugePage - 1));
#ifdef MADV_HUGEPAGE
    (void)madvise(pixels, pages, MADV_HUGEPAGE);  // a hint: without it, 4 kB pages
#endif
    // The image does not own the pixels; Qt calls unmapImage with the mapping when they are
    // released.
    return QImage(pixels, w, h, qsizetype(bytesPerLine), QImage::Format_RGB32, unmapImage, mapping);
}

// A stored colour as a pixel of the image (0xFFRRGGBB).
quint32 pixelOf(ColorValue c)
{
    return kOpaque | toRgb24(c);
}

// Pixel coordinates far outside any surface are held here, so that arithmetic on them
// cannot overflow.
int toPixel(double v)
{
    constexpr double kLimit = 1 << 24;
    // NaN fails this test too and becomes -16777216.
    if (!(v > -kLimit))
        return -static_cast<int>(kLimit);
    if (!(v < kLimit))
        return static_cast<int>(kLimit);
    return static_cast<int>(roundHalfEven(v));
}

} // namespace

DrawingSurface::DrawingSurface(int width, int height, QObject* parent)
    : QObject(parent), m_font(chartFont())
{
    // A width or height below 1 becomes 1.
    m_image = newSurfaceImage(std::max(width, 1), std::max(height, 1));
    m_image.fill(pixelOf(m_backColor));
}

void DrawingSurface::resize(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Same size: nothing changes and no signal is sent.
    if (width == m_image.width() && height == m_image.height())
        return;
    QImage grown = newSurfaceImage(width, height);
    grown.fill(pixelOf(m_backColor));
    QPainter p(&grown);
    // The old picture is kept at the top left; a larger image shows the back colour beyond it, and
    // a smaller one crops it.
    p.drawImage(0, 0, m_image);
    p.end();
    m_image = grown;
    m_hasTemporary = false;
    m_temporary = QImage();
    emit changed();
}

void DrawingSurface::setUserScale(double left, double top, double width, double height)
{
    // A zero or non-finite span would make toPixels divide by zero or give NaN, so the old scale
    // stays; left and top are not checked.
    if (width == 0 || height == 0 || !std::isfinite(width) || !std::isfinite(height))
        return;
    m_pixelScale = false;
    m_scaleLeft = left;
    m_scaleTop = top;
    m_scaleWidth = width;
    m_scaleHeight = height;
}

void DrawingSurface::setPixelScale()
{
    m_pixelScale = true;
}

QPoint DrawingSurface::toPixels(double x, double y) const
{
    if (m_pixelScale)
        return {toPixel(x), toPixel(y)};
    // With left 0, width 100 and a surface 400 pixels wide, x = 25 maps to pixel 100; a negative
    // height turns the y axis upside down.
    return {toPixel((x - m_scaleLeft) * width() / m_scaleWidth),
            toPixel((y - m_scaleTop) * height() / m_scaleHeight)};
}

QPointF DrawingSurface::fromPixels(const QPointF& pixel) const
{
    if (m_pixelScale)
        return pixel;
    // The inverse of toPixels, without rounding.
    return {m_scaleLeft + pixel.x() * m_scaleWidth / width(), m_scaleTop + pixel.y() * m_scaleHeight / height()};
}

void DrawingSurface::cls()
{
    // In non-persistent mode the base image is kept and only the temporary drawing goes.
    if (m_persistent)
        m_image.fill(pixelOf(m_backColor));
    m_hasTemporary = false;
    m_temporary = QImage();
    // The current point goes back to (0, 0).
    m_currentX = m_currentY = 0;
    emit changed();
}

void DrawingSurface::refresh()
{
    m_hasTemporary = false;
    m_temporary = QImage();
    emit changed();
}

QImage& DrawingSurface::target()
{
    if (m_persistent) {
        // Switching to persistent mode throws away any temporary drawing.
        if (m_hasTemporary) {
            m_hasTemporary = false;
            m_temporary = QImage();
        }
        return m_image;
    }
    // The first draw copies the image; later draws add to that copy until it is dropped.
    if (!m_hasTemporary) {
        m_temporary = m_image.copy();
        m_hasTemporary = true;
    }
    return m_temporary;
}

void DrawingSurface::plot(QImage& img, int x, int y, quint32 rgb) const
{
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
        return;
    auto* row = reinterpret_cast<quint32*>(img.scanLine(y));
    // Xor leaves the top byte of the pixel alone, because the colour's top byte is masked off.
    row[x] = m_drawMode == DrawMode::Xor ? row[x] ^ (rgb & 0x00FFFFFFu) : rgb;
}

void DrawingSurface::rasterLine(QImage& img, QPoint a, QPoint b, quint32 rgb, int& phase) const
{
    // Step i moves one pixel along the major axis and i * minor / major (rounded) along
    // the other; only the steps whose major coordinate lies on the surface are walked.
    const long long dx = static_cast<long long>(b.x()) - a.x();
    const long long dy = static_cast<long long>(b.y()) - a.y();
    const long long adx = std::llabs(dx), ady = std::llabs(dy);
    const long long steps = std::max(adx, ady);
    if (steps == 0)
        return;
    const bool xMajor = adx >= ady;
    const long long major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    const int majorSign = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const long long start = xMajor ? a.x() : a.y();
    const long long limit = xMajor ? img.width() : img.height();
    // Clips the steps to those whose major coordinate lies on the image; step `steps` itself, the
    // end point b, is never drawn.
    long long lo = 0, hi = steps - 1;
    if (majorSign > 0) {
        // Rightward from x = -10 on a width of 100: lo = 10, the step that lands on x = 0.
        lo = std::max(lo, -start);
        hi = std::min(hi, limit - 1 - start);
    } else {
        // Leftward from x = 150 on a width of 100: lo = 51, which lands on x = 99, and hi is at
        // most 150, which lands on x = 0.
        lo = std::max(lo, start - (limit - 1));
        hi = std::min(hi, start);
    }
    const bool dotted = m_lineStyle == LineStyle::Dot;
    // The pixels are written straight into the image's rows (32 bits a pixel), detached once.
    uchar* const bits = lo <= hi ? img.bits() : nullptr;
    const qsizetype bytesPerLine = img.bytesPerLine();
    const bool xorMode = m_drawMode == DrawMode::Xor;
    for (long long i = lo; i <= hi; ++i) {
        // A dotted line draws every other step, offset by `phase`.
        if (dotted && (phase + i) % 2 != 0)
            continue;
        const long long along = start + majorSign * i;
        // Rounds half up: with major 4 and minor 1, steps 1, 2 and 3 move 0, 1 and 1 pixels
        // across.
        const long long across = minorSign * ((2 * i * minor + major) / (2 * major));
        const long long x = xMajor ? along : a.x() + across;
        const long long y = xMajor ? a.y() + across : along;
        // The minor coordinate is still checked pixel by pixel.
        if (y >= 0 && y < img.height() && x >= 0 && x < img.width()) {
            auto* pixel = reinterpret_cast<quint32*>(bits + y * bytesPerLine) + x;
            *pixel = xorMode ? *pixel ^ (rgb & 0x00FFFFFFu) : rgb;
        }
    }
    // The phase carries the dot pattern on into the next segment.
    phase = static_cast<int>((phase + steps) % 2);
}

void DrawingSurface::drawSegment(QPoint a, QPoint b, ColorValue c)
{
    QImage& img = target();
    // Wider lines are drawn with a solid pen, so m_lineStyle has no effect on them.
    if (m_lineWidth <= 1) {
        int phase = 0;
        rasterLine(img, a, b, pixelOf(c), phase);
    } else {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, false);
        if (m_drawMode == DrawMode::Xor)
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(QPen(toQColor(c), m_lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(a, b);
    }
    emit changed();
}

void DrawingSurface::line(double x1, double y1, double x2, double y2)
{
    line(x1, y1, x2, y2, m_foreColor);
}

void DrawingSurface::line(double x1, double y1, double x2, double y2, ColorValue c)
{
    drawSegment(toPixels(x1, y1), toPixels(x2, y2), c);
    // The current point becomes the end point, in user coordinates.
    setCurrent(x2, y2);
}

void DrawingSurface::lineTo(double x, double y)
{
    lineTo(x, y, m_foreColor);
}

void DrawingSurface::lineTo(double x, double y, ColorValue c)
{
    line(m_currentX, m_currentY, x, y, c);
}

void DrawingSurface::fillPixels(QImage& img, int x1, int y1, int x2, int y2, quint32 rgb, bool xorMode) const
{
    // Ends are inclusive; a range clipped to nothing just leaves the loops empty.
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, img.width() - 1);
    y2 = std::min(y2, img.height() - 1);
    for (int y = y1; y <= y2; ++y) {
        auto* row = reinterpret_cast<quint32*>(img.scanLine(y));
        for (int x = x1; x <= x2; ++x)
            row[x] = xorMode ? row[x] ^ (rgb & 0x00FFFFFFu) : rgb;
    }
}

void DrawingSurface::fillBox(double x1, double y1, double x2, double y2, ColorValue c)
{
    const QPoint a = toPixels(x1, y1), b = toPixels(x2, y2);
    // The corners may come in any order; if both map to the same pixel, one pixel is filled.
    fillPixels(target(), std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
               std::max(a.y(), b.y()), pixelOf(c), m_drawMode == DrawMode::Xor);
    emit changed();
}

void DrawingSurface::frameBox(double x1, double y1, double x2, double y2, ColorValue c)
{
    const QPoint a = toPixels(x1, y1), b = toPixels(x2, y2);
    const int l = std::min(a.x(), b.x()), r = std::max(a.x(), b.x());
    const int t = std::min(a.y(), b.y()), btm = std::max(a.y(), b.y());
    QImage& img = target();
    const bool xorMode = m_drawMode == DrawMode::Xor;
    // The inside is filled only when the frame has at least one pixel inside it, and before the
    // edges are drawn.
    if (m_fillSolid && r - l > 1 && btm - t > 1)
        fillPixels(img, l + 1, t + 1, r - 1, btm - 1, pixelOf(m_fillColor), xorMode);
    if (m_lineWidth <= 1) {
        const quint32 rgb = pixelOf(c);
        fillPixels(img, l, t, r, t, rgb, xorMode);
        // Each edge pixel is drawn once, so Xor never turns a pixel back: a one-row box skips the
        // bottom row, and a one-column box skips the right side.
        if (btm > t)
            fillPixels(img, l, btm, r, btm, rgb, xorMode);
        if (btm - t > 1) {
            fillPixels(img, l, t + 1, l, btm - 1, rgb, xorMode);
            if (r > l)
                fillPixels(img, r, t + 1, r, btm - 1, rgb, xorMode);
        }
    } else {
        QPainter p(&img);
        if (xorMode)
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(QPen(toQColor(c), m_lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRect(l, t, r - l, btm - t);
    }
    emit changed();
}

void DrawingSurface::setPoint(double x, double y)
{
    setPoint(x, y, m_foreColor);
}

void DrawingSurface::setPoint(double x, double y, ColorValue c)
{
    const QPoint at = toPixels(x, y);
    QImage& img = target();
    if (m_lineWidth <= 1) {
        plot(img, at.x(), at.y(), pixelOf(c));
    } else {
        QPainter p(&img);
        if (m_drawMode == DrawMode::Xor)
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(Qt::NoPen);
        p.setBrush(toQColor(c));
        const double radius = m_lineWidth / 2.0;
        // A disc as wide as the line, centred on the middle of the pixel.
        p.drawEllipse(QPointF(at.x() + 0.5, at.y() + 0.5), radius, radius);
    }
    setCurrent(x, y);
    emit changed();
}

ColorValue DrawingSurface::point(double x, double y) const
{
    const QPoint at = toPixels(x, y);
    // Reads what is on show: the temporary drawing when there is one.
    const QImage& img = m_persistent || !m_hasTemporary ? m_image : m_temporary;
    // A point off the surface gives kNoColor.
    if (!img.rect().contains(at))
        return kNoColor;
    return fromRgb24(img.pixel(at) & 0x00FFFFFFu);
}

void DrawingSurface::fillRect(const PixelRect& r, ColorValue c)
{
    if (r.isEmpty())
        return;
    // The rect's right and bottom are exclusive, and Xor mode is ignored here.
    fillPixels(target(), r.left, r.top, r.right - 1, r.bottom - 1, pixelOf(c), false);
    emit changed();
}

void DrawingSurface::frameRect(const PixelRect& r, ColorValue c)
{
    if (r.isEmpty())
        return;
    QImage& img = target();
    const quint32 rgb = pixelOf(c);
    // Corners are written twice, which does no harm without Xor.
    fillPixels(img, r.left, r.top, r.right - 1, r.top, rgb, false);
    fillPixels(img, r.left, r.bottom - 1, r.right - 1, r.bottom - 1, rgb, false);
    fillPixels(img, r.left, r.top, r.left, r.bottom - 1, rgb, false);
    fillPixels(img, r.right - 1, r.top, r.right - 1, r.bottom - 1, rgb, false);
    emit changed();
}

void DrawingSurface::polyline(const QList<QPoint>& points)
{
    if (points.size() < 2)
        return;
    QImage& img = target();
    if (m_lineWidth <= 1) {
        // One phase runs through all segments, so dots carry on across the joints.
        int phase = 0;
        for (qsizetype i = 1; i < points.size(); ++i)
            rasterLine(img, points[i - 1], points[i], pixelOf(m_foreColor), phase);
    } else if (m_lineWidth == 2 && m_drawMode != DrawMode::Xor && m_lineStyle == LineStyle::Solid) {
        // A solid two-pixel line is the one-pixel line and its neighbour across the
        // line's long direction, drawn straight into the image rows.
        int phase = 0;
        for (qsizetype i = 1; i < points.size(); ++i) {
            const QPoint a = points[i - 1], b = points[i];
            // The second pixel goes below a mostly horizontal segment and to the right of a mostly
            // vertical one.
            const QPoint across = std::abs(b.x() - a.x()) >= std::abs(b.y() - a.y()) ? QPoint(0, 1) : QPoint(1, 0);
            rasterLine(img, a, b, pixelOf(m_foreColor), phase);
            phase = 0;
            rasterLine(img, a + across, b + across, pixelOf(m_foreColor), phase);
            phase = 0;
        }
    } else {
        // This path takes wider lines, Xor and dotted two-pixel lines; its pen is always solid.
        QPainter p(&img);
        if (m_drawMode == DrawMode::Xor)
            p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.setPen(QPen(toQColor(m_foreColor), m_lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(points.constData(), static_cast<int>(points.size()));
    }
    emit changed();
}
