/*
 * Implements the chart window's construction and its ChartTarget commands. The constructor builds
 * the drawing surface, the tip timer and the two quote panels; openIn wraps a chart in a tagged,
 * self-deleting sub-window wired to activated(). DrawChart reads the quote and the symbol's daily
 * bars into m_model. Most setters change m_model and then call ChartRedraw, which hands m_model,
 * the surface and today's date to m_painter and repaints the widget. m_model is the state every
 * method shares, so a change shows only after the next ChartRedraw.
 */
#include "NetChart.h"

#include "ChartColours.h"
#include "DateAxis.h"
#include "Dates.h"
#include "Dialogs.h"
#include "Format.h"
#include "PriceFile.h"
#include "QuoteIndex.h"
#include "QuotePanel.h"
#include "SurfaceWidget.h"
#include "UiFont.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 420;

qint32 todayJulian()
{
    return DateToJulian(Today());
}

} // namespace

NetChart::NetChart(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NetChart"));
    setProperty(kTagProperty, QString::fromLatin1(kChartTag));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pic = new SurfaceWidget(this);
    m_pic->setObjectName(QStringLiteral("PicChart"));
    m_pic->setCursor(Qt::CrossCursor);
    m_tipTimer = new QTimer(this);
    m_tipTimer->setObjectName(QStringLiteral("TipTimer"));
    // Single-shot at 300 ms, the hold time before a bar tip is shown.
    m_tipTimer->setSingleShot(true);
    m_tipTimer->setInterval(300);
    DrawingSurface& s = m_pic->surface();
    s.setFont(chartFont());
    s.setBackColor(chartColours().chartBackColour);
    s.setPixelScale();
    s.setPersistent(true);
    layout->addWidget(m_pic);

    m_quoteBox = new QWidget(this);
    m_bidAskBox = new QWidget(this);
    m_picQuote = new QuotePanel(QuotePanelKind::Quote, m_quoteBox);
    m_picBidAsk = new QuotePanel(QuotePanelKind::BidAsk, m_bidAskBox);
    // The quote boxes stay hidden until DrawChart has filled them.
    m_quoteBox->hide();
    m_bidAskBox->hide();
    // Each panel redraw re-places both boxes, since the bid-ask box sits below the quote box at
    // its height plus 1.
    connect(m_picQuote, &QuotePanel::drawn, this, &NetChart::placePanels);
    connect(m_picBidAsk, &QuotePanel::drawn, this, &NetChart::placePanels);

    measureFont();
    // A placeholder price range of 1 to 10 until bars are loaded; DrawChart resets it the same
    // way.
    m_model.scale.high = Fixed4::fromDouble(10);
    m_model.scale.low = Fixed4::fromDouble(1);
    connectInput();
    m_popup = [](QMenu* menu, const QPoint& at) { menu->exec(at); };
    resize(kDefaultWidth, kDefaultHeight);
}

NetChart::~NetChart() = default;

QMdiSubWindow* NetChart::openIn(QMdiArea* area)
{
    auto* chart = new NetChart;
    QMdiSubWindow* window = area->addSubWindow(chart);
    // Closing deletes the sub-window, and with it the chart, which is its child widget.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setProperty(kTagProperty, QString::fromLatin1(kChartTag));
    // On activation the chart passes its symbol to the host's symbol box through activated().
    connect(window, &QMdiSubWindow::aboutToActivate, chart, &NetChart::activated);
    window->resize(kDefaultWidth, kDefaultHeight);
    chart->StudyAdd();  // the volume pane
    window->show();
    return window;
}

ChartFactory netChartFactory()
{
    return [](QMdiArea* area) { return NetChart::openIn(area); };
}

void NetChart::measureFont()
{
    const DrawingSurface& s = m_pic->surface();
    m_model.view.charWidth = s.textWidth(QStringLiteral("0"));
    m_model.view.textHeight = s.textHeight(QStringLiteral("0"));
}

void NetChart::layoutPanes()
{
    const DrawingSurface& s = m_pic->surface();
    LayoutPanes(m_model.view, s.width(), s.height());
}

void NetChart::DrawChart(const QString& tTicker)
{
    const QString symbol = tTicker.trimmed();
    QString key = symbol;
    // A positive index from FindQuote means a stored quote exists; otherwise the quote is emptied,
    // so the panels and caption show no earlier symbol.
    if (const qint32 n = FindQuote(key); n > 0)
        m_model.quote = ReadQuote(n);
    else
        EmptyQuote(m_model.quote);

    // The caption and panels are drawn from the quote just read, so they must come after it.
    setCaption();
    drawPanels();

    // Font metrics and the layout are refreshed before the bars load, and the scale goes back to
    // its placeholder range.
    measureFont();
    m_model.scale.high = Fixed4::fromDouble(10);
    m_model.scale.low = Fixed4::fromDouble(1);
    layoutPanes();
    m_model.ticker = symbol;
    m_model.loaded = true;
    loadLines();

    // A symbol without a file shows an empty chart; one that cannot be read says why.
    if (const StoreResult load = loadChartBars(symbol, m_model.days); !load && load.code() != StoreCode::NotFound)
        dialogs().message(load.message(), QString(), MessageIcon::Exclamation);
    // The daily bars stay in days and are aggregated into bars for the current period, so
    // SetPeriod can rebuild them without reading the file again.
    aggregateBars(m_model.days, m_model.view.period, m_model.bars);
    // barsVersion goes up whenever bars is rebuilt, here and in SetPeriod.
    ++m_model.barsVersion;
    m_drawnSize = QSize(m_pic->surface().width(), m_pic->surface().height());
    ChartRedraw();
    m_quoteBox->show();
    m_bidAskBox->show();
}

