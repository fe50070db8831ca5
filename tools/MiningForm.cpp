/*
 * Runs the back tester over a list or over one symbol and fills its lists, totals line and trade
 * plot. For a list run, listWork() copies the parameters and today's date, the worker tests with a
 * BackTester of its own, and showBatch() adds each Batch to the lists on the window thread; the
 * worker's tester becomes m_tester once every batch is shown. testSymbol() tests on the window
 * thread with m_tester instead, building on whatever beginRun(), the last run or earlier tests
 * left there.
 */
#include "MiningForm.h"

#include "Dates.h"
#include "RunBar.h"
#include "SurfaceWidget.h"
#include "ToolHost.h"
#include "TradePlot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

QLineEdit* parameterBox(const char* name, const QString& value, QWidget* parent)
{
    auto* box = new QLineEdit(value, parent);
    box->setObjectName(name);
    box->setMaximumWidth(60);
    return box;
}

} // namespace

// The public constructor makes the full back tester; with backTester false the layout is the same,
// but the List4 click and the loading of list names are left out.
MiningForm::MiningForm(ToolHost* host, QWidget* parent) : MiningForm(host, parent, true) {}

MiningForm::MiningForm(ToolHost* host, QWidget* parent, bool backTester) : MiningWindow(host, parent)
{
    setObjectName("MiningForm");
    setWindowTitle(QStringLiteral("Back Tester"));
    const BackTestParams defaults;
    m_barsUnder = parameterBox("txtBarsUnder", QString::number(defaults.barsUnder), this);
    m_barsOver = parameterBox("txtBarsOver", QString::number(defaults.barsOver), this);
    m_bars = parameterBox("txtBars", QString::number(defaults.bars), this);
    m_holdDays = parameterBox("txtHoldDays", QString::number(defaults.holdDays), this);
    m_list2 = fixedList("List2", this);
    m_list3 = fixedList("List3", this);
    m_list4 = fixedList("List4", this);
    m_list5 = new QListWidget(this);
    m_list5->setObjectName("List5");
    m_list5->setUniformItemSizes(true);
    m_text2 = new QLineEdit(this);
    m_text2->setObjectName("Text2");
    m_text2->setReadOnly(true);
    m_text2->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_check1 = new QCheckBox(QStringLiteral("Show Trades"), this);
    m_check1->setObjectName("Check1");
    m_picture1 = new SurfaceWidget(this);
    m_picture1->setObjectName("Picture1");
    m_picture1->setMinimumSize(330, 120);
    m_picture1->resize(330, 120);
    m_picture1->surface().resize(330, 120);
    m_picture1->setVisible(false);
    setUpTradePlot(m_picture1->surface());

    auto* grid = new QGridLayout(this);
    auto* params = new QGridLayout;
    const QList<QPair<QString, QLineEdit*>> boxes = {{"Bars Under", m_barsUnder}, {"Bars Over", m_barsOver},
                                                     {"Bars", m_bars}, {"Hold Days", m_holdDays}};
    for (int i = 0; i < boxes.size(); ++i) {
        auto* label = new QLabel(boxes[i].first, this);
        params->addWidget(label, 0, i);
        params->addWidget(boxes[i].second, 1, i);
        m_backTestOnly << label << boxes[i].second;
    }
    // Each list is wide enough for its columns; the lists share what the window grows by.
    fitLines(m_list2, QString::fromLatin1(kTradesHeader));
    fitLines(m_list3, QString::fromLatin1(kTotalsHeader));
    fitLines(m_list4, QString::fromLatin1(kPositionsHeader));
    // List5 has no header, so a sample row in its layout sets its width.
    fitLines(m_list5, QStringLiteral("20040121    -12.15   WXYZ"));
    m_list1->setMinimumWidth(m_list1->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWW")) + 30);
    m_text2->setMinimumWidth(
        m_text2->fontMetrics().horizontalAdvance(QStringLiteral(" -111.99 -111.99    200    100    -60 avg %gain overall"))
        + 12);
    grid->addWidget(m_combo1, 0, 0);
    grid->addLayout(params, 0, 1);
    grid->addWidget(m_command2, 0, 2);
    grid->addWidget(m_check1, 0, 3);
    grid->addWidget(m_list1, 1, 0, 4, 1);
    grid->addWidget(m_text1, 5, 0);
    QLabel* tradesHeader = fixedHeader(kTradesHeader, this);
    QLabel* totalsHeader = fixedHeader(kTotalsHeader, this);
    QLabel* positionsHeader = fixedHeader(kPositionsHeader, this);
    m_backTestOnly << tradesHeader << totalsHeader << positionsHeader << m_list3 << m_list4 << m_text2;
    grid->addWidget(tradesHeader, 1, 1);
    grid->addWidget(m_list2, 2, 1);
    grid->addWidget(totalsHeader, 1, 2, 1, 2);
    grid->addWidget(m_list3, 2, 2, 1, 2);
    grid->addWidget(m_list5, 1, 4, 2, 1);
    grid->addWidget(positionsHeader, 3, 1, 1, 3);
    grid->addWidget(m_list4, 4, 1, 1, 3);
    grid->addWidget(m_text2, 5, 1, 1, 3);
    grid->addWidget(m_picture1, 3, 4, 3, 1);
    grid->addWidget(m_runBar, 6, 0, 1, 5);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(2, 2);
    grid->setRowStretch(4, 1);

    connect(m_check1, &QCheckBox::toggled, m_picture1, &QWidget::setVisible);
    if (!backTester)
        return;
    connect(m_list4, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // A position row's second word is the symbol to chart; shorter rows, or no host, do
        // nothing.
        const QStringList words = item->text().split(u' ', Qt::SkipEmptyParts);
        if (words.size() >= 2 && m_host)
            m_host->chartSymbol(words[1]);
    });
    loadListNames();
}

