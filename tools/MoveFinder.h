#pragma once

#include "ListPool.h"
#include "TradingDays.h"

#include <QString>
#include <QStringList>

#include <functional>

// The move finder: the days on which a symbol's closes moved sharply over two days.

constexpr double kMoveThreshold = 0.12;

// The move value of day i: with c1 the close of the trading day before it and c2 the
// close of the day before that, (c1 - c2) / c1 in single precision. False (no value)
// when c1 is 0.
bool moveValue(const TradingDays& days, int i, float& value);

// The result lines of one symbol, oldest day first: "yyyymmdd value symbol" for every
// day from the fourth-oldest bar up to the day before the latest whose move value is
// above 0.12, the value in its single-precision text. An empty day steps to the next
// newer one, and the scan goes on from there.
QStringList findMoves(const QString& symbol, const TradingDays& days);

// The symbol of a result line ("yyyymmdd value symbol"); empty for any other line.
QString moveLineSymbol(const QString& line);

struct MoveScan {
    enum class Outcome { Skipped, NoData, Unreadable, Scanned };
    Outcome outcome = Outcome::Skipped;
    QStringList lines;    // result lines (List5)
    QStringList list2;    // the "no data" message
    QString problem;      // why the file could not be read
};

// What scanning symbols from their files reuses from one to the next: the file reader
// and the closes and dates. One per thread.
struct MoveScratch {
    TradingDays reader;
    DayColumns days;
};

// Tests one symbol from its price file (a name longer than 4 characters or holding
// "+" is passed over).
MoveScan scanMoves(const QString& symbol, MoveScratch& scratch);
// The same from the data folder `dataFolder` (ending in '/'); touches nothing shared,
// so one call per thread may run at a time.
MoveScan scanMoves(const QString& symbol, MoveScratch& scratch, const QString& dataFolder);

// Scans every symbol of `symbols` on `threads` threads; `each` gets each symbol's place
// in the list and its scan on the calling thread, in list order, until `stop` (when
// given) is set.
void scanMovesList(const QStringList& symbols, const std::function<void(int index, const MoveScan&)>& each,
                   int threads = toolThreads(), const std::atomic<bool>* stop = nullptr);
