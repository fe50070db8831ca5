/*
 * Draws the back testers' trade plot: setUpTradePlot scales and clears the surface once,
 * clearTradePlot redraws the grey zero line, and plotTrade brightens a small box at each trade's
 * point.
 */
#include "TradePlot.h"

#include "DrawingSurface.h"

void setUpTradePlot(DrawingSurface& surface)
{
    surface.setBackColor(0);
    surface.setUserScale(-660, 30, 660, -60);
    clearTradePlot(surface);
}

void clearTradePlot(DrawingSurface& surface)
{
    surface.cls();
    const ColorValue grey = qbColor(PaletteIndex::LightGrey);
    for (int x = -660; x <= 0; ++x)
        surface.setPoint(x, 0, grey);
}

void plotTrade(DrawingSurface& surface, const TradePoint& point)
{
    const ColorValue there = surface.point(point.x, point.y);
    ColorValue colour = 150;
    // Where point() gives kNoColor, nothing is drawn.
    if (there == kNoColor)
        return;
    // A colour whose red is 245 or less gains 10 (150 becomes 160); above that it is kept.
    if (there != 0)
        colour = redOf(there) <= 245 ? there + 10 : there;
    surface.fillBox(point.x, point.y, point.x + 2, point.y - 1, colour);
}
