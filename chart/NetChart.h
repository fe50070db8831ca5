#pragma once

#include "ChartCursor.h"
#include "ChartTarget.h"
#include "ChartModel.h"
#include "ChartPainter.h"

#include <QWidget>

#include <functional>
#include <optional>

class QMdiArea;
class QMenu;
class QMdiSubWindow;
class QTimer;
class QuotePanel;
class SurfaceWidget;

// The chart window: the daily bars of one symbol on the surface `PicChart`, with the
// quote panels `picQuote` and `picBidAsk` over its top-left corner. It lives in a
// sub-window of the main window tagged "NetChart".
//
// It draws the moving average, the WrenBands and the trendlines; a left-button drag on
// the price pane draws a trendline. The pointer changes with what a press would do;
// with cursor tracking on, a crosshair with price and day labels follows the mouse on
// the surface's temporary layer. Holding the left button on a bar for 300 ms
// (`TipTimer`) shows the bar's values in the tool-tip window; the right button opens
// the main window's chart menu.
class NetChart : public QWidget, public ChartTarget {
    Q_OBJECT
public:
    explicit NetChart(QWidget* parent = nullptr);
    ~NetChart() override;

    // Creates a chart in its own sub-window of `area`, tagged "NetChart", with the
    // volume pane added, and shows it. The factory the main window is given.
    static QMdiSubWindow* openIn(QMdiArea* area);

    // ChartTarget
    QString Ticker() const override { return m_model.ticker; }
    void DrawChart(const QString& tTicker) override;
    void ResetOffset(bool tRedraw) override;
    void SetChartType(ChartType tChartType) override;
    void SetPeriod(BarPeriod tPeriod) override;
    void SetLogScale(bool tOn) override;
    void SetGrid(bool tShow) override;
    void SetCursorTracking(bool tOn) override;
    void SetWrenBands(bool tOn) override;
    void SetMA(int tLenth) override;
    void SpacingBigger() override;
    void SpacingSmaller() override;
    void ClearTrendLines() override;
    void DrawAutoLine(int tMaxDays, int tDaysBack, bool tResistance) override;
    // The first pane shows the volume; every further one asks which study it shows
    // (dialogs().choose); a study drawn over the prices adds no pane.
    void StudyAdd() override;
    void StudyRemove() override;
    void CopyChart(int tWidth, int tHeight) override;
    ChartSettings settings() const override;
    void setChartHost(ChartHost* host) override { m_host = host; }

    // Adds a study: over the prices, or in a new pane (after the volume pane, which is
    // added first when there is none). "too many studies" at seven panes.
    void addStudy(const StudyChoice& choice);
    // Removes study pane `pane` (1..studyCount); the panes below move up.
    void removePane(int pane);
    // Removes the k-th study over the prices (0 the first added).
    void removeOverlay(int k);
    // The right button's menu of what lies at y: the studies over the price pane
    // ("mnuPricePane") or the study of a pane ("mnuStudyPane"); nullptr where there is
    // none (the main window's chart menu pops up instead). The caller owns it.
    QMenu* studyMenu(int y);
    // How a pop-up menu is shown; tests replace it. Default: QMenu::exec.
    void setPopup(std::function<void(QMenu*, const QPoint&)> popup) { m_popup = std::move(popup); }

    void ResetSpacing();
    // Puts the right edge `dayOffset` weekdays from today and redraws.
    void scrollTo(int dayOffset);
    // The full redraw of the chart surface.
    void ChartRedraw() override;
    // The date (yyyymmdd) of the newest bar drawn; 0 when no bar is in view.
    qint32 ChartDate() const { return m_model.chartDate; }

    const ChartModel& model() const { return m_model; }
    SurfaceWidget* picChart() const { return m_pic; }
    QuotePanel* picQuote() const { return m_picQuote; }
    QuotePanel* picBidAsk() const { return m_picBidAsk; }
    QTimer* tipTimer() const { return m_tipTimer; }
    ChartPointer pointer() const { return m_pointer; }
    // 0 no press; 1 a left press on the price pane; k + 1 a left press in study pane k.
    int lineMode() const { return m_lineMode; }

private:
    void measureFont();
    // The caption "SYMBOL : Company : weekly chart, log" on the window and its sub-window.
    void setCaption();
    void layoutPanes();
    void drawPanels();
    // The box with the symbol, company, date and program that a copied picture carries.
    void drawCaptionBox();
    void placePanels();
    QMdiSubWindow* subWindow() const;
    // Shows the symbol in the main window's symbol box.
    void activated();

    // Input on the surface (NetChartInput.cpp).
    void connectInput();
    void keyPressed(int key, const QString& text);
    void mousePressed(Qt::MouseButton button, QPointF pos);
    void mouseMoved(Qt::MouseButtons buttons, QPointF pos);
    void mouseReleased(QPointF pos);
    // The pointer, the crosshair and the bar tip (NetChartTrack.cpp).
    void setPointer(ChartPointer pointer);
    // Clears the temporary layer and draws the crosshair at (x, y) when tracking is on.
    void track(int x, int y);
    void drawCrosshair(int x, int y);
    void showBarTip();
    void hideBarTip();
    qint32 dateAt(int x) const;
    // Drawing a trendline with the mouse (NetChartLines.cpp).
    void linePressed(QPointF pos, int lineMode);
    void lineMoved(QPointF pos);
    void lineReleased(QPointF pos);
    TrendLine lineTo(QPointF pos) const;
    // The symbol's lines from its file, and back (a failed write is shown).
    void loadLines();
    void saveLines();
    // Stores a new line of the symbol on show in its table and file.
    void addLine(const TrendLine& line);
    void surfaceResized(int width, int height);
    // Studies (NetChartStudies.cpp).
    void addPane(const std::optional<StudyChoice>& choice);
    void rightPressed(QPointF pos);
    // Asks for new parameters of `choice`; false when cancelled or refused (with a message).
    bool editStudy(StudyChoice& choice);

    ChartModel m_model;
    ChartPainter m_painter;
    SurfaceWidget* m_pic = nullptr;
    QWidget* m_quoteBox = nullptr;
    QWidget* m_bidAskBox = nullptr;
    QuotePanel* m_picQuote = nullptr;
    QuotePanel* m_picBidAsk = nullptr;
    QSize m_drawnSize;     // surface size at the last DrawChart
    int m_pressX = 0;      // date-axis drag: where it started
    int m_pressOffset = 0;
    int m_dragPane = 0;    // pane-boundary drag: the boundary
    int m_lineMode = 0;        // see lineMode()
    ChartPoint m_lineStart;    // where the left button was pressed, snapped to bar and price
    qint32 m_pressDate = 0;    // the date of that bar
    ChartPointer m_pointer = ChartPointer::Cross;
    QTimer* m_tipTimer = nullptr;
    ChartHost* m_host = nullptr;
    std::function<void(QMenu*, const QPoint&)> m_popup;
};

// NetChart::openIn as the main window's chart factory (MainMDI::setChartFactory).
ChartFactory netChartFactory();
