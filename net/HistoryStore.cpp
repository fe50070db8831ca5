#include "HistoryStore.h"

#include "PriceFile.h"
#include "QuoteIndex.h"
#include "QuoteParser.h"

#include <algorithm>
#include <utility>

namespace {

ParseResult storeReply(const QString& reply, const QString& ticker, int firstDay, int lastDay, StoreResult* stored)
{
    HistoryReply read = readHistoryReply(reply);
    // The no-data stamp is what ends a back-fill: when it cannot be written the reply
    // counts as not stored, or the same block would be asked for again and again. A
    // symbol without a quote record has no stamp to keep: nothing to mark is no failure.
    const auto markNoData = [&](ParseResult result) {
        if (StoreResult marked = MarkNoData(ticker); !marked && marked.code() != StoreCode::NotFound) {
            if (stored)
                *stored = std::move(marked);
            return ParseResult::Unusable;
        }
        return result;
    };
    if (read.noData && read.bars.isEmpty())
        return markNoData(read.result);
    if (read.noData && markNoData(read.result) == ParseResult::Unusable)
        return ParseResult::Unusable;
    if (read.bars.isEmpty())
        return read.result;
    const bool answered = std::any_of(read.bars.cbegin(), read.bars.cend(), [&](const DailyBar& b) {
        return b.Date >= firstDay && b.Date <= lastDay;
    });
    if (!answered)
        return markNoData(ParseResult::Nothing);
    StoreResult status = StoreHistory(ticker, read.bars);
    if (!status) {
        if (stored)
            *stored = std::move(status);
        return ParseResult::Unusable;
    }
    return read.result;
}

} // namespace

ParseResult ParseHistory(const QString& reply, int tReqN, const QString& ticker, int firstDay, int lastDay,
                         StoreResult* stored)
{
    Q_UNUSED(tReqN);
    return storeReply(reply, ticker, firstDay, lastDay, stored);
}
