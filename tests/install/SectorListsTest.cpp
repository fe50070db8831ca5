/*
 * Checks the path from a listings CSV to sector list files: readListings fills a ListingsFile,
 * planSectorLists turns it and the sample symbols into named PlannedList entries, writeSectorLists
 * writes them under a folder and returns one ListOutcome per plan, and outcomeLine turns each
 * outcome into text. Plans come in a fixed order: one per exchange, then Samples, then Largest
 * 100. The last two tests run the companion program as a separate process over a small market
 * folder. They check that its output carries the same outcome lines, and that a second run keeps
 * lists already on disk.
 */
#include "InstallFixtures.h"
#include "SectorListsWriter.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace {

// Returns a pointer into plans that stays valid only while the vector is unchanged, or nullptr
// when no plan has that name; callers dereference it at once, so each name they pass must be one
// the plan makes.
const PlannedList* planNamed(const QVector<PlannedList>& plans, const QString& name)
{
    for (const PlannedList& p : plans)
        if (p.name == name)
            return &p;
    return nullptr;
}

// exitCode stays -1 unless the process finished normally within the wait, and out holds the
// standard-output lines with empty ones dropped.
struct CompanionRun {
    int exitCode = -1;
    QStringList out;
    QString err;
};

// Waits up to 30 seconds; on a timeout it returns the default run without reading either stream,
// and a crash also yields -1 because only a normal exit's code is taken.
CompanionRun runCompanion(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(TARNBECK_SYMBOLS_PROGRAM), args);
    CompanionRun run;
    if (!process.waitForFinished(30000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // SkipEmptyParts drops the empty piece after the final newline, so out can be compared
    // directly with a list of expected lines.
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

} // namespace

// The small market has Exchange and market-value columns, one row whose symbol is rejected and
// counted, and six kept rows in file order; row 2's name holds a quoted comma.
TEST(SectorLists, ListingsAreReadByHeaderNamesAndBadSymbolsCounted)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(writeSmallMarket(dir.path()));
    ListingsFile listings;
    QString error;
    ASSERT_TRUE(readListings(dir.filePath("symbols.csv"), listings, &error)) << error.toStdString();
    EXPECT_TRUE(listings.hasExchange);
    EXPECT_TRUE(listings.hasCap);
    EXPECT_EQ(listings.skipped, 1);  // "BAD SYM"
    ASSERT_EQ(listings.rows.size(), 6);
    EXPECT_EQ(listings.rows[2].symbol, "A");  // the quoted name's comma did not split the row
    EXPECT_EQ(listings.rows[2].exchange, "NYSE");
    EXPECT_DOUBLE_EQ(listings.rows[2].capMillions, 12852.3);
    EXPECT_EQ(listings.rows[4].symbol, "AA-P");

    // A header with Ticker but no Symbol column makes the whole read fail, and the error names the
    // missing column.
    ASSERT_TRUE(writeText(dir.filePath("nosymbol.csv"), "Ticker,Exchange\r\nIBM,NYSE\r\n"));
    EXPECT_FALSE(readListings(dir.filePath("nosymbol.csv"), listings, &error));
    EXPECT_TRUE(error.contains("no Symbol column")) << error.toStdString();
}

// Rows marked listed are expected back upper-cased and in order, so "brk.b" returns as "BRK.B";
// each other row adds one to skipped. Per the table, ten characters pass and eleven do not; a
// leading digit, a slash, a doubled dot or an empty symbol are refused; '^', '+' and a single dot
// are accepted.
TEST(SectorLists, ListsHoldOnlySymbolsTheProgramCanStore)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Row {
        const char* symbol;
        bool listed;
    };
    const Row rows[] = {
        {"IBM", true},           {"brk.b", true},         {"^GSPC", true},         {"AB+C", true},
        {"ABCDEFGHIJ", true},    {"ABCDEFGHIJK", false},  {"ABCDEFGHIJKLMNO", false}, {"1ABC", false},
        {"BRK/A", false},        {"A..B", false},         {"", false},
    };
    // The empty symbol still gets its own line, ",NYSE", so it reaches readListings as a row to be
    // skipped.
    QByteArray text = "Symbol,Exchange\r\n";
    for (const Row& row : rows)
        text += QByteArray(row.symbol) + ",NYSE\r\n";
    ASSERT_TRUE(writeText(dir.filePath("symbols.csv"), text));
    ListingsFile listings;
    ASSERT_TRUE(readListings(dir.filePath("symbols.csv"), listings, nullptr));
    QStringList listed, expected;
    int skipped = 0;
    for (const Row& row : rows) {
        if (row.listed)
            expected << QString::fromLatin1(row.symbol).toUpper();
        else
            ++skipped;
    }
    for (const Listing& l : listings.rows)
        listed << l.symbol;
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(listings.skipped, skipped);
}

