#pragma once

#include "MiningForm.h"
#include "MoveFinder.h"
#include "TradingDays.h"

// The move finder window: the back tester's layout, of which it uses Combo1, List1,
// Text1, "Trade List", List2 (the "no data" message), List5 (the moves found, one
// line a day, kept until the next run; a click charts the line's symbol) and "Show
// Trades" with its empty plot.
class ChartGen : public MiningForm {
    Q_OBJECT
public:
    explicit ChartGen(ToolHost* host, QWidget* parent = nullptr);

protected:
    void testSymbol(const QString& symbol) override;
    ListRun::Work listWork(const QStringList& symbols) override;
    void beginRun() override;

private:
    // Shows the scans of symbols tested in turn (none skipped).
    void showScans(const QList<MoveScan>& scans);

    MoveScratch m_days;
};
