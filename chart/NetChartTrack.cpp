// The chart window's pointer, tracking crosshair and bar tip.
#include "NetChart.h"

#include "ChartColours.h"
#include "ChartPointers.h"
#include "Dates.h"
#include "SurfaceWidget.h"
#include "ToolTips.h"

#include <QSignalBlocker>
#include <QTimer>

namespace {

PixelRect pixelRect(const ChartBox& b) { return PixelRect{b.left, b.top, b.right, b.bottom}; }

} // namespace

void NetChart::setPointer(ChartPointer pointer)
{
    // The cursor is set only when the shape actually changes.
    if (pointer == m_pointer)
        return;
    m_pointer = pointer;
    m_pic->setCursor(chartCursor(pointer));
}

// Date of the bar in column x, counted back from today in the view's period; the row does not
// matter, so 0 is passed.
qint32 NetChart::dateAt(int x) const
{
    const ChartPoint p = pointAt(m_model.view, m_model.scale, x, 0);
    return dateOfBarsBack(DateToJulian(Today()), p.barsBack, m_model.view.period);
}

void NetChart::track(int x, int y)
{
    DrawingSurface& s = m_pic->surface();
    // The surface's signals are blocked while it is refreshed and the crosshair drawn; the caller
    // repaints the widget.
    const QSignalBlocker quiet(&s);
    s.refresh();
    if (m_model.view.cursorTracking)
        drawCrosshair(x, y);
}

void NetChart::drawCrosshair(int x, int y)
{
    const ChartView& v = m_model.view;
    const Crosshair c = crosshairAt(v, m_model.scale, DateToJulian(Today()), x, y);
    DrawingSurface& s = m_pic->surface();
    const QSignalBlocker quiet(&s);
    s.setPersistent(false);
    // The bar column and the horizontal line are drawn in XOR mode on the temporary layer, then
    // the mode goes back to Copy for the two label boxes.
    s.setDrawMode(DrawMode::Xor);
    s.setLineWidth(1);
    s.fillBox(c.column.left, c.column.top, c.column.right, c.column.bottom, chartColours().chartBackColour);
    s.line(0, c.y, v.plotRight, c.y, qbColor(PaletteIndex::LightGrey));
    s.setDrawMode(DrawMode::Copy);

    s.setForeColor(qbColor(PaletteIndex::White));
    const PixelRect priceBox = pixelRect(c.priceBox);
    s.fillRect(priceBox, qbColor(PaletteIndex::Navy));
    s.frameRect(priceBox, qbColor(PaletteIndex::Blue));
    // The price text is inset 2 pixels on each side so it clears the box frame.
    PixelRect inner = priceBox;
    inner.inflate(-2, 0);
    s.drawText(inner, c.priceText, 4);

    const PixelRect dateBox = pixelRect(c.dateBox);
    s.fillRect(dateBox, qbColor(PaletteIndex::Navy));
    s.frameRect(dateBox, qbColor(PaletteIndex::Blue));
    s.drawText(dateBox, c.dateText, 5);
    s.setPersistent(true);
}

void NetChart::SetCursorTracking(bool tOn)
{
    m_model.view.cursorTracking = tOn;
    ChartRedraw();
    if (!tOn)
        return;
    // As if the mouse had moved to the middle of the price pane.
    track(m_model.view.plotRight / 2, roundEven(m_model.view.paneEdge[1] / 2));
    m_pic->update();
}

void NetChart::showBarTip()
{
    m_tipTimer->stop();
    // A bar tip shows only during a drag begun in a pane, for the date the press landed on.
    if (m_lineMode <= 0)
        return;
    const QString text = barTipAt(m_model.series(), m_pressDate);
    if (!text.isEmpty())
        zToolTips().ShowToolTipsNow(text, m_pic);
}

void NetChart::hideBarTip()
{
    ToolTips& tips = zToolTips();
    // Hides a tip only while this chart's surface owns it, leaving other windows' tips alone.
    if (tips.tipOwner() == m_pic)
        tips.HideTips();
}
