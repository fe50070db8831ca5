#pragma once

#include "SurfaceWidget.h"

#include <QPointer>

class QTimer;

// The program's one tool-tip window `zToolTips`. A control asks for a tip with its
// text and itself as the owner; the tip shows near the mouse after a delay
// (`ToolTipTimer`), never takes the focus, and hides when the mouse moves over it,
// when the mouse leaves the owner, or on HideTips. A text with line breaks (CR LF) is
// printed white on black line by line; a single line is centred in a bump edge.
class ToolTips : public SurfaceWidget {
    Q_OBJECT
public:
    static constexpr int kDelayMs = 600;
    static constexpr int kNowMs = 1;

    ToolTips();

    // Shows `tString` near the mouse after 600 ms, owned by `tHwnd`.
    void ShowToolTips(const QString& tString, QWidget* tHwnd);
    // The same after 1 ms.
    void ShowToolTipsNow(const QString& tString, QWidget* tHwnd);
    // Stops the timer and hides the tip.
    void HideTips();

    QString tipText() const { return m_text; }
    QWidget* tipOwner() const { return m_owner; }
    QTimer* toolTipTimer() const { return m_timer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    void start(const QString& text, QWidget* owner, int delayMs);
    void showTip();

    QString m_text;
    QPointer<QWidget> m_owner;
    QTimer* m_timer = nullptr;
};

// The tool-tip window, made on first use and kept for the rest of the run.
ToolTips& zToolTips();
