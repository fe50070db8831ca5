#pragma once

#include "AppFolders.h"
#include "Clock.h"
#include "DailyBar.h"
#include "Dates.h"
#include "Dialogs.h"
#include "PriceFile.h"
#include "QuoteIndex.h"
#include "QuoteRecord.h"
#include "RunWait.h"
#include "TestBars.h"
#include "ToolsTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// A quote record with the day's prices; the last trade is dated `traded` (today by default).
inline QuoteRecord testQuote(const QString& ticker, float open, float high, float low, float last,
                         float avgVolume = 100000, DateSerial traded = 0)
{
    QuoteRecord q;
    EmptyQuote(q);
    q.Ticker = ticker;
    q.Open = open;
    q.High = high;
    q.Low = low;
    q.LastPrice = last;
    q.AvgVolume = avgVolume;
    q.LastTraded = traded;
    return q;
}

// A final bar dated `date` with the given high and low (open and close between them).
inline DailyBar testBar(qint32 date, float high, float low)
{
    return makeBar(date, (high + low) / 2, high, low, (high + low) / 2, 1000);
}

// A data root made for one test: folders, a quote index and price files written in the
// test, the clock standing on Tuesday 16 March 2004 at 10:00 local time and scripted
// dialogs. Everything global is put back in the destructor.
class ToolsFixture : public ::testing::Test {
protected:
    ToolsFixture()
    {
        m_savedFolders = appFolders();
        folders = foldersUnder(m_dir.path());
        setAppFolders(folders);
        QDir().mkpath(folders.data);
        QDir().mkpath(folders.lists);
        clock.setUtc(QDateTime(QDate(2004, 3, 16), QTime(10, 0), Qt::UTC));
        setClock(&clock);
        setDialogs(&dialogs);
        if (const StoreResult opened = index.open(folders.data + QStringLiteral("Index4.dat")); !opened)
            ADD_FAILURE() << opened.message().toStdString();
    }
    ~ToolsFixture() override
    {
        index.close();
        CloseQuoteIndex();
        setDialogs(nullptr);
        setClock(nullptr);
        setAppFolders(m_savedFolders);
    }

    // The fixture's today as a day serial, and the day as yyyymmdd.
    DateSerial today() const { return toDateSerial(QDate(2004, 3, 16)); }

    // Stores `q` whole in the fixture's index. True when it was written.
    bool addQuote(QuoteRecord q) { return index.store(q, DataKind::Details).ok(); }

    // Writes a price file for `symbol` whose slots hold `bars` in order (a bar with
    // Date 0 is an empty slot). With `slotCount` larger than the bars given, the file is
    // made that long, the rest empty.
    bool writePriceFile(const QString& symbol, const std::vector<DailyBar>& bars, int slotCount = 0)
    {
        QString path;
        if (!MakePriceFileName(symbol, path))
            return false;
        QFile file(path);
        if ( !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        QByteArray bytes(kHeaderAreaSize, '\0');
        for (const DailyBar& bar : bars)
            bytes += encodeBar(bar);
        bool ok = file.write(bytes) == bytes.size();
        if (ok && slotCount > int(bars.size()))
            ok = file.resize(kHeaderAreaSize + qint64(slotCount) * kDailyBarSize);
        return ok;
    }

    bool writeList(const QString& name, const QByteArray& bytes)
    {
        QFile f(folders.lists + name);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }

    QTemporaryDir m_dir;
    AppFolders folders;
    SettableClock clock;
    ScriptedDialogs dialogs;
    QuoteIndex index;

private:
    AppFolders m_savedFolders;
};
