/*
 * Runs the sentiment tester over a list once, or --walk N times, each time one trading day further
 * back. Each run prints Bulls, Bears and Sentiment, and with --save stores the totals under the
 * list's file name. Unreadable files and zero opens are collected across all runs and reported as
 * one data error after all output, while a failed save stops the walk at once.
 */
#include "MiningCommandSupport.h"
#include "Sentiment.h"

namespace {

int runSentiment(ToolRun& run)
{
    QStringList symbols;
    QString listFile;
    int status = 0;
    if (!readCommandList(run, symbols, listFile, status))
        return status;
    int daysBack = 0;
    // The loop runs at least once even for --walk 0 or a negative value, because it runs up to
    // std::max(walk, 1).
    int walk = 1;
    if (!wholeOption(run, "days-back", 0, daysBack, status) || !wholeOption(run, "walk", 1, walk, status))
        return status;
    const bool walking = run.args().isSet("walk");
    const bool save = run.args().isSet("save");

    SentimentTester tester;
    QStringList problems;
    // daysBack rises by one after each step, so --days-back 3 --walk 2 tests 3 days back and then
    // 4.
    for (int step = 0; step < std::max(walk, 1); ++step, ++daysBack) {
        // Clears the previous step's totals so each step's figures stand alone.
        tester.reset();
        // For an unreadable file or a zero open, the last line of r.list2 is kept as the problem
        // text; the same symbol can be named once per step.
        tester.testSymbols(symbols, daysBack, nullptr, toolThreads(), [&problems](int, const SentimentResult& r) {
            if (r.outcome == SentimentResult::Outcome::Unreadable || r.outcome == SentimentResult::Outcome::ZeroOpen)
                problems << r.list2.last().simplified();
        });
        if (walking)
            run.out() << "Days back " << std::max(daysBack, 0) << '\n';
        run.out() << "Bulls " << tester.bulls() << '\n'
                  << "Bears " << tester.bears() << '\n'
                  << "Sentiment " << tester.sentiment() << '\n';
        if (save) {
            QString message;
            // listFile decides the symbol saved. Only BadName and Failed stop the run; any other
            // outcome of SaveTotals lets the walk go on.
            const SentimentTester::Save saved = tester.SaveTotals(listFile, &message);
            if (saved == SentimentTester::Save::BadName || saved == SentimentTester::Save::Failed)
                return run.dataError(message);
        }
    }
    if (!problems.isEmpty())
        return run.dataError(problems.join(QStringLiteral("; ")));
    return int(ToolExit::Ok);
}

ToolCommand sentimentCommand()
{
    ToolCommand c;
    c.name = QStringLiteral("sentiment");
    c.synopsis = QStringLiteral("LIST [--days-back N] [--save] [--walk N]");
    c.summary = QStringLiteral("Bulls, Bears and Sentiment of a list's current legs (the BackTester5 window).");
    c.description = QStringLiteral(
        "Prints \"Bulls \", \"Bears \" and \"Sentiment \" each followed by its figure, one a line.\n"
        "--save stores Bulls - Bears + 100 as the day's bar of the symbol named after the\n"
        "list (its name without \".txt\", upper case), when some symbol's current leg began\n"
        "on the latest day. --walk N runs N times, one day further back each time, each run\n"
        "headed \"Days back D\".");
    c.options = {{"days-back", "N", "test as if the day N trading days back were the latest (default 0)"},
                 {"save", QString(), "store the figure as a bar of the list's symbol"},
                 {"walk", "N", "repeat the run N times, one day further back each time"}};
    c.minArguments = 1;
    c.maxArguments = 1;
    c.run = runSentiment;
    c.writes = [](const ToolArgs& args) { return args.isSet(QStringLiteral("save")); };
    return c;
}

const ToolCommandRegistration registered(sentimentCommand);

} // namespace
