#include "ChartGen.h"

#include "MoveFinder.h"

#include <QListWidget>

ChartGen::ChartGen(ToolHost* host, QWidget* parent) : MiningForm(host, parent, false)
{
    setObjectName("ChartGen");
    loadListNames();
}

void ChartGen::beginRun() { m_list5->clear(); }

void ChartGen::testSymbol(const QString& symbol)
{
    const MoveScan scan = scanMoves(symbol, m_days);
    if (scan.outcome == MoveScan::Outcome::Skipped)
        return;
    m_list2->clear();
    m_list2->addItems(scan.list2);
    if (!scan.problem.isEmpty())
        m_list5->addItem(scan.problem);
    m_list5->addItems(scan.lines);
}
