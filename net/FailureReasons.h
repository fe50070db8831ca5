#pragma once

#include "DataKind.h"
#include "FetchReply.h"

#include <QString>

// The few words that tell the user why a download brought nothing (DownloaderShell::
// downloadFailed). Plain text, lower case, no symbol: the window puts the symbol first.

// "the <service> answered 404 Not Found" for a reply whose HTTP status line names an
// error (4xx or 5xx); an empty text for any other reply.
QString httpFailureReason(const FetchReply& reply, DataKind requestType);
// A reply the parser could not make sense of: the HTTP error when there is one, else
// "the reply of the <service> could not be read".
QString unusableReplyReason(const FetchReply& reply, DataKind requestType);
// The service answered that it has nothing for the symbol: "no data from the quote
// service", "no details from the quote service", "no price history from the history
// service".
QString noDataReason(DataKind requestType);
// What the store said when the data of a reply could not be saved.
QString storeFailureReason(const QString& storeMessage);
// `reason` of the last try of a request that is given up after `tries` fetches.
QString givenUpReason(const QString& reason, int tries);
