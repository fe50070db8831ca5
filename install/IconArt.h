#pragma once

#include <QByteArray>
#include <QVector>

// The program's icon: four candles rising over a dark square, with a trend line under
// their lows. One description serves the icon file (SVG) and the install window's
// artwork, so both show the same picture. Coordinates are on a 64 x 64 square.

inline constexpr int kIconSize = 64;

struct IconCandle {
    int x;       // left edge of the body
    int width;   // body width
    int top;     // body top (the higher of open and close)
    int bottom;  // body bottom
    int high;    // wick top
    int low;     // wick bottom
    bool up;     // a rising day: drawn green, else red
};

inline constexpr unsigned kIconBackground = 0x1b2a41;  // rgb
inline constexpr unsigned kIconUp = 0x3ccf6e;
inline constexpr unsigned kIconDown = 0xe0533d;
inline constexpr unsigned kIconLine = 0xf2c14e;

QVector<IconCandle> iconCandles();
// The trend line from (x1, y1) to (x2, y2).
struct IconLine {
    int x1, y1, x2, y2;
};
IconLine iconTrendLine();

// The icon as an SVG document.
QByteArray iconSvg();