// Exchange lists hold their symbols sorted, A before IBM and MSFT before ORCL. The samples found
// in the market folder, MSFT and ^GSPC, form the Samples list. ^GSPC belongs to no exchange list.
TEST(SectorLists, PlanMakesExchangeSampleAndLargestLists)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(writeSmallMarket(dir.path()));
    ListingsFile listings;
    ASSERT_TRUE(readListings(dir.filePath("symbols.csv"), listings, nullptr));
    const QStringList samples = bundledHistorySymbols(dir.path());
    EXPECT_EQ(samples, QStringList({"MSFT", "^GSPC"}));

    const auto plans = planSectorLists(listings, samples);
    QStringList names;
    for (const PlannedList& p : plans)
        names << p.name;
    EXPECT_EQ(names, QStringList({"NYSE", "NASDAQ", "AMEX", "Samples", "Largest 100"}));
    EXPECT_EQ(planNamed(plans, "NYSE")->symbols, QStringList({"A", "IBM"}));
    EXPECT_EQ(planNamed(plans, "NASDAQ")->symbols, QStringList({"MSFT", "ORCL"}));
    EXPECT_EQ(planNamed(plans, "AMEX")->symbols, QStringList({"AA-P"}));
    // Largest first; the index row has no market value.
    EXPECT_EQ(planNamed(plans, "Largest 100")->symbols, QStringList({"MSFT", "IBM", "ORCL", "A", "AA-P"}));
}

