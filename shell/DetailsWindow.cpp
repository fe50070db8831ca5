/*
 * Draws one symbol's quote record as a four-column table, with a split note beneath it, on a
 * SurfaceWidget that fills the window. ShowDetails fetches the record with detailsRecord. redraw
 * sizes the surface to the window, draws through the static drawTable and sets the caption, and
 * resizeEvent repeats redraw. drawTable takes its row height, column width and font size from
 * detailsLayout and the cell contents from detailsRows and detailsSplitsText.
 */
#include "DetailsWindow.h"

#include "DrawingSurface.h"
#include "Palette.h"
#include "QuoteDetails.h"
#include "SurfaceWidget.h"
#include "UiFont.h"

namespace {

const ColorValue kFirstBack = rgbValue(47, 108, 117);
const ColorValue kSecondBack = rgbValue(38, 88, 96);
const ColorValue kWhite = rgbValue(255, 255, 255);
const ColorValue kBlack = rgbValue(0, 0, 0);
const ColorValue kDownInk = rgbValue(255, 174, 176);
const ColorValue kUpInk = rgbValue(132, 255, 125);
constexpr int kLeftMiddle = 4;
constexpr int kCentre = 5;
constexpr int kFont8Pixels = 11;
constexpr int kFont10Pixels = 13;

// Fills and frames the cell, then writes the text 2 pixels in from either side.
void drawCell(DrawingSurface& s, const PixelRect& r, const QString& text, int align, ColorValue back)
{
    s.fillRect(r, back);
    s.frameRect(r, kBlack);
    // The text rectangle is inset 2 pixels on the left and right but keeps the cell's full height.
    s.drawText(PixelRect{r.left + 2, r.top, r.right - 2, r.bottom}, text, align);
}

ColorValue inkOf(DetailsInk ink)
{
    // Down ink maps to kDownInk and Up ink to kUpInk; every other ink value draws in white.
    return ink == DetailsInk::Down ? kDownInk : ink == DetailsInk::Up ? kUpInk : kWhite;
}

} // namespace

DetailsWindow::DetailsWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDetails"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_picture = new SurfaceWidget(this);
    m_picture->setObjectName(QStringLiteral("Picture1"));
    // A blank record is set up so that a redraw before ShowDetails still has something to draw.
    EmptyQuote(m_record);
    resize(480, 300);
}

void DetailsWindow::ShowDetails(const QString& tTicker)
{
    m_ticker = tTicker;
    m_record = detailsRecord(tTicker);
    redraw();
}

void DetailsWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    redraw();
}

void DetailsWindow::redraw()
{
    // Picture1 covers the whole window (also before the window is first shown, when
    // resize events are still pending).
    m_picture->setGeometry(rect());
    m_picture->surface().resize(width(), height());
    drawTable(m_picture->surface(), m_record);
    setWindowTitle(detailsCaption(m_record));
}

void DetailsWindow::drawTable(DrawingSurface& s, const QuoteRecord& q)
{
    s.setFont(uiFont(kFont8Pixels));
    // The layout is measured with the 11-pixel font's height of "*", before the table's own font
    // is chosen.
    const DetailsLayout l = detailsLayout(s.width(), s.height(), s.textHeight(QStringLiteral("*")));
    // A layout font size of 10 selects the 13-pixel font; any other size selects the 11-pixel one.
    const QFont normal = uiFont(l.fontSize == 10 ? kFont10Pixels : kFont8Pixels);
    const QFont bold = uiFont(l.fontSize == 10 ? kFont10Pixels : kFont8Pixels, true);
    const int w = l.columnWidth;
    const int h = l.rowHeight;
    const auto cellRect = [w, h](int col, int row, bool value) {
        // Cells are 1-based. Label cells reach one pixel further right and every cell one pixel
        // lower, so neighbouring frames share a line; for example with w=100 and h=20, value cell
        // (2,3) is {100,40,200,61}.
        return PixelRect{(col - 1) * w, (row - 1) * h, col * w + (value ? 0 : 1), row * h + 1};
    };
    const auto drawValue = [&](int col, int row, const DetailsCell& c, ColorValue back) {
        s.setFont(c.bold ? bold : normal);
        s.setForeColor(inkOf(c.ink));
        // After each value, white ink and the normal font are restored, so the next label is
        // unaffected by a bold or coloured value.
        drawCell(s, cellRect(col, row, true), c.text, kLeftMiddle, back);
        s.setForeColor(kWhite);
        s.setFont(normal);
    };

    s.setFont(normal);
    s.setForeColor(kWhite);
    const QVector<DetailsRow> rows = detailsRows(q);
    for (int i = 0; i < rows.size(); ++i) {
        const int row = i + 1;
        // The two background colours swap from row to row and between the left and right blocks,
        // giving a checkerboard.
        const ColorValue leftBack = i % 2 == 0 ? kFirstBack : kSecondBack;
        const ColorValue rightBack = i % 2 == 0 ? kSecondBack : kFirstBack;
        drawCell(s, cellRect(1, row, false), rows[i].leftLabel, kLeftMiddle, leftBack);
        drawValue(2, row, rows[i].left, leftBack);
        drawCell(s, cellRect(3, row, false), rows[i].rightLabel, kLeftMiddle, rightBack);
        drawValue(4, row, rows[i].right, rightBack);
    }

    // The split note, two rows high under the table.
    const int top = 13 * h;
    const int bottom = 15 * h + 1;
    drawCell(s, PixelRect{0, top, w + 1, bottom}, QStringLiteral("  Splits"), kLeftMiddle, kFirstBack);
    const PixelRect note{w, top, 4 * w, bottom};
    // The note cell is drawn empty and framed; its text is drawn separately below so that it can
    // take one line or two.
    drawCell(s, note, QString(), kCentre, kFirstBack);
    const QString t = detailsSplitsText(q);
    // Text wider than the note is split at splitBreak, and the second line is indented by two
    // spaces.
    if (s.textWidth(t) > note.width()) {
        const int p = splitBreak(t);
        s.drawText(PixelRect{note.left + 2, top, note.right - 2, top + h + 1}, t.left(p), kLeftMiddle);
        s.drawText(PixelRect{note.left + 2, top + h, note.right - 2, bottom}, QStringLiteral("  ") + t.mid(p),
                   kLeftMiddle);
    } else {
        s.drawText(PixelRect{note.left + 2, top, note.right - 2, bottom}, t, kLeftMiddle);
    }
    // Any surface height left below the note is painted black.
    if (s.height() > bottom)
        s.fillRect(PixelRect{0, bottom, 4 * w + 1, s.height()}, kBlack);
}
