#pragma once

#include "DataKind.h"

#include <QString>
#include <QtGlobal>

// Where an entry of the request table stands, in the order a request goes through.
enum class RequestStatus : qint16 {
    Free = 0,
    Queued = 1,
    Started = 2,     // a connection slot is fetching it
    Processing = 3,  // its reply is being handled
};

struct DownloadRequest {
    DataKind Type{};      // what is asked for; 0 until set
    QString Ticker;       // upper case when queued by the planner
    qint32 Date = 0;      // history: last day of the wanted block, yyyymmdd
    // History: first day of the wanted days, yyyymmdd, for a service that answers any
    // range in one reply; 0 asks for the three months that end on Date.
    qint32 First = 0;
    RequestStatus Status = RequestStatus::Free;
    qint16 Retries = 0;   // failed fetches so far
    // Given by the request table when the request is queued; tells the request a fetch
    // was started for from a later one written into the same entry.
    quint64 Serial = 0;
};