BackTestParams MiningForm::params() const
{
    BackTestParams p;
    p.barsUnder = wholeNumberOf(m_barsUnder->text());
    p.barsOver = wholeNumberOf(m_barsOver->text());
    p.bars = wholeNumberOf(m_bars->text());
    p.holdDays = wholeNumberOf(m_holdDays->text());
    return p;
}

void MiningForm::beginRun()
{
    clearTradePlot(m_picture1->surface());
    // Resetting m_tester and m_list5Rows makes later single-symbol tests start from nothing, like
    // the worker's fresh tester.
    m_tester.reset();
    m_list3->clear();
    m_list4->clear();
    m_list5->clear();
    m_list5Rows.clear();
}

// What the worker sends back: the results of the symbols tested since the last batch
// and the totals line as it then stood.
struct MiningForm::Batch {
    QList<SymbolTestResult> items;
    int lastIndex = -1;
    QString text2;
};

ListRun::Work MiningForm::listWork(const QStringList& symbols)
{
    // Parameters and date are read here on the window thread and copied into the work, so the
    // worker reads no widget.
    const BackTestParams p = params();
    const qint32 today = DateToJulian(Today());
    return [this, symbols, p, today](ListRunContext& run) {
        BackTester tester;
        // The captured this is used only inside lambdas that run on the window thread.
        RunBatches<Batch> batches(run, [this](const Batch& b) { showBatch(b); });
        tester.testSymbols(
            symbols, p, today, toolThreads(),
            [&](int i, const SymbolTestResult& r) {
                Batch& batch = batches.batch();
                // lastIndex is set for skipped symbols as well, so a batch holding only skipped
                // symbols still moves the mark on.
                batch.lastIndex = i;
                if (r.outcome != SymbolTestResult::Outcome::Skipped)
                    batch.items.append(r);
                // Overwritten for each symbol, so a batch carries the totals line as it stood
                // after its last symbol.
                batch.text2 = tester.text2();
                batches.done(i);
            },
            run.stopFlag());
        // After Stop, only the symbols reported done count; otherwise all of them do.
        batches.finish(int(symbols.size()));
        // Sent after the last batch, so m_tester takes a copy of the worker's tester only once
        // every batch is shown; a later testSymbol() adds to that state.
        run.deliver(batches.doneCount(), [this, tester] { m_tester = tester; });
    };
}

