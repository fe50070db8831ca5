/*
 * Drives the command-line tools in process through runTools, against the temporary data root that
 * the MiningTest fixture sets up. Each test checks the exit status, the printed lines and the
 * error text. runTool puts the data root in front of every argument list and returns the output as
 * lines, so a test only has to write symbols and lists and compare text. storeMarket loads dated
 * rows from the market CSV files into price files as final bars. The last test starts the built
 * tools program as a separate process on the same root and checks that it prints what the
 * in-process run prints.
 */
#include "MiningTestSupport.h"
#include "PriceFile.h"
#include "ToolCommands.h"
#include "ToolsTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTextStream>

namespace {

// One tool run: the exit status, standard output split into non-empty lines, and standard error
// kept as one string.
struct Result {
    int status = -1;
    QStringList out;
    QString err;
};

Result runTool(QStringList args)
{
    // The two prepends leave "--data" first and the root second, so every command runs against the
    // fixture's root; swapping them would put the root before its flag.
    args.prepend(appFolders().root);
    args.prepend(QStringLiteral("--data"));
    QString out;
    Result r;
    QTextStream outStream(&out);
    QTextStream errStream(&r.err);
    r.status = runTools(args, outStream, errStream);
    // Flushing before the strings are read makes sure that text still buffered in either
    // QTextStream reaches them.
    outStream.flush();
    errStream.flush();
    // Empty lines are dropped, so a run that prints nothing gives an empty list, which the
    // default-rule check relies on.
    r.out = out.split(u'\n', Qt::SkipEmptyParts);
    return r;
}

// Stores the rows of data/market/<symbol>.csv from `from` to `to` as final bars.
void storeMarket(const QString& symbol, qint32 from, qint32 to)
{
    QFile file(QStringLiteral(TARNBECK_DATA_DIR "/market/") + symbol + QStringLiteral(".csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);
    // Skips the CSV header row.
    in.readLine();
    QVector<DailyBar> bars;
    while (!in.atEnd()) {
        const QStringList cells = in.readLine().split(u',');
        // A date such as 1999-06-17 becomes 19990617, the same yyyymmdd form as from and to, so
        // the range test is a plain integer comparison.
        const qint32 date = QString(cells[0]).remove(u'-').toInt();
        // Rows with fewer than six cells, or dated outside the inclusive from..to range, are
        // skipped.
        if (cells.size() < 6 || date < from || date > to)
            continue;
        bars.append(DailyBar{date, cells[1].toFloat(), cells[2].toFloat(), cells[3].toFloat(), cells[4].toFloat(),
                             cells[5].toFloat(), BarStatus::Final, 0, 0});
    }
    ASSERT_TRUE(StoreHistory(symbol, bars));
}

class MiningCommandsTest : public MiningTest {};

TEST_F(MiningCommandsTest, BackTestPrintsTotalsTradesAndPositions)
{
    writeSymbol("A", twoBreakouts(10.95f, 10.0f));
    writeSymbol("B", twoBreakouts(10.95f, 10.9f));
    // The list mixes a plain symbol, a labelled entry, NONE with no price file, and TOOLONG; only
    // A and B reach the totals below.
    writeList("Pair", {"A", "Label: B", "NONE", "TOOLONG"});
    // This rule widens the bar limits so that the breakouts in both series are traded; the default
    // rule trades nothing, as the end of the test checks.
    const QStringList rule = {"--bars-under", "-1", "--bars-over", "100", "--bars", "0"};

    const Result totals = runTool(QStringList{"backtest", "Pair"} + rule);
    EXPECT_EQ(totals.status, 0) << totals.err.toStdString();
    // One row for A and one for B, then the combined row, where -2.15 + -9.84 = -11.99.
    EXPECT_EQ(totals.out, (QStringList{"     A    -2.15  -2.15      1     1", "     B    -9.84  -9.84      1     0",
                                       " -11.99 -11.99      2      1     -6 avg %gain overall"}));
    const Result trades = runTool(QStringList{"backtest", "Pair", "--trades"} + rule);
    EXPECT_EQ(trades.out, (QStringList{"20040121    -2.15   A", "20040121    -9.84   B"}));
    // With a three-day hold, the 21 January buys are still open, so two position lines are
    // printed.
    const Result positions = runTool(QStringList{"backtest", "Pair", "--positions", "--hold-days", "3"} + rule);
    EXPECT_EQ(positions.out.size(), 2);
    EXPECT_TRUE(positions.out[0].startsWith(" Bought      A   Jan21/04   11.00")) << positions.out[0].toStdString();

    // The default rule finds no trade in these series: no totals at all.
    const Result defaults = runTool({"backtest", "Pair"});
    EXPECT_EQ(defaults.status, 0);
    EXPECT_TRUE(defaults.out.isEmpty());
}

TEST_F(MiningCommandsTest, UsageAndDataErrors)
{
    writeList("Pair", {"A"});
    // Each row gives the arguments, the expected exit status (2 for the usage errors and 1 for the
    // missing list here), and a fragment the error text must contain.
    struct Row {
        const char* name;
        QStringList args;
        int status;
        const char* err;
    } rows[] = {
        {"not a number", {"backtest", "Pair", "--bars", "many"}, 2, "\"--bars\" needs a number"},
        {"no list", {"moves"}, 2, "missing argument"},
        {"a list that is not there", {"sentiment", "Gone"}, 1, "no such list file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Result r = runTool(row.args);
        EXPECT_EQ(r.status, row.status);
        EXPECT_TRUE(r.err.contains(row.err)) << r.err.toStdString();
    }
}

TEST_F(MiningCommandsTest, SentimentSavesTheListsSymbolAndWalksBack)
{
    writeSymbol("JMP", jumpToday());
    writeList("Mkt", {"JMP"});
    // With --save the figures are also stored as a bar of the list's own name, upper-cased to MKT.
    const Result r = runTool({"sentiment", "Mkt", "--save"});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // One long leg of 0 %: Bulls 2/3 of 0, no Bears.
    EXPECT_EQ(r.out, (QStringList{"Bulls 0.00", "Bears 0.00", "Sentiment 0.00"}));
    const QVector<DailyBar> bars = storedBars("MKT");
    ASSERT_EQ(bars.size(), 1);
    // The stored bar carries the date of the series' latest day.
    EXPECT_EQ(bars[0].Date, jumpToday().oldestFirst().last().Date);
    EXPECT_FLOAT_EQ(bars[0].Close, 100);
    EXPECT_FLOAT_EQ(bars[0].Volume, 2);

    const Result walk = runTool({"sentiment", "Mkt", "--walk", "2"});
    // Each step prints a "Days back" line and then three figures, so two steps give 8 lines, and
    // the second step starts at index 4.
    ASSERT_EQ(walk.out.size(), 8);
    EXPECT_EQ(walk.out[0], "Days back 0");
    EXPECT_EQ(walk.out[4], "Days back 1");

    // At and past the first bar the symbol is left out: the figures are those of an
    // empty run, and nothing is stored.
    const int last = jumpToday().days().last();
    const Result past = runTool({"sentiment", "Mkt", "--save", "--days-back", QString::number(last - 3), "--walk", "5"});
    EXPECT_EQ(past.status, 0) << past.err.toStdString();
    ASSERT_EQ(past.out.size(), 20);
    for (int step = 0; step < 5; ++step) {
        SCOPED_TRACE(step);
        // mid(step * 4 + 1, 3) skips the "Days back" header of each step and takes its three
        // figures.
        EXPECT_EQ(past.out.mid(step * 4 + 1, 3), (QStringList{"Bulls 0.00", "Bears 0.00", "Sentiment 0.00"}));
    }
    // Still one bar: the runs past the history added nothing to MKT.
    EXPECT_EQ(storedBars("MKT").size(), 1);

    writeList("My Stocks", {"JMP"});
    const Result unsafe = runTool({"sentiment", "My Stocks", "--save"});
    EXPECT_EQ(unsafe.status, 1);
    EXPECT_TRUE(unsafe.err.contains("nothing was stored")) << unsafe.err.toStdString();
}

TEST_F(MiningCommandsTest, MovesOnRealPrices)
{
    // ORCL in June 1999: on the 16th the close rose from 6.2812 to 8.2344, a move of
    // 1.9532 / 8.2344 = 0.2372, listed on the 17th.
    storeMarket("ORCL", 19990601, 19990630);
    // NONE has no price file and yields no line, so only ORCL's move appears.
    writeList("Real", {"ORCL", "NONE"});
    const Result r = runTool({"moves", "Real"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, QStringList{"19990617 0.2372 ORCL"});
}

TEST_F(MiningCommandsTest, TheInstalledProgramRunsOnTheDataRoot)
{
    storeMarket("ORCL", 19990601, 19990630);
    writeList("Real", {"ORCL"});
    QProcess tools;
    // Runs the built tools binary out of process on the same data root; the 30-second wait puts a
    // limit on a hung run.
    tools.start(QStringLiteral(TARNBECK_TOOLS_PROGRAM), {"--data", appFolders().root, "moves", "Real"});
    ASSERT_TRUE(tools.waitForFinished(30000));
    EXPECT_EQ(tools.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(tools.readAllStandardOutput()), "19990617 0.2372 ORCL\n");
}

} // namespace
