/*
 * scanQuotes passes each indexed symbol's quote record to a callback; ScanPump lets pending events
 * run at most once every 20 ms.
 */
#include "ScanPump.h"

#include "QuoteIndex.h"

#include <QCoreApplication>

void ScanPump::operator()()
{
    if (m_since.elapsed() < 20)
        return;
    QCoreApplication::processEvents();
    m_since.restart();
}

void scanQuotes(const QStringList& symbols, const std::function<void(const QuoteRecord&)>& each)
{
    ScanPump pump;
    for (QString symbol : symbols) {
        const qint32 n = quoteIndex().find(symbol);
        // A 0 from find is skipped without a read.
        if (n == 0)
            continue;
        each(quoteIndex().read(n));
        pump();
    }
}
