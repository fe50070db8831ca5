/*
 * A chart window that implements ChartTarget by adding one line per call to a shared log and by
 * keeping whatever the setters pass it, so settings() returns them. Each line has the form
 * "<symbol>:<call>". The symbol in that prefix is read before a call changes it. So DrawChart(IBM)
 * on a window that shows MSFT is logged as "MSFT:DrawChart(IBM)", and a window made with an empty
 * symbol logs lines that begin with a bare colon. addFakeChart puts one of these windows in a
 * tagged MDI subwindow.
 */
#pragma once

#include "ChartTarget.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <QWidget>

// A chart window that writes every call it gets into a shared log, one line per call:
// "<its symbol>:<call>".
class FakeChart : public QWidget, public ChartTarget {
public:
    // The log is not owned. It must outlive the window, because every call appends to it.
    FakeChart(QString ticker, QStringList* log) : m_ticker(std::move(ticker)), m_log(log) {}

    QString Ticker() const override { return m_ticker; }
    void DrawChart(const QString& t) override
    {
        // Noted before m_ticker changes, so this line carries the symbol shown before the redraw.
        note(QStringLiteral("DrawChart(%1)").arg(t));
        m_ticker = t;
    }
    void ResetOffset(bool r) override { note(QStringLiteral("ResetOffset(%1)").arg(r)); }
    void SetChartType(ChartType t) override
    {
        // Enum values are logged as their underlying integers, so tests compare calls as plain
        // text.
        note(QStringLiteral("SetChartType(%1)").arg(qToUnderlying(t)));
        m_settings.chartType = t;
    }
    void SetGrid(bool on) override
    {
        note(QStringLiteral("SetGrid(%1)").arg(on));
        m_settings.grid = on;
    }
    void SetCursorTracking(bool on) override
    {
        note(QStringLiteral("SetCursorTracking(%1)").arg(on));
        m_settings.cursorTracking = on;
    }
    void SetWrenBands(bool on) override
    {
        note(QStringLiteral("SetWrenBands(%1)").arg(on));
        m_settings.wrenBands = on;
    }
    void SetMA(int n) override
    {
        note(QStringLiteral("SetMA(%1)").arg(n));
        m_settings.maLength = n;
    }
    void SetPeriod(BarPeriod p) override
    {
        note(QStringLiteral("SetPeriod(%1)").arg(qToUnderlying(p)));
        m_settings.period = p;
    }
    void SetLogScale(bool on) override
    {
        note(QStringLiteral("SetLogScale(%1)").arg(on));
        m_settings.logScale = on;
    }
    void SpacingBigger() override { note(QStringLiteral("SpacingBigger")); }
    void SpacingSmaller() override { note(QStringLiteral("SpacingSmaller")); }
    void ClearTrendLines() override { note(QStringLiteral("ClearTrendLines")); }
    void DrawAutoLine(int d, int b, bool r) override
    {
        // Bools are printed as 0 or 1, as in the "DrawAutoLine(120,0,1)" that the tests expect.
        note(QStringLiteral("DrawAutoLine(%1,%2,%3)").arg(d).arg(b).arg(r));
    }
    void StudyAdd() override { note(QStringLiteral("StudyAdd")); }
    void StudyRemove() override { note(QStringLiteral("StudyRemove")); }
    void CopyChart(int w, int h) override { note(QStringLiteral("CopyChart(%1,%2)").arg(w).arg(h)); }
    void ChartRedraw() override { note(QStringLiteral("ChartRedraw")); }
    ChartSettings settings() const override { return m_settings; }
    void setChartHost(ChartHost* host) override { m_host = host; }
    // Not part of ChartTarget. It lets tests reach the host that the main window installed through
    // setChartHost.
    ChartHost* host() const { return m_host; }

private:
    ChartHost* m_host = nullptr;
    void note(const QString& call) { m_log->append(m_ticker + u':' + call); }

    QString m_ticker;
    QStringList* m_log;
    ChartSettings m_settings;
};

// Adds a tagged fake chart window to `area` and shows it.
inline QMdiSubWindow* addFakeChart(QMdiArea* area, const QString& ticker, QStringList* log)
{
    QMdiSubWindow* window = area->addSubWindow(new FakeChart(ticker, log));
    // The window is deleted on close, so QPointer checks and the subwindow list see it gone once
    // the deferred delete has run.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The chart factories in these tests set this same tag, so the main window treats this
    // subwindow as one of its charts.
    window->setProperty(kTagProperty, QString::fromLatin1(kChartTag));
    window->show();
    return window;
}
