// tarnbeck-tools candles LIST [--all]: the candle scanner's results.

#include "CandleRules.h"
#include "ListPool.h"
#include "MiningCommandSupport.h"
#include "QuoteIndex.h"
#include "ToolCommands.h"

namespace {

// Without --all, prints the ready-made lines of candleScanLines. With --all, scanCandles calls
// back per symbol and each call writes one tab-separated line.
int runCandles(ToolRun& run)
{
    QStringList symbols;
    int status = 0;
    // Fails early when the list cannot be read or the quote index cannot be opened; status then
    // holds the exit code to return.
    if (!readCommandListAndQuotes(run, symbols, status))
        return status;

    if (!run.args().isSet(QStringLiteral("all"))) {
        for (const QString& line : candleScanLines(quoteIndex(), symbols, toolThreads()))
            run.out() << line << '\n';
        return int(ToolExit::Ok);
    }
    // The callback ignores its first argument, an index, and prints the ticker trimmed of the
    // padding the record may carry.
    scanCandles(quoteIndex(), symbols, [&run](int, const QuoteRecord& q, const CandleResult& r) {
        run.out() << q.Ticker.trimmed();
        if (r.classified)
            run.out() << '\t' << r.measures.pctOpen << '\t' << r.measures.pctClose << '\t' << r.measures.pctSize
                      << '\t' << r.name;
        else
            run.out() << "\t\t\t\t";
        run.out() << '\n';
    }, toolThreads());
    return int(ToolExit::Ok);
}

ToolCommand candlesCommand()
{
    ToolCommand c;
    c.name = QStringLiteral("candles");
    c.synopsis = QStringLiteral("LIST [--all]");
    c.summary = QStringLiteral("Names the candle of each listed symbol's latest quote (the Candle Scanner).");
    c.description = QStringLiteral(
        "Prints the lines \"Scan List\" adds to the window's result list: the symbol cut or padded\n"
        "to 9 characters, a space and the pattern name, for every symbol of LIST whose candle\n"
        "has a name. LIST is a list of the TickerLists folder (with or without \".txt\") or a\n"
        "path to a list file. Symbols without a quote are passed over.");
    c.options = {{QStringLiteral("all"), QString(),
                  QStringLiteral("one tab-separated line per symbol with a quote: symbol, pctOpen, pctClose, "
                                 "pctSize, name (four empty fields when the quote fails the checks)")}};
    c.minArguments = 1;
    c.maxArguments = 1;
    c.run = runCandles;
    return c;
}

const ToolCommandRegistration registered(candlesCommand);

} // namespace
