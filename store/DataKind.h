#pragma once

#include <QtGlobal>

// What a piece of downloaded data is. The values are the downloader's request types
// (1 quote, 2 history block, 4 details), what a store of a quote record writes, and the
// request type BroadCastNewData passes on; a value the program does not know (0 in a
// request never given a type) is handled as no kind at all.
enum class DataKind : qint16 {
    Quote = 1,
    History = 2,  // a three-month block of daily bars
    Details = 4,
};
