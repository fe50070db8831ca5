/*
 * Routes the surface's key, mouse, resize and drop signals, plus the keys of both quote panels,
 * into the chart window's handlers; connectInput wires them. keyPressed scrolls one bar or passes
 * typed text to the host's symbol box. mousePressed picks a mode from where the press lands: date
 * axis, pane boundary, or a pane where a trendline starts. mouseMoved acts by that mode, and
 * mouseReleased ends it and restores the cross pointer. The three mouse handlers share the mouse
 * mode in m_model, m_lineMode and the bar-tip timer.
 */
#include "NetChart.h"

#include "QuotePanel.h"
#include "SurfaceWidget.h"

#include <QMdiSubWindow>
#include <QTimer>

void NetChart::connectInput()
{
    // Keys typed while the surface or either quote panel has focus all reach keyPressed, with the
    // modifiers dropped.
    connect(m_pic, &SurfaceWidget::keyPressed, this,
            [this](int key, Qt::KeyboardModifiers, const QString& text) { keyPressed(key, text); });
    for (QuotePanel* panel : {m_picQuote, m_picBidAsk}) {
        connect(panel, &SurfaceWidget::keyPressed, this,
                [this](int key, Qt::KeyboardModifiers, const QString& text) { keyPressed(key, text); });
    }
    connect(m_pic, &SurfaceWidget::mousePressed, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPointF pos) { mousePressed(button, pos); });
    connect(m_pic, &SurfaceWidget::mouseMoved, this,
            [this](Qt::MouseButtons buttons, Qt::KeyboardModifiers, QPointF pos) { mouseMoved(buttons, pos); });
    connect(m_pic, &SurfaceWidget::mouseReleased, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, QPointF pos) { mouseReleased(pos); });
    // The tip timer is started on every press and stopped on release or when a drag leaves the
    // pressed bar, so the bar tip shows only after holding still.
    connect(m_tipTimer, &QTimer::timeout, this, &NetChart::showBarTip);
    connect(m_pic, &SurfaceWidget::resized, this, &NetChart::surfaceResized);
    // A dropped text is taken as a ticker, trimmed and upper-cased, so " ibm " draws "IBM".
    connect(m_pic, &SurfaceWidget::textDropped, this,
            [this](const QString& text) { DrawChart(text.trimmed().toUpper()); });
}

void NetChart::keyPressed(int key, const QString& text)
{
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        // Left moves dayOffset by -1 and right by +1, one bar per key press.
        m_model.view.dayOffset += key == Qt::Key_Left ? -1 : 1;
        ChartRedraw();
        return;
    }
    // A typed character goes on in the main window's symbol box.
    if (text.isEmpty())
        return;
    const QChar c = text.front();
    if (c == u'\t')
        return;
    if (!m_host)
        return;
    // Enter sends an empty string to the symbol box; tabs and other non-printing characters are
    // dropped.
    if (c == u'\r' || c == u'\n') {
        m_host->typeIntoSymbolBox(QString());
        return;
    }
    if (!c.isPrint())
        return;
    m_host->typeIntoSymbolBox(text);
}

void NetChart::mousePressed(Qt::MouseButton button, QPointF pos)
{
    // m_lineMode is reset on every press, so a drag left over from an earlier press cannot carry
    // on.
    m_tipTimer->start();
    m_lineMode = 0;
    if (button == Qt::RightButton) {
        rightPressed(pos);
        return;
    }
    if (button != Qt::LeftButton)
        return;
    const ChartView& v = m_model.view;
    const int x = qRound(pos.x());
    const int y = qRound(pos.y());
    // Below paneBottom is the date axis; the press x and the dayOffset at that moment are kept as
    // the base that dragOffset works from in mouseMoved.
    if (y > v.paneBottom) {
        m_model.mouseMode = ChartModel::MouseMode::DateAxis;
        m_pressX = x;
        m_pressOffset = v.dayOffset;
        m_pic->setCursor(Qt::SizeHorCursor);
        m_pointer = ChartPointer::OpenHand;
    } else if (const int k = paneBoundaryAt(v, y)) {
        m_model.mouseMode = ChartModel::MouseMode::PaneBoundary;
        m_dragPane = k;
        setPointer(ChartPointer::SplitV);
    } else if (x > v.plotRight) {
        return;
    } else if (y < v.paneEdge[1]) {
        linePressed(pos, 1);
    } else {
        for (int k = 1; k <= v.studyCount; ++k) {
            if (y >= v.paneEdge[k] && y < v.paneEdge[k + 1]) {
                linePressed(pos, k + 1);
                break;
            }
        }
    }
}

void NetChart::mouseMoved(Qt::MouseButtons buttons, QPointF pos)
{
    const int x = qRound(pos.x());
    const int y = qRound(pos.y());
    switch (m_model.mouseMode) {
    case ChartModel::MouseMode::DateAxis: {
        // The offset is worked out again from the press state on every move rather than added up,
        // and the chart is redrawn only when it changes by a whole bar.
        const int offset = dragOffset(m_pressOffset, m_pressX, x, m_model.view.barSpacing);
        if (offset != m_model.view.dayOffset) {
            m_model.view.dayOffset = offset;
            ChartRedraw();
        }
        return;
    }
    case ChartModel::MouseMode::PaneBoundary:
        // When dragPaneBoundary returns false the panes are laid out afresh; the separators are
        // drawn after the redraw so they show on top.
        if (!dragPaneBoundary(m_model.view, m_dragPane, y))
            layoutPanes();
        ChartRedraw();
        ChartPainter::drawSeparators(m_model, m_pic->surface());
        m_pic->update();
        return;
    case ChartModel::MouseMode::None:
    case ChartModel::MouseMode::TrendLine:
        break;
    }
    // The pointer follows the spot only while no button is held, so it keeps its shape during a
    // drag.
    if (buttons == Qt::NoButton)
        setPointer(pointerAt(m_model.view, x, y));
    track(x, y);
    // Leaving the pressed bar's date during a line drag cancels the pending bar tip.
    if (m_lineMode > 0 && dateAt(x) != m_pressDate) {
        m_tipTimer->stop();
        hideBarTip();
    }
    if (m_lineMode == 1)
        lineMoved(pos);
    m_pic->update();
}

void NetChart::mouseReleased(QPointF pos)
{
    m_tipTimer->stop();
    hideBarTip();
    // The mode is copied and cleared first, so lineReleased already runs with m_lineMode at 0.
    const int lineMode = m_lineMode;
    m_lineMode = 0;
    if (lineMode == 1)
        lineReleased(pos);
    m_pic->surface().setPersistent(true);
    // Already idle with the cross pointer, as after a plain click, needs no redraw.
    if (m_pointer == ChartPointer::Cross && m_model.mouseMode == ChartModel::MouseMode::None)
        return;
    setPointer(ChartPointer::Cross);
    m_model.mouseMode = ChartModel::MouseMode::None;
    ChartRedraw();
}

void NetChart::surfaceResized(int width, int height)
{
    QMdiSubWindow* w = subWindow();
    // Nothing is done while the sub-window is minimized, or when the size matches the last one
    // drawn.
    if ((w && w->isMinimized()) || QSize(width, height) == m_drawnSize)
        return;
    // With no ticker, only the font measure and pane layout are refreshed; otherwise the whole
    // chart is drawn again for the current ticker.
    if (m_model.ticker.isEmpty()) {
        measureFont();
        layoutPanes();
        m_drawnSize = QSize(width, height);
        ChartRedraw();
    } else {
        DrawChart(m_model.ticker);
    }
}
