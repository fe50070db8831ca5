/*
 * Describes the program's icon once and writes it out as an SVG document; paintProgramArt draws
 * the same candles and line, so both pictures match. iconCandles and iconTrendLine hold fixed
 * coordinates on the kIconSize square. iconSvg emits the rounded background, then each candle's
 * wick and body, then the trend line, so later shapes lie over earlier ones.
 */
#include "IconArt.h"

#include <QString>

QVector<IconCandle> iconCandles()
{
    // Each entry is {x, width, top, bottom, high, low, up}; e.g. the first body spans x 9 to 17
    // and y 36 to 48, with its wick from 31 to 52.
    return {
        {9, 8, 36, 48, 31, 52, true},
        {21, 8, 30, 40, 26, 45, false},
        {33, 8, 22, 36, 17, 40, true},
        {45, 8, 11, 26, 7, 30, true},
    };
}

IconLine iconTrendLine()
{
    return {6, 56, 58, 30};
}

QByteArray iconSvg()
{
    // Formats an rgb value as '#' plus six hex digits padded with leading zeros, e.g. 0x1b2a41
    // gives #1b2a41.
    const auto hex = [](unsigned rgb) { return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')); };
    QString svg;
    svg += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    svg += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n")
               .arg(kIconSize);
    svg += QStringLiteral("  <rect x=\"0\" y=\"0\" width=\"%1\" height=\"%1\" rx=\"10\" fill=\"%2\"/>\n")
               .arg(kIconSize)
               .arg(hex(kIconBackground));
    for (const IconCandle& c : iconCandles()) {
        const QString colour = hex(c.up ? kIconUp : kIconDown);
        // Integer division places the wick at the body's centre: x 9 with width 8 gives 13.
        const int mid = c.x + c.width / 2;
        svg += QStringLiteral("  <line x1=\"%1\" y1=\"%2\" x2=\"%1\" y2=\"%3\" stroke=\"%4\" stroke-width=\"2\"/>\n")
                   .arg(mid)
                   .arg(c.high)
                   .arg(c.low)
                   .arg(colour);
        // The body height is bottom minus top, e.g. 48 - 36 = 12 for the first candle.
        svg += QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>\n")
                   .arg(c.x)
                   .arg(c.top)
                   .arg(c.width)
                   .arg(c.bottom - c.top)
                   .arg(colour);
    }
    const IconLine l = iconTrendLine();
    // Written last so the trend line is drawn over the candles.
    svg += QStringLiteral("  <line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"3\" "
                          "stroke-linecap=\"round\"/>\n")
               .arg(l.x1)
               .arg(l.y1)
               .arg(l.x2)
               .arg(l.y2)
               .arg(hex(kIconLine));
    svg += QStringLiteral("</svg>\n");
    return svg.toUtf8();
}
