/*
 * Runs the move finder over a list. scanMovesList calls back per symbol with its printed lines
 * and, when the symbol could not be scanned, a problem text. Lines are printed as they arrive,
 * while problems are gathered and reported as one data error at the end, so a bad file does not
 * cut the output short.
 */
#include "MiningCommandSupport.h"
#include "MoveFinder.h"

namespace {

int runMoves(ToolRun& run)
{
    QStringList symbols;
    QString listFile;
    int status = 0;
    if (!readCommandList(run, symbols, listFile, status))
        return status;
    QStringList problems;
    // The callback ignores its first argument, an index, and flattens each problem to one line
    // before collecting it.
    scanMovesList(symbols, [&run, &problems](int, const MoveScan& scan) {
        for (const QString& line : scan.lines)
            run.out() << line << '\n';
        if (!scan.problem.isEmpty())
            problems << scan.problem.simplified();
    }, toolThreads());
    if (!problems.isEmpty())
        return run.dataError(problems.join(QStringLiteral("; ")));
    return int(ToolExit::Ok);
}

ToolCommand movesCommand()
{
    ToolCommand c;
    c.name = QStringLiteral("moves");
    c.synopsis = QStringLiteral("LIST");
    c.summary = QStringLiteral("Days of sharp two-day close moves (the Chart Generator window).");
    c.description = QStringLiteral(
        "Prints \"yyyymmdd value symbol\" for every day whose move value, (c1 - c2) / c1 with\n"
        "c1 and c2 the closes of the two days before it, is above 0.12; each symbol's days\n"
        "oldest first.");
    c.minArguments = 1;
    c.maxArguments = 1;
    c.run = runMoves;
    return c;
}

const ToolCommandRegistration registered(movesCommand);

} // namespace
