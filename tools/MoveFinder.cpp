#include "MoveFinder.h"

#include "AppFolders.h"

#include "Format.h"
#include "ToolText.h"

#include <algorithm>
#include <vector>

bool moveValue(const TradingDays& days, int i, float& value)
{
    const float c1 = days.at(i + 1).Close;
    const float c2 = days.at(i + 2).Close;
    if (c1 == 0)
        return false;
    const float move2 = (c1 - c2) / c1;
    value = (move2 + move2) / 2;
    return true;
}

QStringList findMoves(const QString& symbol, const TradingDays& days)
{
    QStringList lines;
    for (int i = days.last() - 3; i >= 1; --i) {
        if (days.at(i).Close == 0 && --i < 1)
            break;
        float value = 0;
        if (!moveValue(days, i, value) || !(double(value) > kMoveThreshold))
            continue;
        lines << QString::number(days.at(i).Date) + u' ' + singleText(value) + u' ' + symbol;
    }
    return lines;
}

QString moveLineSymbol(const QString& line)
{
    const QStringList words = line.split(u' ');
    if (words.size() != 3 || words[0].size() != 8 || words[2].isEmpty())
        return QString();
    bool dated = false;
    bool valued = false;
    words[0].toInt(&dated);
    words[1].toDouble(&valued);
    return dated && valued ? words[2] : QString();
}

MoveScan scanMoves(const QString& symbol, TradingDays& scratch)
{
    return scanMoves(symbol, scratch, appFolders().data);
}

void scanMovesList(const QStringList& symbols, const std::function<void(int, const MoveScan&)>& each, int threads,
                   const std::atomic<bool>* stop)
{
    const QString folder = appFolders().data;
    threads = std::clamp(threads, 1, int(symbols.size()) > 0 ? int(symbols.size()) : 1);
    std::vector<TradingDays> scratch(static_cast<size_t>(threads));
    runInListOrder<MoveScan>(
        int(symbols.size()), threads,
        [&](int thread, int i) { return scanMoves(symbols[i], scratch[size_t(thread)], folder); },
        [&](int i, MoveScan&& scan) {
            if (each)
                each(i, scan);
        },
        stop);
}

MoveScan scanMoves(const QString& symbol, TradingDays& scratch, const QString& dataFolder)
{
    MoveScan scan;
    if (isSkippedToolSymbol(symbol))
        return scan;
    switch (scratch.load(symbol, dataFolder)) {
    case TradingDays::Load::NoFile:
        scan.outcome = MoveScan::Outcome::NoData;
        scan.list2 = {QString(), noDataLine(symbol)};
        return scan;
    case TradingDays::Load::ReadError:
        scan.outcome = MoveScan::Outcome::Unreadable;
        scan.problem = notTestedLine(symbol, scratch.error());
        scan.list2 = {QString(), scan.problem};
        return scan;
    case TradingDays::Load::Loaded:
        break;
    }
    scan.outcome = MoveScan::Outcome::Scanned;
    scan.lines = findMoves(symbol, scratch);
    return scan;
}
