#pragma once

#include "AppFolders.h"
#include "Clock.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

namespace benchmark {
class State;
}

// Symbols "S00000", "S00001" ...: the names the benchmarks give the records of a large
// quote index.
QString benchSymbol(int i);

// A data root in a temporary folder for one benchmark program: Database/ and
// TickerLists/ made and installed with setAppFolders(), and the clock standing at `now`
// when one is given. The destructor closes the program's quote index and puts the
// clock back before the folder goes.
class BenchDataRoot {
public:
    explicit BenchDataRoot(const QDateTime& now = QDateTime());
    ~BenchDataRoot();
    BenchDataRoot(const BenchDataRoot&) = delete;
    BenchDataRoot& operator=(const BenchDataRoot&) = delete;

    // Opens Index4.dat in the root's Database/ as the program's quote index.
    bool openQuoteIndex();
    const AppFolders& folders() const { return m_folders; }

private:
    QTemporaryDir m_dir;
    SettableClock m_clock;
    bool m_clockSet = false;
    AppFolders m_folders;
};

// Writes BIG.std into the data root in use: 6000 weekday slots up to 31 December 2014,
// a random walk of prices with every 40th weekday a holiday; and stores BIG's quote
// record (its last price the walk's end). False when either is not written.
bool writeBigSymbol();

// False, with the benchmark skipped as having no data root, when the data it runs on
// could not be made.
bool dataReady(benchmark::State& state, bool ready);
