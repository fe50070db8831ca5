/*
 * Runs the breakout back test as a command. It reads the symbols of LIST, reads four whole-number
 * options over the defaults of BackTestParams, and hands both, with today's Julian date, to a
 * BackTester working on toolThreads() threads. It then prints one of three row sets the tester
 * built. Any problems the tester reports become a single data error only after the rows are
 * printed, so a partial result still reaches standard output. The command is registered during
 * static initialization through the ToolCommandRegistration in the anonymous namespace.
 */
#include "BackTest.h"
#include "Dates.h"
#include "MiningCommandSupport.h"

namespace {

int runBackTest(ToolRun& run)
{
    QStringList symbols;
    QString listFile;
    int status = 0;
    if (!readCommandList(run, symbols, listFile, status))
        return status;
    BackTestParams params;
    // Each option falls back to the same field of a default-constructed BackTestParams. The chain
    // stops at the first value that is not a number, and wholeOption has already put that usage
    // error in status.
    const BackTestParams defaults;
    if (!wholeOption(run, "bars-under", defaults.barsUnder, params.barsUnder, status)
        || !wholeOption(run, "bars-over", defaults.barsOver, params.barsOver, status)
        || !wholeOption(run, "bars", defaults.bars, params.bars, status)
        || !wholeOption(run, "hold-days", defaults.holdDays, params.holdDays, status))
        return status;

    BackTester tester;
    const qint32 today = DateToJulian(Today());
    tester.testSymbols(symbols, params, today, toolThreads());

    // --trades wins over --positions when both are given. With neither, the per-symbol totals rows
    // are printed, followed by text2(), the overall line, unless it is empty.
    if (run.args().isSet("trades")) {
        for (const QString& row : tester.list5())
            run.out() << row << '\n';
    } else if (run.args().isSet("positions")) {
        for (const QString& row : tester.list4())
            run.out() << row << '\n';
    } else {
        for (const QString& row : tester.list3())
            run.out() << row << '\n';
        if (!tester.text2().isEmpty())
            run.out() << tester.text2() << '\n';
    }
    // The problems are joined with "; " and simplified, so the message stays on one line.
    if (!tester.problems().isEmpty())
        return run.dataError(tester.problems().join(QStringLiteral("; ")).simplified());
    return int(ToolExit::Ok);
}

ToolCommand backTestCommand()
{
    ToolCommand c;
    c.name = QStringLiteral("backtest");
    c.synopsis = QStringLiteral("LIST [--bars-under N] [--bars-over N] [--bars N] [--hold-days N] [--trades | --positions]");
    c.summary = QStringLiteral("Back-tests the breakout rule over a list (the BackTester window).");
    c.description = QStringLiteral(
        "Prints one totals row per symbol with trades (Symbol, %Gain, Avg%, Trades, Stopped)\n"
        "and then the overall totals line. LIST is a list name in TickerLists or a path.\n"
        "A symbol whose price file cannot be read is named on standard error; the run goes\n"
        "on and the exit status is 1.");
    c.options = {{"bars-under", "N", "lower bound (exclusive) of the under count (default 0)"},
                 {"bars-over", "N", "upper bound (exclusive) of the under count (default 10)"},
                 {"bars", "N", "look-back window of the under count in days (default 40)"},
                 {"hold-days", "N", "holding period in days (default 1)"},
                 {"trades", QString(), "print every recorded trade instead, sorted"},
                 {"positions", QString(), "print the positions open or closing today instead"}};
    c.minArguments = 1;
    c.maxArguments = 1;
    c.run = runBackTest;
    return c;
}

const ToolCommandRegistration registered(backTestCommand);

} // namespace