// Rows S000 to S149 get values from 1000 down to 851, and TIE and a second S000 also get 1000.
// S000 and TIE tie at 1000 and the tie goes by symbol, so S000 comes first, TIE second and S001
// (999) third. The duplicate S000 takes one place, so the hundred places end at S098. With no
// samples given, the Samples list is empty but carries a note.
TEST(SectorLists, LargestListStopsAtAHundredAndBreaksTiesBySymbol)
{
    ListingsFile listings;
    listings.hasExchange = listings.hasCap = true;
    for (int i = 0; i < 150; ++i)
        listings.rows.push_back({QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0')), "NYSE", double(1000 - i)});
    listings.rows.push_back({"TIE", "NYSE", 1000});
    listings.rows.push_back({"S000", "NYSE", 1000});  // listed twice: once in the list
    const auto plans = planSectorLists(listings, {});
    const QStringList largest = planNamed(plans, "Largest 100")->symbols;
    ASSERT_EQ(largest.size(), kLargestCount);
    EXPECT_EQ(largest.mid(0, 3), QStringList({"S000", "TIE", "S001"}));
    EXPECT_EQ(largest.last(), "S098");
    EXPECT_TRUE(planNamed(plans, "Samples")->symbols.isEmpty());
    EXPECT_FALSE(planNamed(plans, "Samples")->note.isEmpty());
}

// hasExchange and hasCap stay false. All five plans are still made and outcomes keep plan order,
// so index 0 is NYSE and index 4 is Largest 100. Only Samples, given IBM, is written; every other
// list reports Empty and leaves no file.
TEST(SectorLists, ListingsWithoutExchangeOrValueLeaveThoseListsUnwritten)
{
    ListingsFile listings;
    listings.rows.push_back({"IBM", QString(), 0});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto outcomes = writeSectorLists(dir.filePath("TickerLists"), planSectorLists(listings, {"IBM"}));
    ASSERT_EQ(outcomes.size(), 5);
    for (const ListOutcome& o : outcomes) {
        SCOPED_TRACE(o.name.toStdString());
        const bool samples = o.name == "Samples";
        EXPECT_EQ(o.result, samples ? ListResult::Written : ListResult::Empty);
        EXPECT_EQ(QFileInfo::exists(dir.filePath("TickerLists/" + o.name + ".txt")), samples);
    }
    EXPECT_EQ(outcomeLine(outcomes[0]), "skipped NYSE.txt: the listings name no exchange");
    EXPECT_EQ(outcomeLine(outcomes[4]), "skipped Largest 100.txt: the listings give no market value");
}

// The existing file is named nyse.txt in lower case yet counts as the NYSE list. It is kept byte
// for byte and no NYSE.txt appears beside it, so the name match ignores case.
TEST(SectorLists, ExistingListsAreNeverReplaced)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString lists = dir.filePath("TickerLists");
    ASSERT_TRUE(writeText(lists + "/nyse.txt", "MyPick\r\n"));
    // Each PlannedList is given as name, symbols, then note.
    const QVector<PlannedList> plans = {{"NYSE", {"A", "IBM"}, {}}, {"AMEX", {"AA-P"}, {}}};
    const auto outcomes = writeSectorLists(lists, plans);
    ASSERT_EQ(outcomes.size(), 2);
    EXPECT_EQ(outcomes[0].result, ListResult::Kept);
    EXPECT_EQ(readText(lists + "/nyse.txt"), "MyPick\r\n");
    EXPECT_FALSE(QFileInfo::exists(lists + "/NYSE.txt"));
    EXPECT_EQ(outcomes[1].result, ListResult::Written);
    // Written lists end every symbol with CRLF, and outcomeLine uses "symbol" in the singular for
    // a count of one.
    EXPECT_EQ(readText(lists + "/AMEX.txt"), "AA-P\r\n");
    EXPECT_EQ(outcomeLine(outcomes[1]), "wrote AMEX.txt: 1 symbol");
}

// The first run prints one line for the rejected listing, then one line per list in plan order.
// After Samples.txt is edited by hand, the second run reports it kept and leaves the edited lines
// in place.
TEST(SymbolsCompanion, WritesListsIntoTheDataRootAndKeepsThemOnTheNextRun)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(writeSmallMarket(dir.filePath("market")));
    const QStringList args = {"--data", dir.filePath("root"), "--market", dir.filePath("market")};

    const CompanionRun first = runCompanion(args);
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, QStringList({"passed over 1 listing whose symbol a list cannot hold",
                                      "wrote NYSE.txt: 2 symbols", "wrote NASDAQ.txt: 2 symbols",
                                      "wrote AMEX.txt: 1 symbol", "wrote Samples.txt: 2 symbols",
                                      "wrote Largest 100.txt: 5 symbols"}));
    EXPECT_EQ(listLines(dir.filePath("root/TickerLists/Samples.txt")), QStringList({"MSFT", "^GSPC"}));
    EXPECT_EQ(readText(dir.filePath("root/TickerLists/NYSE.txt")), "A\r\nIBM\r\n");

    ASSERT_TRUE(writeText(dir.filePath("root/TickerLists/Samples.txt"), "MSFT\r\nMINE\r\n"));
    const CompanionRun second = runCompanion(args);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(second.out.contains("kept Samples.txt: a list of that name is already there"));
    EXPECT_EQ(listLines(dir.filePath("root/TickerLists/Samples.txt")), QStringList({"MSFT", "MINE"}));
}

// Three exit codes are checked: 0 for --help, 2 for --data with no value, and 1 for a market
// folder that does not exist. The last case must not create TickerLists under the data root.
TEST(SymbolsCompanion, HelpAndBadArguments)
{
    const CompanionRun help = runCompanion({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.join(u'\n').contains("--data DIR"));

    const CompanionRun bad = runCompanion({"--data"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("incomplete argument")) << bad.err.toStdString();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const CompanionRun noMarket = runCompanion({"--data", dir.path(), "--market", dir.filePath("nothing")});
    EXPECT_EQ(noMarket.exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("TickerLists")));
}