void MiningForm::showBatch(const Batch& batch)
{
    QStringList trades;
    for (const SymbolTestResult& r : batch.items) {
        if (!r.problem.isEmpty())
            m_list3->addItem(r.problem);
        m_list4->addItems(r.positions);
        trades << r.trades;
        for (const TradePoint& point : r.plot)
            plotTrade(m_picture1->surface(), point);
        if (r.outcome == SymbolTestResult::Outcome::Traded)
            m_list3->addItem(r.list3Row);
    }
    if (!trades.isEmpty()) {
        // The batch's trade rows are merged into List5 in one pass, each after the rows
        // equal to it, as the tester sorts them; equal rows are the same text.
        std::sort(trades.begin(), trades.end());
        // Example: shown rows A, C and trades B, C give rows A, B, C, C with places 1 and 3;
        // inserting B at 1 and then C at 3 gives List5 the same order.
        const QStringList shown = std::exchange(m_list5Rows, QStringList());
        m_list5Rows.reserve(shown.size() + trades.size());
        std::vector<int> places;
        places.reserve(size_t(trades.size()));
        qsizetype k = 0;
        for (const QString& row : std::as_const(trades)) {
            // Shown rows not greater than the new one are copied first, so it lands after any
            // equal rows; k only moves forward, which keeps the merge to one pass over both lists.
            for (; k < shown.size() && !(row < shown.at(k)); ++k)
                m_list5Rows << shown.at(k);
            places.push_back(int(m_list5Rows.size()));
            m_list5Rows << row;
        }
        for (; k < shown.size(); ++k)
            m_list5Rows << shown.at(k);
        // In the order of their places, each lands where the merge put it.
        for (qsizetype t = 0; t < trades.size(); ++t)
            m_list5->insertItem(places[size_t(t)], trades.at(t));
    }
    // List2 shows only the last tested symbol of the batch; a batch with no kept results leaves it
    // and the scroll positions alone.
    if (!batch.items.isEmpty()) {
        m_list2->clear();
        m_list2->addItems(batch.items.last().list2);
        m_list2->scrollToBottom();
        m_list3->scrollToBottom();
    }
    if (!batch.text2.isEmpty())
        m_text2->setText(batch.text2);
    markTested(batch.lastIndex);
}

void MiningForm::testSymbol(const QString& symbol)
{
    // Tested on the window thread with m_tester, so totals and List5 rows build on what m_tester
    // already holds.
    const SymbolTestResult r = m_tester.testSymbol(symbol, params(), DateToJulian(Today()));
    if (r.outcome == SymbolTestResult::Outcome::Skipped)
        return;
    m_list2->clear();
    m_list2->addItems(r.list2);
    m_list2->scrollToBottom();
    if (!r.problem.isEmpty())
        m_list3->addItem(r.problem);
    m_list4->addItems(r.positions);
    // Unlike a batch, this refills List5 whole from the tester's rows, and m_list5Rows is kept
    // equal to them for the next merge.
    if (!r.trades.isEmpty()) {
        m_list5Rows = m_tester.list5();
        m_list5->clear();
        m_list5->addItems(m_list5Rows);
    }
    for (const TradePoint& point : r.plot)
        plotTrade(m_picture1->surface(), point);
    // Only a traded symbol adds a List3 row and changes the totals line.
    if (r.outcome != SymbolTestResult::Outcome::Traded)
        return;
    m_list3->addItem(r.list3Row);
    m_list3->scrollToBottom();
    m_text2->setText(m_tester.text2());
}
