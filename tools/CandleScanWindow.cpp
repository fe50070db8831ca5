/*
 * A window that classifies the latest quote of listed symbols and shows the result. It holds one
 * quote in m_quote. Every display path stores a quote there first, then calls CalcCandle for the
 * name and DrawCandle for the picture and the Open, Close and Size values. A click in List1 shows
 * that symbol, and a click in List2 also charts it through the host. "Scan List" hands the symbol
 * list and the quote index path to a ListRun worker, which opens its own index and classifies on a
 * thread pool. Results come back through RunBatches to showBatch, which appends lines and then
 * shows the candle scanned last.
 */
#include "CandleScanWindow.h"

#include "ListPool.h"
#include "ListRun.h"
#include "Palette.h"
#include "QuoteIndex.h"
#include "RunBar.h"
#include "SectorListBox.h"
#include "SurfaceWidget.h"
#include "ToolHost.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

QListWidget* resultList(const char* name, QWidget* parent)
{
    // The fixed-pitch font keeps candleLine's columns aligned, and uniform item sizes spare the
    // list from measuring each row.
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setFont(fixedPitchFont());
    list->setUniformItemSizes(true);
    return list;
}

} // namespace

CandleScanWindow::CandleScanWindow(ToolHost& host, QWidget* parent) : QWidget(parent, Qt::Window), m_host(host)
{
    setObjectName(QStringLiteral("frmCandleScan"));
    setWindowTitle(QStringLiteral("Candle Scanner"));
    // The window deletes itself when closed, so UnloadMe ends it.
    setAttribute(Qt::WA_DeleteOnClose);

    const SectorFrame sector = makeSectorFrame(this);
    QGroupBox* sectorFrame = sector.frame;
    m_combo = sector.combo;
    m_list1 = sector.list;

    m_scan = new QPushButton(QStringLiteral("Scan List"), this);
    m_scan->setObjectName(QStringLiteral("Command2"));

    auto* chartFrame = new QGroupBox(QStringLiteral("Show Chart"), this);
    m_list2 = resultList("List2", chartFrame);
    (new QVBoxLayout(chartFrame))->addWidget(m_list2);

    auto* textFrame = new QGroupBox(QStringLiteral("Scan Results, copy and paste"), this);
    m_text2 = new QPlainTextEdit(textFrame);
    m_text2->setObjectName(QStringLiteral("Text2"));
    m_text2->setFont(fixedPitchFont());
    m_text2->setLineWrapMode(QPlainTextEdit::NoWrap);
    // One result line fits without scrolling sideways.
    const int lineWidth = QFontMetrics(fixedPitchFont()).horizontalAdvance(candleLine(QStringLiteral("LONGSYMBOL"),
                                                                                      QStringLiteral("umbrella(inverted)")));
    // The sample line is 28 characters: a 9-character symbol, a space and the 18-character
    // umbrella(inverted). A further 30 pixels are added on top of that width.
    m_text2->setMinimumWidth(lineWidth + 30);
    m_list2->setMinimumWidth(lineWidth + 30);
    (new QVBoxLayout(textFrame))->addWidget(m_text2);

    m_candle = new QLabel(this);
    m_candle->setObjectName(QStringLiteral("lblCandle"));
    // As wide as the longest name from the start, so that a name never moves the layout.
    int nameWidth = 0;
    for (const QString& name : candleNames())
        nameWidth = std::max(nameWidth, m_candle->fontMetrics().horizontalAdvance(name));
    m_candle->setMinimumWidth(nameWidth + 8);
    m_picture = new SurfaceWidget(this);
    m_picture->setObjectName(QStringLiteral("Picture1"));
    // DrawCandle scales prices to the surface's height, so the candle's vertical scale follows
    // this fixed size.
    m_picture->setFixedSize(61, 161);
    m_picture->surface().setBackColor(qbColor(PaletteIndex::Black));
    m_picture->surface().cls();

    auto* valuesLayout = new QVBoxLayout;
    const char* captions[3] = {"Open", "Close", "Size"};
    for (int i = 0; i < 3; ++i) {
        auto* frame = new QGroupBox(QLatin1String(captions[i]), this);
        frame->setObjectName(QStringLiteral("frame1_%1").arg(i));
        m_values[i] = new QLabel(frame);
        m_values[i]->setObjectName(QStringLiteral("lblVal_%1").arg(i));
        (new QVBoxLayout(frame))->addWidget(m_values[i]);
        valuesLayout->addWidget(frame);
    }
    valuesLayout->addStretch();

    m_run = new ListRun(this);
    m_runBar = new RunBar(m_run, this);
    // scanList disables the button while a run is going; it is only enabled again when the run
    // emits finished.
    connect(m_run, &ListRun::finished, this, [this] { m_scan->setEnabled(true); });

    // Column 0 holds the sector frame across three rows. Column 1 holds the button and the two
    // result boxes, column 2 the name, the picture and the values, and the run bar spans the
    // bottom row.
    auto* layout = new QGridLayout(this);
    layout->addWidget(sectorFrame, 0, 0, 3, 1);
    layout->addWidget(m_scan, 0, 1);
    layout->addWidget(chartFrame, 1, 1);
    layout->addWidget(textFrame, 2, 1);
    layout->addWidget(m_candle, 0, 2);
    layout->addWidget(m_picture, 1, 2);
    layout->addLayout(valuesLayout, 2, 2);
    layout->addWidget(m_runBar, 3, 0, 1, 3);

    m_sectors = new SectorListBox(m_combo, m_list1, this);
    connect(m_scan, &QPushButton::clicked, this, &CandleScanWindow::scanList);
    connect(m_list1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { showSymbol(item->text()); });
    connect(m_list2, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The symbol is the text before the first space of a candleLine row.
        const QString symbol = item->text().section(u' ', 0, 0);
        m_host.chartSymbol(symbol);
        showSymbol(symbol);
    });
    m_sectors->fill();
    resize(620, 420);
}

