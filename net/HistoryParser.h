#pragma once

#include "DailyBar.h"
#include "QuoteParser.h"

#include <QString>
#include <QVector>

// Replies of the history service: a table under a column header that holds "Close",
// one day per line, "date,open,high,low,close[,volume[,...]]", newest day first.

// Bars taken from one reply of a three-month block at most: three months of thirty days.
inline constexpr int kHistoryBarLimit = 90;
// The bars a reply to a request of the days `firstDay` to `lastDay` (yyyymmdd) may give:
// one per calendar day of the range, never fewer than kHistoryBarLimit.
int historyBarLimit(int firstDay, int lastDay);
// A shorter reply (headers included) holds no table.
inline constexpr int kShortestHistoryReply = 110;
// How far ahead a field or the column header may lie.
inline constexpr int kHistoryReach = 1000;

struct HistoryReply {
    ParseResult result = ParseResult::Unusable;
    bool noData = false;    // the service said it has nothing: stamp the symbol's NoDataStamp
    QVector<DailyBar> bars; // final bars (status 1), oldest first
};

// Reads a whole reply without storing anything.
//  - "No Prices in this date range": 3 with noData; "not found on this server": 2;
//    "No data available for": 4 with noData; a reply under 110 characters: 4.
//  - No column header within reach: 0. A table without rows: 0.
//  - Rows are read until a line does not start with a date; a line with fewer than
//    five fields or with a blank price is passed over; a line that is cut short at the end of the reply (fewer
//    fields than the column header names) is not taken; a number that does not fit a
//    single ends the reading. The volume is the value of the sixth field, 0 when the
//    line ends after the close.
//  - At most `barLimit` bars are read, the newest ones.
//  - 1 when at least one bar was read.
// When the reply starts with an HTTP status line, the column header is looked for in
// its body, so a header line of the HTTP reply is never taken for it.
HistoryReply readHistoryReply(const QString& reply, int barLimit = kHistoryBarLimit);
