#pragma once

#include "AppFolders.h"
#include "Clock.h"
#include "DailyBar.h"
#include "Dialogs.h"
#include "RunWait.h"
#include "TradingDays.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <gtest/gtest.h>

// A hand-made price series, written oldest day first on consecutive weekdays from
// Monday 5 January 2004; volume 1,000,000 unless given.
class Series {
public:
    Series& day(float open, float high, float low, float close, float volume = 1e6f);
    // `n` days whose open, high, low and close are all `price`.
    Series& flat(int n, float price, float volume = 1e6f);

    // Newest first, as the tools read them.
    TradingDays days() const;
    const QVector<DailyBar>& oldestFirst() const { return m_bars; }
    qint32 dateOf(int fromOldest) const { return m_bars[fromOldest].Date; }

private:
    QVector<DailyBar> m_bars;
};

qint32 julianOf(const QDate& d);


// Two breakouts: B1 on 12 Jan 2004 (bought at 10.10), then B2 on 21 Jan 2004 (bought at
// 11.00, its stop 10.9 / 1.005 = 10.85), exit X2 the day after, then one flat day.
Series twoBreakouts(float b2Low, float x2Low);
// Opens fall for six days and rise for twelve, six times over: every current leg is
// long; volumes stay flat.
Series fallsAndRises();
// fallsAndRises(), then opens fall six days and jump: the current leg is long and began
// on the latest day (22 May 2004).
Series jumpToday();

// A fresh data root (Database, TickerLists), scripted dialogs and a clock at Monday
// 15 March 2004, all put back when the test ends.
class MiningTest : public ::testing::Test {
protected:
    MiningTest();
    ~MiningTest() override;

    // Stores the series as the symbol's price file.
    void writeSymbol(const QString& symbol, const Series& s);
    // Writes the slots as the symbol's whole price file after an empty header area,
    // less its last `cutBytes` bytes.
    void writeSlots(const QString& symbol, const QVector<DailyBar>& oldestFirst, int cutBytes = 0);
    void writeList(const QString& name, const QStringList& lines);
    // The bars of the symbol's price file, slot 0 first.
    QVector<DailyBar> storedBars(const QString& symbol) const;

    QTemporaryDir m_root;
    AppFolders m_oldFolders;
    ScriptedDialogs m_dialogs;
    SettableClock m_clock;
};
