#include "HistoryStore.h"

#include "PriceFile.h"
#include "QuoteIndex.h"
#include "QuoteParser.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace {

ParseResult storeReply(const QString& reply, const QString& ticker, int firstDay, int lastDay, StoreStatus* stored)
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    HistoryReply read = readHistoryReply(reply);
    if (read.noData)
        MarkNoData(ticker);
    if (read.bars.isEmpty())
        return read.result;
    const bool answered = std::any_of(read.bars.cbegin(), read.bars.cend(), [&](const DailyBar& b) {
        return b.Date >= firstDay && b.Date <= lastDay;
    });
    if (!answered) {
        MarkNoData(ticker);
        return ParseResult::Nothing;
    }
    StoreStatus status = StoreHistory(ticker, read.bars);
    if (!status) {
        if (stored)
            *stored = std::move(status);
        return ParseResult::Unusable;
    }
    return read.result;
}

} // namespace

ParseResult ParseHistory(const QString& reply, int tReqN, const QString& ticker, int firstDay, int lastDay,
                         StoreStatus* stored)
{
    Q_UNUSED(tReqN);
    return storeReply(reply, ticker, firstDay, lastDay, stored);
}
