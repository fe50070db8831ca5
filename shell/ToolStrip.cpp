/*
 * Draws a six-button toolbar: at construction it paints six 20-pixel icons side by side into one
 * image, and each paint blits the matching piece centred in a 24-pixel button. Mouse tracking
 * keeps the index of the button under the mouse and of the pressed one, which decide the raised or
 * sunken frame and which tip is shown. A release on the same button as its press emits
 * buttonClicked with that index.
 */
#include "ToolStrip.h"

#include "ToolTips.h"

#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// The order must match the drawing order in buttonImages, since both are indexed by button number.
const char* const kTips[ToolStrip::kButtonCount] = {"Quick view",    "New Chart", "New Info Grid",
                                                    "New Data Grid", "Zoom out",  "Zoom In"};

const QColor kInk(0x20, 0x20, 0x40);
const QColor kBlue(0x30, 0x60, 0xC0);
const QColor kGreen(0x20, 0x90, 0x40);
const QColor kRed(0xC0, 0x30, 0x30);
const QColor kPaper(0xFF, 0xFF, 0xF4);

// Each drawing fills one 20 by 20 cell whose top left corner is the origin.

void drawQuickView(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(2, 2, 15, 15);
    p.fillRect(3, 3, 14, 3, kBlue);
    p.fillRect(3, 6, 5, 11, QColor(0xD8, 0xE4, 0xF8));
    p.setPen(kInk);
    p.drawLine(8, 6, 8, 16);
    for (int y = 9; y <= 15; y += 3)
        p.drawLine(10, y, 15, y);
}

void drawNewChart(QPainter& p)
{
    p.setPen(kInk);
    p.drawLine(2, 17, 17, 17);
    p.drawLine(2, 2, 2, 17);
    // Four bars at x 5, 8, 11 and 14, each with a tick on the left two pixels below its high and
    // one on the right two pixels above its low.
    const int highs[4] = {10, 7, 9, 4};
    const int lows[4] = {15, 13, 14, 10};
    p.setPen(QPen(kGreen, 1));
    for (int i = 0; i < 4; ++i) {
        const int x = 5 + 3 * i;
        p.drawLine(x, highs[i], x, lows[i]);
        p.drawLine(x - 1, highs[i] + 2, x, highs[i] + 2);
        p.drawLine(x, lows[i] - 2, x + 1, lows[i] - 2);
    }
}

void drawInfoGrid(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(2, 2, 15, 15);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(10, 6), 1.6, 1.6);
    p.fillRect(9, 9, 3, 7, kBlue);
    p.fillRect(7, 9, 2, 1, kBlue);
    p.fillRect(7, 15, 7, 1, kBlue);
}

void drawDataGrid(QPainter& p)
{
    p.setPen(kInk);
    p.setBrush(kPaper);
    p.drawRect(2, 2, 15, 15);
    p.fillRect(3, 3, 14, 3, QColor(0xC0, 0xC0, 0xC0));
    for (int x = 7; x < 17; x += 5)
        p.drawLine(x, 2, x, 17);
    for (int y = 6; y < 17; y += 4)
        p.drawLine(2, y, 17, y);
}

void drawMagnifier(QPainter& p, bool plus)
{
    // Antialiasing only for the round lens and handle; it is switched off again so the 2-pixel
    // sign bars stay sharp.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
    p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12.5, 12.5), QPointF(17, 17));
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor sign = plus ? kGreen : kRed;
    // Minus is a 7 by 2 bar across the lens; the plus adds the matching 2 by 7 bar, crossing it.
    p.fillRect(5, 7, 7, 2, sign);
    if (plus)
        p.fillRect(7, 5, 2, 7, sign);
}

} // namespace

// m_strip is filled in the initialiser list, before the hidden label copies it.
ToolStrip::ToolStrip(QWidget* parent) : QWidget(parent), m_strip(buttonImages())
{
    setObjectName(QStringLiteral("mToolBar"));
    // Without tracking, mouseMoveEvent would come only while a button is held, so hover highlight
    // and tips need it.
    setMouseTracking(true);
    // Fixed at 144 by 24: six 24-pixel buttons in a row.
    setFixedSize(sizeHint());

    auto* source = new QLabel(this);
    source->setObjectName(QStringLiteral("picSource"));
    source->setPixmap(QPixmap::fromImage(m_strip));
    source->hide();
}

