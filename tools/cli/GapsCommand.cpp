// tarnbeck-tools gaps LIST --mode pre|after|today [--save]: the gap scanner's results.

#include "Dates.h"
#include "GapRules.h"
#include "ListPool.h"
#include "MiningCommandSupport.h"
#include "QuoteIndex.h"
#include "ToolCommands.h"
#include "ToolLists.h"

namespace {

int runGaps(ToolRun& run)
{
    // The starting value is replaced by parseGapMode on success. A missing or unknown --mode ends
    // the run as a usage error that quotes the given text.
    GapMode mode = GapMode::Today;
    if (!run.args().isSet(QStringLiteral("mode")))
        return run.usageError(QStringLiteral("missing --mode pre|after|today"));
    if (!parseGapMode(run.args().value(QStringLiteral("mode")), mode))
        return run.usageError(QStringLiteral("--mode is pre, after or today, not \"%1\"")
                                  .arg(run.args().value(QStringLiteral("mode"))));

    QStringList symbols;
    int status = 0;
    // The list and the quote index must both be ready before scanning; status then carries the
    // exit code.
    if (!readCommandListAndQuotes(run, symbols, status))
        return status;
    // Filled only by writeSymbolList when the save fails.
    QString error;

    // Today() goes in as is, unlike the Julian date the back test is given. The result keeps gaps
    // up and gaps down apart and also holds result.all, the list --save stores.
    const GapScanResult result = scanGaps(quoteIndex(), symbols, mode, Today(), toolThreads());
    for (const QString& line : result.up)
        run.out() << "up " << line << '\n';
    for (const QString& line : result.down)
        run.out() << "down " << line << '\n';
    // The list name comes from the mode's rule, so each mode overwrites only its own list: pre,
    // after and today each write the list the option text names.
    if (run.args().isSet(QStringLiteral("save"))
        && !writeSymbolList(run.folders().lists, gapModeRule(mode).listName, result.all, &error))
        return run.dataError(error);
    return int(ToolExit::Ok);
}

ToolCommand gapsCommand()
{
    ToolCommand c;
    c.name = QStringLiteral("gaps");
    c.synopsis = QStringLiteral("LIST --mode pre|after|today [--save]");
    c.summary = QStringLiteral("Lists the symbols whose quote gapped beyond the reference day's range (the Gap Scanner).");
    c.description = QStringLiteral(
        "Prints each gap up as \"up \" and its line (size in percent formatted \"00.0 \" and the\n"
        "symbol), then each gap down as \"down \" and its line. Modes: pre (extended-hours price\n"
        "against the weekday before today, 0.8 %), after (extended-hours price against today,\n"
        "0.8 %), today (the day's low and high against the weekday before today, 0.5 %).\n"
        "Only quotes dated today are examined.");
    c.options = {{QStringLiteral("mode"), QStringLiteral("pre|after|today"), QStringLiteral("what to compare")},
                 {QStringLiteral("save"), QString(),
                  QStringLiteral("also save the symbols found as the list GapsPreM, GapsAH or GapsToday")}};
    c.minArguments = 1;
    c.maxArguments = 1;
    c.run = runGaps;
    c.writes = [](const ToolArgs& args) { return args.isSet(QStringLiteral("save")); };
    return c;
}

const ToolCommandRegistration registered(gapsCommand);

} // namespace
