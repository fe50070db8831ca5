// tarnbeck-tools fetch as it runs from a shell: its own built-in quote service over the
// sample data, reached on loopback, and the price files and quote records it leaves.

#include "AppFolders.h"
#include "PriceFile.h"
#include "QuoteIndex.h"
#include "UpdatePlanner.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// status stays -1 when the list cannot be written or the program does not finish within two
// minutes.
struct FetchRun {
    int status = -1;
    QStringList lines;
    QString err;
};

// The symbols are written one per line to TickerLists/Fetch.txt, and the program is then run on
// the list named Fetch.
FetchRun fetch(const QString& root, const QStringList& symbols, const QStringList& options)
{
    FetchRun r;
    QDir(root).mkpath(QStringLiteral("TickerLists"));
    QFile list(root + QStringLiteral("/TickerLists/Fetch.txt"));
    if (!list.open(QIODevice::WriteOnly))
        return r;
    list.write(symbols.join(QLatin1Char('\n')).toLatin1() + '\n');
    list.close();
    QProcess tools;
    tools.start(QStringLiteral(TARNBECK_TOOLS_PROGRAM),
                QStringList{"--data", root, "fetch", "Fetch"} + options);
    if (!tools.waitForFinished(120000))
        return r;
    r.status = tools.exitCode();
    // Standard output is taken as one line per symbol, with blank lines dropped.
    r.lines = QString::fromUtf8(tools.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    r.err = QString::fromUtf8(tools.readAllStandardError());
    return r;
}

// The bars a line "SYMBOL N bars" gives, -1 when the line is not one.
int barsOf(const QString& line, const QString& symbol)
{
    // The symbol is escaped because "^N225" starts with a regex anchor. "bars?" also accepts "1
    // bar", so "ORCL 4321 bars" gives 4321 and any other line gives -1.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^%1 (\\d+) bars?$").arg(QRegularExpression::escape(symbol))).match(line);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// What the fetch left in the data root, read with the store's own code.
struct Stored {
    int firstDate = 0;
    qsizetype bars = 0;
    QuoteRecord quote;
    bool hasRecord = false;
};

Stored storedOf(const QString& root, const QString& symbol)
{
    Stored s;
    // The program's folders are pointed at this data root before the index is opened, so the store
    // reads the files the fetch wrote.
    setAppFolders(foldersUnder(root));
    // If the index cannot be opened, an empty Stored is returned: no record, zero bars and first
    // date zero.
    if (!openQuoteIndexAt(appFolders().data + QStringLiteral("Index4.dat")))
        return s;
    QString found = symbol;
    // FindQuote returns a record number above zero only when the symbol has a record.
    if (const qint32 n = FindQuote(found); n > 0) {
        s.quote = ReadQuote(n);
        s.hasRecord = true;
    }
    s.firstDate = GetFirstDate(symbol);
    // The days with prices: a weekday slot kept for a holiday has no close.
    QVector<DailyBar> bars;
    if (LoadBars(symbol, bars))
        s.bars = std::count_if(bars.cbegin(), bars.cend(), [](const DailyBar& bar) { return bar.Close != 0; });
    // The index is closed again, so the next storedOf or the next run of the program can open it.
    CloseQuoteIndex();
    return s;
}

} // namespace

TEST(FetchCommand, FetchesTheListFromTheBuiltInService)
{
    struct Row {
        const char* name;
        QStringList symbols;
        QStringList options;
        int status;
        bool history;  // the whole history was fetched (and back-filled)
        bool quotes;   // a quote was fetched
    };
    // The first row lists "^n225" in lower case, yet the checks look for "^N225", so the output
    // line and the stored files use the upper-case symbol.
    const Row rows[] = {
        {"history only", {"ORCL", "^n225"}, {"--history-only"}, 0, true, false},
        {"quotes only", {"ORCL", "^N225"}, {"--quotes-only"}, 0, false, true},
        {"history, quotes and details; an unknown symbol", {"ORCL", "ZZZQ", "^N225"}, {}, 1, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const FetchRun r = fetch(dir.path(), row.symbols, row.options);
        // A run in which any symbol fails exits with status 1, as the row with ZZZQ expects.
        ASSERT_EQ(r.status, row.status) << r.err.toStdString();
        const bool unknown = row.symbols.contains("ZZZQ");
        // There is one output line per symbol, in list order, so ORCL's line is first, ZZZQ's is
        // second and ^N225's is last.
        ASSERT_EQ(r.lines.size(), row.symbols.size()) << r.lines.join('|').toStdString();
        if (unknown) {
            EXPECT_EQ(r.lines[1], "ZZZQ: the history service answered 404 Not Found; given up after 5 tries");
            EXPECT_TRUE(r.err.isEmpty() || r.err.contains("fetch")) << r.err.toStdString();
        } else {
            EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        }

        const int orclBars = barsOf(r.lines[0], "ORCL");
        const int nikkeiBars = barsOf(r.lines.last(), "^N225");
        const Stored orcl = storedOf(dir.path(), "ORCL");
        const Stored nikkei = storedOf(dir.path(), "^N225");
        // The count on the output line must equal the stored days that have a close.
        EXPECT_EQ(orclBars, orcl.bars) << "the line tells the bars stored";
        EXPECT_EQ(nikkeiBars, nikkei.bars);
        ASSERT_TRUE(orcl.hasRecord);
        if (row.history) {
            EXPECT_GT(orclBars, 4000) << "twenty years of ORCL reach the back-fill's floor";
            EXPECT_LT(orcl.firstDate, kBackFillFloor);
            EXPECT_GT(nikkeiBars, 400) << "the Nikkei's two years, all of them";
            EXPECT_GT(orcl.quote.HistoricalUpdated, 0);
        } else {
            // Without history, ORCL has at most the one bar that a quote adds, and
            // HistoricalUpdated stays zero.
            EXPECT_LE(orclBars, 1) << "at most the quote's own bar";
            EXPECT_EQ(orcl.quote.HistoricalUpdated, 0);
        }
        if (row.quotes) {
            EXPECT_GT(orcl.quote.QuoteUpdated, 0);
            EXPECT_GT(orcl.quote.LastPrice, 0);
            EXPECT_FALSE(orcl.quote.CompanyName.trimmed().isEmpty()) << "details come with the quotes";
        } else {
            EXPECT_EQ(orcl.quote.QuoteUpdated, 0);
        }
    }
}

// Running it again changes nothing that is up to date: the same lines, no failure.
TEST(FetchCommand, ASecondRunFindsTheHistoryUpToDate)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const FetchRun first = fetch(dir.path(), {"GOOG", "MSFT"}, {"--history-only"});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    // The second run reads the price files the first run wrote in the same data root.
    const FetchRun second = fetch(dir.path(), {"GOOG", "MSFT"}, {"--history-only"});
    ASSERT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_EQ(second.lines, first.lines);
}
