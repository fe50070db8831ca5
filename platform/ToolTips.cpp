/*
 * Runs the single tool-tip window. ShowToolTips and ShowToolTipsNow go through start, which
 * records the text and owner, watches the owner for Leave and restarts a single-shot timer. When
 * the timer fires, showTip measures, places, paints and shows the window. Leaving the owner,
 * moving the mouse over the tip or entering it all lead to HideTips, which stops the timer and
 * hides the window.
 */
#include "ToolTips.h"

#include "Palette.h"
#include "TipLayout.h"
#include "UiFont.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

ToolTips::ToolTips() : SurfaceWidget(nullptr)
{
    setObjectName(QStringLiteral("zToolTips"));
    // The window has no frame and never takes focus, so showing a tip leaves keyboard focus with
    // the control under the mouse.
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    surface().setFont(chartFont());
    surface().setBackColor(qbColor(PaletteIndex::Teal));
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("ToolTipTimer"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ToolTips::showTip);
    // Any mouse movement over the tip itself hides it.
    connect(this, &SurfaceWidget::mouseMoved, this, &ToolTips::HideTips);
}

void ToolTips::ShowToolTips(const QString& tString, QWidget* tHwnd) { start(tString, tHwnd, kDelayMs); }

void ToolTips::ShowToolTipsNow(const QString& tString, QWidget* tHwnd) { start(tString, tHwnd, kNowMs); }

void ToolTips::start(const QString& text, QWidget* owner, int delayMs)
{
    // Only the previous owner's filter is removed, so the old control's Leave no longer hides a
    // tip that now belongs to another control.
    if (m_owner && m_owner != owner)
        m_owner->removeEventFilter(this);
    m_text = text;
    m_owner = owner;
    if (owner)
        owner->installEventFilter(this);
    // Restarting the single-shot timer drops any pending show, so only the latest request's text
    // appears.
    m_timer->start(delayMs);
}

void ToolTips::HideTips()
{
    m_timer->stop();
    hide();
}

void ToolTips::showTip()
{
    DrawingSurface& s = surface();
    // The width is measured with a trailing space added, as tipSize expects.
    const QSize size = tipSize(s.textWidth(m_text + QLatin1Char(' ')), s.textHeight(m_text));
    const QPoint mouse = QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(mouse);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Without any screen a huge rectangle stands in, so the tip is never pushed left.
    const QRect r = tipRect(size, mouse, screen ? screen->geometry() : QRect(0, 0, 1 << 20, 1 << 20));
    setGeometry(r);
    s.resize(r.width(), r.height());

    const PixelRect all{0, 0, r.width(), r.height()};
    s.setForeColor(qbColor(PaletteIndex::White));
    // Text with CR LF breaks is painted on black without an edge, and single-line text on teal
    // inside a bump edge.
    if (m_text.contains(QLatin1String("\r\n"))) {
        s.fillRect(all, qbColor(PaletteIndex::Black));
        s.drawText(PixelRect{0, 4, r.width(), r.height()}, m_text, 7);
    } else {
        s.fillRect(all, qbColor(PaletteIndex::Teal));
        s.drawEdge(all, Edge::Bump);
        s.drawText(all, m_text, 5);
    }
    show();
    raise();
}

bool ToolTips::eventFilter(QObject* watched, QEvent* event)
{
    // The Leave event is passed on after hiding, so the owner still handles it.
    if (watched == m_owner && event->type() == QEvent::Leave)
        HideTips();
    return SurfaceWidget::eventFilter(watched, event);
}

void ToolTips::enterEvent(QEnterEvent* event)
{
    HideTips();
    SurfaceWidget::enterEvent(event);
}

// The window is created on the first call and never deleted, so every caller shares one tip.
ToolTips& zToolTips()
{
    // Lives as long as the program; a top-level window needs no owner.
    static ToolTips* tips = new ToolTips;
    return *tips;
}
