#pragma once

#include <QObject>

class QTimer;

// The main window's timers, each a QTimer child of the window named as below:
//   Timer1      the deferred layout: three ticks, 1 ms apart, after a change of size
//               or state (layoutTick); runs once at start.
//   Timer2      the New York clock, every second (clockTick).
//   dNetTimer   the downloader pump, every 200 ms (downloaderTick).
//   QuotesTimer the quote board, every 500 ms while the symbol lists run it.
//   UpdateTimer the automatic list update, every 300 ms while on (updateTick).
//   LineWait    one 400 ms pause after the WrenLines button (lineWaitOver).
class MainTimers final : public QObject {
    Q_OBJECT
public:
    // The timers are made as children of `window`.
    explicit MainTimers(QObject* window);

    // Three layout ticks from now.
    void startDeferredLayout();
    // One lineWaitOver after the pause.
    void startLineWait();
    // The automatic list update on or off.
    void setAutoUpdate(bool on);
    // The quote board's timer, started and stopped by the symbol lists.
    QTimer* quotesTimer() const { return m_quotesTimer; }

signals:
    void layoutTick();
    void clockTick();
    void downloaderTick();
    void updateTick();
    void lineWaitOver();

private:
    QTimer* m_timer1 = nullptr;
    QTimer* m_timer2 = nullptr;
    QTimer* m_netTimer = nullptr;
    QTimer* m_quotesTimer = nullptr;
    QTimer* m_updateTimer = nullptr;
    QTimer* m_lineWait = nullptr;
    int m_layoutTicks = 0;
};
