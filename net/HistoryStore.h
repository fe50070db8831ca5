#pragma once

#include "HistoryParser.h"
#include "StoreResult.h"

#include <QString>

// A history reply stored in two steps: its bars go into the price file on any thread
// (storeHistoryReply: the parse, the merge and the write, touching nothing but the
// symbol's price file), what the quote index keeps of it on the quote index's thread
// afterwards (finishHistoryReply).

// What storing a history reply did, and what is left to do in the quote index.
struct HistoryStoreOutcome {
    ParseResult result = ParseResult::Unusable;  // the reply's result, as read
    bool markNoData = false;  // the symbol's NoDataStamp is to be set
    StoreResult stored;       // the store's failure; ok when the bars were stored or there were none
    // The price file after the store, when the reply was read (result Parsed) and stored.
    bool described = false;
    int count = 0;       // slots
    int firstDate = 0;   // anchor, yyyymmdd
    int lastDate = 0;    // date of the last slot
};

// Reads a history reply (readHistoryReply) for `ticker`, a request of the days from
// `firstDay` to `lastDay` (yyyymmdd), taking at most `barLimit` bars (kHistoryBarLimit
// for a three-month block, historyBarLimit() for a longer range), and stores its bars
// through StoreHistory with the header day `today` (nothing is stored for a reply
// without bars, nor for one whose bars all lie outside the range: that reply did not
// answer the request, its result is Nothing and the NoDataStamp is to be set, as for
// "No Prices in this date range", so that a service answering with other days can never
// keep the back-fill asking for the same block). A reply that says the service has no
// data asks for the stamp as well. Holds the price file (PriceFileLock) from the store
// to the description of the file afterwards. Touches no quote record: safe on any thread.
HistoryStoreOutcome storeHistoryReply(const QString& reply, const QString& ticker, int firstDay, int lastDay,
                                      int barLimit, double today);

// Sets the NoDataStamp the outcome asks for and returns the reply's result code; a reply
// whose bars could not be stored, or whose stamp could not be set, counts as unusable
// (0), and `stored` (when given) receives the failure. A symbol without a quote record
// has no stamp to keep: nothing to mark is no failure. On the quote index's thread.
ParseResult finishHistoryReply(const HistoryStoreOutcome& outcome, const QString& ticker, StoreResult* stored = nullptr);
