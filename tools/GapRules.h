#pragma once

#include "Dates.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

class QuoteIndex;
struct QuoteRecord;

// The three ways of looking for gaps. The values are the indexes of the window's mode
// buttons.
enum class GapMode { PreMarket = 0, AfterMarket = 1, Today = 2 };

// What a mode compares.
struct GapModeRule {
    int referenceWeekdays;  // the reference day: this many weekdays from today (-1 or 0)
    double threshold;       // the fraction the quote must lie beyond the reference range
    bool extendedHours;     // compare the extended-hours price (else the day's low and high)
    QString listName;       // the list the found symbols are saved as
};
GapModeRule gapModeRule(GapMode mode);
// "pre", "after" or "today"; false for another text.
bool parseGapMode(const QString& text, GapMode& mode);

// The high and low of a symbol's reference day, from its price file: the bar in the
// day's slot, or the slot before it when the day's slot has no close (a holiday).
// False when there is no price file, the day is not after the file's first date or
// lies after its last date, or the bar read is empty.
bool referenceRange(const QString& symbol, qint32 referenceDay, double& high, double& low);
// The same from the data folder `dataFolder` (ending in '/'); touches nothing shared.
bool referenceRange(const QString& symbol, qint32 referenceDay, double& high, double& low, const QString& dataFolder);

// One gap found.
struct GapHit {
    bool up = true;
    double size = 0;  // percent beyond the reference range
    QString symbol;   // trimmed
};

// The gap test of one quote (Command1) in `mode`, on the calendar day `today`: no
// gap for an inconsistent quote, a last price under 5, a quote whose last trade is
// not dated today, or a symbol without a usable reference day. A gap up is tested
// before a gap down; both may be found.
QList<GapHit> gapTest(const QuoteRecord& q, GapMode mode, DateSerial today);
// The same with the price files under `dataFolder` (ending in '/'); touches nothing
// shared, so one call per thread may run at a time.
QList<GapHit> gapTest(const QuoteRecord& q, GapMode mode, DateSerial today, const QString& dataFolder);

// The list line of a gap: its size formatted "00.0 " and the symbol ("03.2 IBM").
QString gapLine(const GapHit& hit);

// The results of a scan, as the window lists them.
struct GapScanResult {
    QStringList up;    // lines of the gaps up
    QStringList down;  // lines of the gaps down
    QStringList all;   // every symbol found, up or down, in order of finding
    // Every symbol was looked at: false when a stop ended the scan early (a stop set
    // after the last symbol the index holds leaves it complete).
    bool complete = true;
};
// Looks up each of `symbols` in `index` and runs the gap test on the ones it holds.
// `afterEach`, when given, runs after each symbol that was looked at.
GapScanResult scanGaps(QuoteIndex& index, const QStringList& symbols, GapMode mode, DateSerial today,
                       const std::function<void()>& afterEach = {});
// The same on `threads` threads: the quotes are read from `index` first, on the
// calling thread, and the gap tests run on the pool; the result is the same, in the
// same order. `each`, when given, sees every quote looked at and its hits in list
// order on the calling thread, with the symbol's place in `symbols`. Once `stop` (when
// given) is set, nothing more is looked at: the result holds what `each` saw.
GapScanResult scanGaps(QuoteIndex& index, const QStringList& symbols, GapMode mode, DateSerial today, int threads,
                       const std::function<void(int place, const QuoteRecord&, const QList<GapHit>&)>& each = {},
                       const std::atomic<bool>* stop = nullptr);
// Adds the hits of one quote to `result`.
void addGaps(GapScanResult& result, const QList<GapHit>& hits);
