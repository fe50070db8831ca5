#include "ChartGen.h"

#include "MoveFinder.h"

#include "ToolHost.h"

#include <QGridLayout>
#include <QListWidget>

ChartGen::ChartGen(ToolHost* host, QWidget* parent) : MiningForm(host, parent, false)
{
    setObjectName("ChartGen");
    setWindowTitle(QStringLiteral("Move Finder"));
    // The back tester's controls that this window leaves unused are kept but not shown,
    // so that nothing on show promises what it does not do.
    for (QWidget* unused : m_backTestOnly)
        unused->hide();
    // The moves take the room of the back tester's lists, under the no-data message.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        grid->removeWidget(m_list2);
        grid->removeWidget(m_list5);
        grid->addWidget(m_list2, 1, 1, 1, 3);
        grid->addWidget(m_list5, 2, 1, 4, 3);
        grid->setColumnStretch(4, 0);
    }
    m_list2->setMaximumHeight(m_list2->fontMetrics().lineSpacing() * 3 + 2 * m_list2->frameWidth());
    m_list5->setFont(m_list2->font());
    fitLines(m_list5, QStringLiteral("20040108 0.2371663 WXYZ"));
    m_list5->setToolTip(QStringLiteral("Day, two-day move and symbol; click a line to chart its symbol"));
    connect(m_list5, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QString symbol = moveLineSymbol(item->text());
        if (!symbol.isEmpty() && m_host)
            m_host->chartSymbol(symbol);
    });
    loadListNames();
}

void ChartGen::beginRun() { m_list5->clear(); }

void ChartGen::testSymbol(const QString& symbol)
{
    const MoveScan scan = scanMoves(symbol, m_days);
    if (scan.outcome != MoveScan::Outcome::Skipped)
        showScans({scan});
}

void ChartGen::showScans(const QList<MoveScan>& scans)
{
    if (scans.isEmpty())
        return;
    QStringList lines;
    for (const MoveScan& scan : scans) {
        if (!scan.problem.isEmpty())
            lines << scan.problem;
        lines << scan.lines;
    }
    m_list5->addItems(lines);
    // List2 holds the message of the symbol tested last.
    m_list2->clear();
    m_list2->addItems(scans.last().list2);
}

ListRun::Work ChartGen::listWork(const QStringList& symbols)
{
    return [this, symbols](ListRunContext& run) {
        // The scans since the last batch and the place of the symbol scanned last.
        struct Batch {
            QList<MoveScan> scans;
            int lastIndex = -1;
        };
        RunBatches<Batch> batches(run, [this](const Batch& b) {
            showScans(b.scans);
            markTested(b.lastIndex);
        });
        scanMovesList(
            symbols,
            [&](int i, const MoveScan& scan) {
                Batch& batch = batches.batch();
                batch.lastIndex = i;
                if (scan.outcome != MoveScan::Outcome::Skipped)
                    batch.scans.append(scan);
                batches.done(i);
            },
            toolThreads(), run.stopFlag());
        batches.finish(int(symbols.size()));
    };
}