void CandleScanWindow::LoadSector(const QString& tSector)
{
    show();
    raise();
    // An empty name leaves the current sector choice as it is.
    if (!tSector.isEmpty())
        m_sectors->choose(tSector);
}

void CandleScanWindow::CalcCandle(bool AddList)
{
    const CandleResult r = classifyCandle(m_quote);
    // Stored even when the quote is not classified, so candleName() then reads empty.
    m_candleName = r.name;
    // A quote without a name, checked or not, never shows the previous symbol's name.
    m_candle->setText(r.name);
    // An unclassified quote leaves the value labels untouched here; DrawCandle sets them from
    // candleMeasures anyway.
    if (!r.classified)
        return;
    showMeasures(r.measures);
    // showBatch and showSymbol pass false: batch lines are added already, and showing a symbol
    // must not add a line.
    if (AddList && !r.name.isEmpty()) {
        const QString line = candleLine(m_quote.Ticker, r.name);
        m_list2->addItem(line);
        // Moving the cursor to the end first keeps a line from landing where the user left it.
        m_text2->moveCursor(QTextCursor::End);
        m_text2->insertPlainText(line + u'\n');
    }
}

void CandleScanWindow::DrawCandle()
{
    DrawingSurface& s = m_picture->surface();
    s.cls();
    CandleMeasures m;
    // A quote without an open has no size: nothing to draw or show.
    if (!candleMeasures(m_quote, m)) {
        for (QLabel* label : m_values)
            label->clear();
        s.refresh();
        return;
    }
    const double h = s.height();
    const double w = s.width();
    // The scale leaves 1 % below the low and 2 % above the high. For example, low 100 and high 110
    // on a 161-pixel height give lo 99, hi 112.2 and k of about 12.2, so the high maps to y 27 and
    // the low to y 149.
    const double lo = m_quote.Low * 0.99;
    const double hi = m_quote.High * 1.02;
    const double span = hi - lo;
    // The span is 0 only when both bounds coincide, as with a high and low of 0; the candle is
    // then skipped so the scale never divides by 0.
    if (span != 0) {
        const double k = h / span;
        const auto y = [&](double p) { return int(std::nearbyint(h - (p - lo) * k)); };
        const int x = int(std::nearbyint(w / 2));
        PixelRect wick;
        // The wick is three pixels wide, around the centre column.
        wick.set(x - 1, y(m_quote.High), x + 1, y(m_quote.Low));
        PixelRect body;
        ColorValue colour;
        // A close below the open draws red; an equal or higher close draws green.
        if (m_quote.LastPrice < m_quote.Open) {
            // The extra pixel at the bottom still gives the body a row when open and close map to
            // the same y.
            body.set(x - 6, y(m_quote.Open), x + 6, y(m_quote.LastPrice) + 1);
            colour = qbColor(PaletteIndex::Red);
        } else {
            body.set(x - 6, y(m_quote.LastPrice), x + 6, y(m_quote.Open) + 1);
            colour = qbColor(PaletteIndex::Green);
        }
        // The wick goes first so the body covers its middle, and the white frame goes last so it
        // stays visible.
        s.fillRect(wick, qbColor(PaletteIndex::White));
        s.fillRect(body, colour);
        s.frameRect(body, qbColor(PaletteIndex::White));
    }
    s.refresh();
    // The measures show even when the span left nothing to draw.
    showMeasures(m);
}