void NetChart::setCaption()
{
    const QString caption = chartCaption(m_model.quote.Ticker, m_model.quote.CompanyName, m_model.view.period,
                                         m_model.logScale);
    setWindowTitle(caption);
    if (QMdiSubWindow* w = subWindow())
        w->setWindowTitle(caption);
}

void NetChart::SetPeriod(BarPeriod tPeriod)
{
    // The same period returns early, skipping the rebuild and the redraw.
    if (m_model.view.period == tPeriod)
        return;
    m_model.view.period = tPeriod;
    aggregateBars(m_model.days, tPeriod, m_model.bars);
    ++m_model.barsVersion;
    setCaption();
    ChartRedraw();
}

void NetChart::SetLogScale(bool tOn)
{
    m_model.logScale = tOn;
    // The caption shows the log setting, so it is rebuilt.
    setCaption();
    ChartRedraw();
}

void NetChart::drawPanels()
{
    m_picQuote->setQuote(m_model.quote);
    m_picBidAsk->setQuote(m_model.quote);
    m_picQuote->draw();
    m_picBidAsk->draw();
}

void NetChart::placePanels()
{
    m_quoteBox->setGeometry(0, 0, m_picQuote->width(), m_picQuote->height());
    m_bidAskBox->setGeometry(0, m_picQuote->height() + 1, m_picBidAsk->width(), m_picBidAsk->height());
    m_quoteBox->raise();
    m_bidAskBox->raise();
}

void NetChart::ChartRedraw()
{
    m_painter.redraw(m_model, m_pic->surface(), todayJulian());
    m_pic->update();
}

void NetChart::ResetOffset(bool tRedraw)
{
    m_model.view.dayOffset = 0;
    if (tRedraw)
        ChartRedraw();
}

void NetChart::scrollTo(int dayOffset)
{
    m_model.view.dayOffset = dayOffset;
    ChartRedraw();
}

void NetChart::SetChartType(ChartType tChartType)
{
    m_model.view.chartType = tChartType;
    ChartRedraw();
}

void NetChart::SetGrid(bool tShow)
{
    m_model.showGrid = tShow;
    ChartRedraw();
}

void NetChart::SetWrenBands(bool tOn)
{
    m_model.view.wrenBands = tOn;
    ChartRedraw();
}

void NetChart::SetMA(int tLenth)
{
    m_model.maLength = tLenth;
    ChartRedraw();
}

ChartSettings NetChart::settings() const
{
    ChartSettings s;
    s.chartType = m_model.view.chartType;
    s.grid = m_model.showGrid;
    s.cursorTracking = m_model.view.cursorTracking;
    s.wrenBands = m_model.view.wrenBands;
    s.period = m_model.view.period;
    s.logScale = m_model.logScale;
    // A length of 0 stands for the default average, so the settings keep the 21 from
    // ChartSettings.
    if (m_model.maLength > 0)
        s.maLength = m_model.maLength;
    return s;
}

void NetChart::SpacingBigger()
{
    if (spacingBigger(m_model.view))
        ChartRedraw();
}

void NetChart::SpacingSmaller()
{
    if (spacingSmaller(m_model.view))
        ChartRedraw();
}

void NetChart::ResetSpacing()
{
    m_model.view.barSpacing = ChartView::kDefaultSpacing;
    ChartRedraw();
}

void NetChart::CopyChart(int tWidth, int tHeight)
{
    if (QMdiSubWindow* w = subWindow(); w && tWidth > 0 && tHeight > 0) {
        w->resize(tWidth, tHeight);
        // The layouts fit the surface to the new size before the picture is taken.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    // The caption box is drawn into the persistent image so the copied picture carries it; the
    // closing ChartRedraw then draws the chart afresh.
    drawCaptionBox();
    auto* data = new QMimeData;
    data->setImageData(m_pic->surface().persistentImage());
    QString date;
    if (m_model.chartDate != 0)
        date = formatDate(dateOfJulian(m_model.chartDate), QStringLiteral("yymmdd"));
    // The text is the lower-case symbol, an underscore and the chart date as yymmdd, with nothing
    // after the underscore when no bar is in view.
    data->setText(m_model.ticker.toLower() + QLatin1Char('_') + date);
    QApplication::clipboard()->setMimeData(data);
    ChartRedraw();
}

void NetChart::drawCaptionBox()
{
    ChartPainter::drawCaptionBox(m_model, m_pic->surface());
}

QMdiSubWindow* NetChart::subWindow() const
{
    // Walks up through all parents, so the sub-window is found even when further widgets lie
    // between it and the chart.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
    }
    return nullptr;
}

void NetChart::activated()
{
    // A chart with no symbol yet leaves the symbol box as it is.
    if (m_model.ticker.isEmpty())
        return;
    if (m_host)
        m_host->showSymbol(m_model.ticker);
}