QImage ToolStrip::buttonImages()
{
    QImage strip(kButtonImage * kButtonCount, kButtonImage, QImage::Format_ARGB32_Premultiplied);
    // Transparent, so the window colour shows around each drawing.
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    for (int i = 0; i < kButtonCount; ++i) {
        // save and restore undo each translate, so piece i starts at x = 20 * i (button 3 at 60).
        p.save();
        p.translate(i * kButtonImage, 0);
        switch (i) {
        case 0: drawQuickView(p); break;
        case 1: drawNewChart(p); break;
        case 2: drawInfoGrid(p); break;
        case 3: drawDataGrid(p); break;
        case 4: drawMagnifier(p, false); break;
        case 5: drawMagnifier(p, true); break;
        }
        p.restore();
    }
    return strip;
}

QString ToolStrip::tipOf(int button)
{
    // An index outside 0 to 5 yields an empty string.
    return button >= 0 && button < kButtonCount ? QString::fromLatin1(kTips[button]) : QString();
}

QRect ToolStrip::buttonRect(int button) { return QRect(button * kButtonSize, 0, kButtonSize, kButtonSize); }

int ToolStrip::buttonAt(const QPoint& pos)
{
    // Negative x is refused before dividing, because integer division rounds toward zero: x = -5
    // would otherwise give button 0.
    if (pos.y() < 0 || pos.y() >= kButtonSize || pos.x() < 0)
        return -1;
    const int i = pos.x() / kButtonSize;
    // x from 144 on gives 6, hence -1.
    return i < kButtonCount ? i : -1;
}

QSize ToolStrip::sizeHint() const { return QSize(kButtonSize * kButtonCount, kButtonSize); }

void ToolStrip::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    for (int i = 0; i < kButtonCount; ++i) {
        const QRect r = buttonRect(i);
        // Sunken only while the pressed button is also under the mouse; moved off, it is drawn
        // flat and the button under the mouse is raised.
        const bool sunken = i == m_pressed && i == m_hot;
        if (sunken || i == m_hot) {
            const QColor topLeft = sunken ? QColor(0x80, 0x80, 0x80) : Qt::white;
            const QColor bottomRight = sunken ? Qt::white : QColor(0x80, 0x80, 0x80);
            p.setPen(topLeft);
            // Raised is white top and left, grey bottom and right; sunken swaps them. The top and
            // left lines stop one pixel short of the corners the others own.
            p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
            p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
            p.setPen(bottomRight);
            p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
            p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        }
        // The image sits 2 pixels in from each side, 3 when sunken, so the icon appears pushed
        // down.
        const int inset = (kButtonSize - kButtonImage) / 2 + (sunken ? 1 : 0);
        p.drawImage(r.topLeft() + QPoint(inset, inset), m_strip,
                    QRect(i * kButtonImage, 0, kButtonImage, kButtonImage));
    }
}

void ToolStrip::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // A press outside every button stores -1, so its release emits nothing.
    m_pressed = buttonAt(e->position().toPoint());
    m_hot = m_pressed;
    zToolTips().HideTips();
    update();
}

void ToolStrip::mouseMoveEvent(QMouseEvent* e)
{
    const int hot = buttonAt(e->position().toPoint());
    // Only a change of button shows or hides the tip, so resting on one button asks for its tip
    // once.
    if (hot != m_hot) {
        m_hot = hot;
        if (hot >= 0)
            zToolTips().ShowToolTips(tipOf(hot), this);
        else
            zToolTips().HideTips();
        update();
    }
}

void ToolStrip::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    const int released = buttonAt(e->position().toPoint());
    const int pressed = m_pressed;
    // Cleared before the signal, so a slot sees the strip already released.
    m_pressed = -1;
    update();
    // Press and release on different buttons, or outside them, emit nothing.
    if (pressed >= 0 && pressed == released)
        emit buttonClicked(pressed);
}

void ToolStrip::leaveEvent(QEvent*)
{
    // Only a tip this strip owns is hidden; one shown by another widget stays.
    if (zToolTips().tipOwner() == this)
        zToolTips().HideTips();
    m_hot = -1;
    update();
}