// What the quotes scanned since the last batch come to: the lines of those that form a
// candle, and the quote scanned last.
struct CandleScanWindow::Batch {
    QStringList lines;
    QuoteRecord last;
    // Stays false for a batch that received no quote; showBatch ignores such a batch.
    bool scanned = false;
};

void CandleScanWindow::scanList()
{
    // A click while a scan runs is ignored.
    if (m_run->isRunning())
        return;
    m_scan->setEnabled(false);
    m_list2->clear();
    m_text2->clear();
    const QStringList symbols = m_sectors->symbols();
    // Only the path crosses to the worker, which opens its own index on it. An empty path stands
    // for an index that is not open.
    const QString indexPath = quoteIndex().isOpen() ? quoteIndex().path() : QString();
    m_run->start(int(symbols.size()), [this, symbols, indexPath](ListRunContext& run) {
        QuoteIndex index;
        if (indexPath.isEmpty() || !index.open(indexPath)) {
            // No quote index: no symbol has a quote.
            run.deliver(int(symbols.size()), {});
            return;
        }
        // Each finished batch goes to showBatch.
        RunBatches<Batch> batches(run, [this](const Batch& b) { showBatch(b); });
        const bool complete = scanCandles(
            index, symbols,
            [&batches](int place, const QuoteRecord& q, const CandleResult& r) {
                Batch& batch = batches.batch();
                if (!r.name.isEmpty())
                    batch.lines << candleLine(q.Ticker, r.name);
                batch.last = q;
                batch.scanned = true;
                // Marks the symbol's place done, so RunBatches can close the batch and report
                // progress.
                batches.done(place);
            },
            toolThreads(), run.stopFlag());
        // complete is false when the stop flag cut the scan short.
        batches.finish(int(symbols.size()), complete);
    });
}

void CandleScanWindow::showBatch(const Batch& batch)
{
    if (!batch.scanned)
        return;
    m_list2->addItems(batch.lines);
    if (!batch.lines.isEmpty()) {
        m_text2->moveCursor(QTextCursor::End);
        // Each batch ends with a newline, so the next one starts on its own line.
        m_text2->insertPlainText(batch.lines.join(u'\n') + u'\n');
    }
    // The candle on show is that of the symbol scanned last.
    m_quote = batch.last;
    // false, because the batch's lines were added above.
    CalcCandle(false);
    DrawCandle();
}

bool CandleScanWindow::showSymbol(const QString& symbol)
{
    QString key = symbol;
    const qint32 n = quoteIndex().find(key);
    if (n == 0) {
        // Nothing of the previous symbol stays on show.
        EmptyQuote(m_quote);
        m_candleName.clear();
        m_candle->clear();
        for (QLabel* label : m_values)
            label->clear();
        m_picture->surface().cls();
        m_picture->surface().refresh();
        return false;
    }
    // m_quote must be set before CalcCandle and DrawCandle, since both read it.
    m_quote = quoteIndex().read(n);
    CalcCandle(false);
    DrawCandle();
    return true;
}

void CandleScanWindow::showMeasures(const CandleMeasures& m)
{
    // The label order follows the captions: Open, Close, Size.
    m_values[0]->setText(QString::number(m.pctOpen));
    m_values[1]->setText(QString::number(m.pctClose));
    m_values[2]->setText(QString::number(m.pctSize));
}
