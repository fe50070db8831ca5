#pragma once

#include "QuoteRecord.h"

#include <QElapsedTimer>
#include <QStringList>

#include <functional>

// Lets pending events run during a long scan on the user-interface thread. Called
// after every symbol, it runs them when 20 ms have passed since they last ran, so the
// window stays responsive and shows the scan's progress without repainting itself
// for every one of thousands of symbols.
class ScanPump {
public:
    ScanPump() { m_since.start(); }
    void operator()();

private:
    QElapsedTimer m_since;
};

// A scanner's "Scan List": hands `each` the quote record of every symbol of `symbols`
// that the quote index holds, in order, letting pending events run between them.
void scanQuotes(const QStringList& symbols, const std::function<void(const QuoteRecord&)>& each);
