#include "HistoryStore.h"

#include "PriceFile.h"
#include "PriceFileLock.h"
#include "QuoteIndex.h"
#include "RecordFile.h"

#include <algorithm>

HistoryStoreOutcome storeHistoryReply(const QString& reply, const QString& ticker, int firstDay, int lastDay,
                                      int barLimit, double today)
{
    HistoryStoreOutcome out;
    HistoryReply read = readHistoryReply(reply, barLimit);
    out.result = read.result;
    // The no-data stamp is what ends a back-fill: the service said it has nothing.
    out.markNoData = read.noData;
    if (read.bars.isEmpty())
        return out;
    const bool answered = std::any_of(read.bars.cbegin(), read.bars.cend(), [&](const DailyBar& b) {
        return b.Date >= firstDay && b.Date <= lastDay;
    });
    if (!answered) {
        out.result = ParseResult::Nothing;
        out.markNoData = true;
        return out;
    }
    const PriceFileLock hold(ticker);
    out.stored = StoreHistory(ticker, read.bars, today);
    if (!out.stored || out.result != ParseResult::Parsed)
        return out;
    PriceFileInfo info = GetFileInfo(ticker);
    ClosePriceFile(info);
    out.described = true;
    out.count = info.Count;
    out.firstDate = info.FirstDate;
    out.lastDate = info.LastDate;
    return out;
}

ParseResult finishHistoryReply(const HistoryStoreOutcome& outcome, const QString& ticker, StoreResult* stored)
{
    // When the stamp cannot be written the reply counts as not stored, or the same
    // block would be asked for again and again.
    if (outcome.markNoData) {
        if (StoreResult marked = MarkNoData(ticker); !marked && marked.code() != StoreCode::NotFound) {
            if (stored)
                *stored = std::move(marked);
            return ParseResult::Unusable;
        }
    }
    if (!outcome.stored) {
        if (stored)
            *stored = outcome.stored;
        return ParseResult::Unusable;
    }
    return outcome.result;
}
