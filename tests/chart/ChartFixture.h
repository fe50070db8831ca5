/*
 * Test fixture that points the application folders at a fresh temporary directory, sets the clock
 * to a fixed time, scripts the dialogs and opens the quote index in the data folder. The scopes
 * are members, so they are set up before SetUp runs and undone after each test in reverse order.
 * Its static helpers write price files into slots or read the project's CSV market data, so tests
 * can build charts from known bars.
 */
#pragma once

#include "AppFolders.h"
#include "Clock.h"
#include "DailyBar.h"
#include "Dates.h"
#include "Dialogs.h"
#include "PriceFile.h"
#include "QuoteIndex.h"
#include "QuoteIndexScope.h"
#include "ScopedGlobals.h"
#include "TestBars.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

// A fresh data root with an open quote index, the clock standing on Monday 15 March
// 2004 and dialogs answered from a script.
class ChartEnvironment : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary directory is checked first, since every folder below is made inside it.
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir().mkpath(appFolders().data));
        // The index is opened only after the data folder exists, since its file is created there.
        m_index.emplace(appFolders().data + QStringLiteral("Index4.dat"));
        ASSERT_TRUE(m_index->isOpen());
    }

    // Writes the symbol's price file with `bars` (oldest first) in their weekday slots.
    static QString writePriceFile(const QString& symbol, const std::vector<DailyBar>& bars)
    {
        QString path;
        if (!MakePriceFileName(symbol, path))
            return {};
        // The header area stays zeroed. Each bar is then written at the slot counted from the
        // first, oldest date, so any weekday without a bar stays an all-zero slot.
        QByteArray bytes(kHeaderAreaSize, '\0');
        if (!bars.empty()) {
            const qint32 first = bars.front().Date;
            for (const DailyBar& b : bars) {
                const qsizetype at = kHeaderAreaSize + qsizetype(SlotOffset(first, b.Date)) * kDailyBarSize;
                // The buffer grows only as far as the latest slot written.
                if (bytes.size() < at + kDailyBarSize)
                    bytes.resize(at + kDailyBarSize, '\0');
                encodeBar(b, bytes.data() + at);
            }
        }
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // The daily bars of a market-data CSV file of the project (Date,Open,High,Low,Close,Volume,...).
    static std::vector<DailyBar> marketBars(const QString& name)
    {
        std::vector<DailyBar> out;
        QFile file(QStringLiteral(TARNBECK_DATA_DIR "/market/") + name);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << name.toStdString();
        QTextStream in(&file);
        // The first line is a header and is skipped.
        in.readLine();
        while (!in.atEnd()) {
            const QStringList f = in.readLine().split(QLatin1Char(','));
            // Rows with fewer than six fields, such as a blank line, are dropped.
            if (f.size() < 6)
                continue;
            // A date like 2004-03-12 loses its dashes and becomes 20040312. The field is copied
            // because remove changes its string in place.
            const qint32 date = QString(f[0]).remove(QLatin1Char('-')).toInt();
            out.push_back(makeBar(date, f[1].toFloat(), f[2].toFloat(), f[3].toFloat(), f[4].toFloat(), f[5].toFloat()));
        }
        return out;
    }

    [[nodiscard]] static bool storeQuote(QuoteRecord q) { return StoreQuote(q, DataKind::Quote).ok(); }

    // Members are built in declaration order: m_root must come before m_folders, which uses its
    // path, and each scope must follow the object it installs.
    QTemporaryDir m_root;
    FoldersScope m_folders{foldersUnder(m_root.path() + QLatin1Char('/'))};
    SettableClock m_clock{QDateTime(QDate(2004, 3, 15), QTime(15, 30), Qt::UTC)};
    ScriptedDialogs m_dialogs;
    ClockScope m_clockScope{m_clock};
    DialogsScope m_dialogsScope{m_dialogs};
    // Held in an optional so that it can be opened in SetUp, once the data folder exists.
    std::optional<QuoteIndexScope> m_index;
};
