/*
 * The sentiment back tester window. Selecting a symbol in List1 tests it on the window thread.
 * "Trade List" runs the list on the worker with its own SentimentTester, and each batch that comes
 * back plots density points, beeps, refreshes List2 and the three figures, and moves List1's
 * selection. When a run ends without Stop, the totals are stored under the list's name. During a
 * walk started by Command1, Days Back is then raised by one and the list runs again while "Back
 * Chart" stays checked and some symbol still had history. m_map may be null throughout.
 */
#include "MiningForm5.h"

#include "BackTest.h"
#include "Dialogs.h"
#include "RunBar.h"
#include "ScatterChart.h"
#include "SurfaceWidget.h"
#include "TradePlot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// A line edit at most 80 pixels wide; the read-only ones show the tester's figures.
QLineEdit* box(const char* name, QWidget* parent, bool readOnly)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setReadOnly(readOnly);
    b->setMaximumWidth(80);
    return b;
}

} // namespace

MiningForm5::MiningForm5(ToolHost* host, ScatterChart* densityMap, QWidget* parent)
    : MiningWindow(host, parent), m_map(densityMap)
{
    setObjectName("MiningForm5");
    setWindowTitle(QStringLiteral("Sentiment Back Tester"));
    // Days Back starts at 0; wherever it is read, a negative entry counts as 0.
    m_daysBack = box("txtDaysBack", this, false);
    m_daysBack->setText(QStringLiteral("0"));
    m_command1 = new QPushButton(QStringLiteral("Back"), this);
    m_command1->setObjectName("Command1");
    m_check1 = new QCheckBox(QStringLiteral("Back Chart"), this);
    m_check1->setObjectName("Check1");
    m_command3 = new QPushButton(QStringLiteral("Density Map"), this);
    m_command3->setObjectName("Command3");
    m_bulls = box("txtBulls", this, true);
    m_bears = box("txtBears", this, true);
    m_sentiment = box("txtSentiment", this, true);
    m_list2 = fixedList("List2", this);
    // List2 is sized for its widest expected message line.
    fitLines(m_list2, QStringLiteral(" *** WXYZ: no history 1000 days back***"));
    m_picture1 = new SurfaceWidget(this);
    m_picture1->setObjectName("Picture1");
    m_picture1->setMinimumSize(330, 120);
    // The drawing surface takes the widget's minimum size before the trade plot is set up on it.
    m_picture1->surface().resize(330, 120);
    m_picture1->setVisible(false);
    setUpTradePlot(m_picture1->surface());

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_combo1, 0, 0);
    grid->addWidget(m_list1, 1, 0, 6, 1);
    grid->addWidget(m_text1, 7, 0);
    const QList<QPair<QString, QWidget*>> rows = {{"Days Back", m_daysBack}, {"Bulls", m_bulls},
                                                  {"Bears", m_bears}, {"Sentiment", m_sentiment}};
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(new QLabel(rows[i].first, this), i, 1);
        grid->addWidget(rows[i].second, i, 2);
    }
    grid->addWidget(m_command2, 4, 1);
    grid->addWidget(m_command1, 4, 2);
    grid->addWidget(m_check1, 5, 1);
    grid->addWidget(m_command3, 5, 2);
    grid->addWidget(m_list2, 6, 1, 2, 2);
    grid->addWidget(m_picture1, 0, 3, 8, 1);
    grid->addWidget(m_runBar, 8, 0, 1, 4);

    // "Back Chart" does two jobs: it shows the plot here, and endRun reads it to decide whether a
    // walk goes on.
    connect(m_check1, &QCheckBox::toggled, m_picture1, &QWidget::setVisible);
    connect(m_command1, &QPushButton::clicked, this, &MiningForm5::stepBack);
    connect(m_command3, &QPushButton::clicked, this, [this] {
        // With no density map, Command3 does nothing.
        if (!m_map)
            return;
        m_map->show();
        m_map->raise();
        m_map->redraw();
    });
    loadListNames();
}

void MiningForm5::testSymbol(const QString& symbol)
{
    m_list2->clear();
    const SentimentResult r =
        m_tester.testSymbol(symbol, std::max(wholeNumberOf(m_daysBack->text()), 0), m_map ? &m_map->grid() : nullptr);
    m_list2->addItems(r.list2);
    showFigures();
}

void MiningForm5::showFigures()
{
    m_bulls->setText(m_tester.bulls());
    m_bears->setText(m_tester.bears());
    m_sentiment->setText(m_tester.sentiment());
}

