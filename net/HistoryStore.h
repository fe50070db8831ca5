#pragma once

#include "HistoryParser.h"
#include "StoreResult.h"

#include <QString>

// Reads a history reply (readHistoryReply) for `ticker`, a request of the days from
// `firstDay` to `lastDay` (yyyymmdd), and stores what it holds: the bars through
// StoreHistory (nothing is stored for a reply without bars), the no-data answers through
// MarkNoData. Lets pending events run first. Returns the result code; a reply whose bars
// could not be stored counts as unusable (0), and `stored` (when given) receives the
// store's failure. A reply whose bars all lie outside the range did not answer the
// request: nothing is stored, the symbol's NoDataStamp is set and the result is 3, as
// for "No Prices in this date range", so that a service answering with other days can
// never keep the back-fill asking for the same block.
ParseResult ParseHistory(const QString& reply, int tReqN, const QString& ticker, int firstDay, int lastDay,
                         StoreResult* stored = nullptr);