// What the worker sends back: the counted results since the last batch (their points
// and beeps), the messages of the symbol tested last and the figures as they then stood.
struct MiningForm5::Batch {
    QList<SentimentResult> counted;
    QStringList list2;
    // -1 when no symbol was tested since the last batch: showBatch then keeps List2, and
    // markTested ignores the index.
    int lastIndex = -1;
    QString bulls, bears, sentiment;
};

ListRun::Work MiningForm5::listWork(const QStringList& symbols)
{
    // Read here on the window thread, because the worker must not touch the widgets.
    const int daysBack = std::max(wholeNumberOf(m_daysBack->text()), 0);
    return [this, symbols, daysBack](ListRunContext& run) {
        // The worker has its own tester, so m_tester is not shared across threads while the run
        // goes on.
        SentimentTester tester;
        tester.setQuiet(true);
        RunBatches<Batch> batches(run, [this](const Batch& b) { showBatch(b); });
        const auto figures = [&tester](Batch& batch) {
            batch.bulls = tester.bulls();
            batch.bears = tester.bears();
            batch.sentiment = tester.sentiment();
        };
        // No grid is given to the worker: points travel inside the counted results, and showBatch
        // adds them to the map.
        tester.testSymbols(
            symbols, daysBack, nullptr, toolThreads(),
            [&](int i, const SentimentResult& r) {
                Batch& batch = batches.batch();
                batch.lastIndex = i;
                batch.list2 = r.list2;
                if (r.outcome == SentimentResult::Outcome::Counted)
                    batch.counted.append(r);
                // The figures are re-read after each symbol, so a batch carries the totals as they
                // stood at its last symbol.
                figures(batch);
                batches.done(i);
            },
            run.stopFlag());
        // The last batch gets the final figures before it is flushed.
        figures(batches.batch());
        batches.finish(int(symbols.size()));
        // The lambda holds a copy of the worker's tester; m_tester then holds the run's totals for
        // SaveTotals and withHistory in endRun.
        run.deliver(batches.doneCount(), [this, tester] {
            m_tester = tester;
            m_tester.setQuiet(false);
        });
    };
}

void MiningForm5::showBatch(const Batch& batch)
{
    for (const SentimentResult& r : batch.counted) {
        if (m_map)
            for (const DensityPoint& point : r.points)
                m_map->grid().AddPoint(point.pic, point.x, point.y);
        if (r.beep)
            dialogs().beep();
    }
    if (batch.lastIndex >= 0) {
        m_list2->clear();
        m_list2->addItems(batch.list2);
    }
    m_bulls->setText(batch.bulls);
    m_bears->setText(batch.bears);
    m_sentiment->setText(batch.sentiment);
    markTested(batch.lastIndex);
}

// This clears the tester, the map and the plot before every run, including each day of a walk.
void MiningForm5::beginRun()
{
    m_command2->setEnabled(false);
    m_tester.reset();
    if (m_map)
        m_map->clearData();
    clearTradePlot(m_picture1->surface());
}

void MiningForm5::endRun(bool stopped)
{
    m_command2->setEnabled(true);
    if (stopped) {
        // A run cut short has figures of part of the list: nothing is stored, and a
        // walk ends on the day it stopped at.
        m_walking = false;
        return;
    }
    QString message;
    // The totals are stored under Combo1's list name; only BadName and Failed bring up a warning.
    const SentimentTester::Save saved = m_tester.SaveTotals(m_combo1->currentText(), &message);
    if (saved == SentimentTester::Save::BadName || saved == SentimentTester::Save::Failed)
        dialogs().message(message, windowTitle(), MessageIcon::Exclamation);
    if (!m_walking)
        return;
    // Days Back steps first (for example 0 becomes 1), so the box shows the next day even when the
    // walk ends here.
    m_daysBack->setText(QString::number(wholeNumberOf(m_daysBack->text()) + 1));
    // A day for which no symbol has history left ends the walk: further back there is
    // only less.
    if (m_tester.withHistory() == 0 || !m_check1->isChecked()) {
        m_walking = false;
        return;
    }
    // After a full run, markTested leaves the last row selected, so runList starts the next day
    // from row 0.
    runList();
}

void MiningForm5::stepBack()
{
    // Ignored during a run, so a second walk cannot start on top of the first.
    if (listRun()->isRunning())
        return;
    m_walking = true;
    runList();
}
