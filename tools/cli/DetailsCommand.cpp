// tarnbeck-tools details SYMBOL: the info grid's table as text.

#include "QuoteDetails.h"
#include "ToolCommands.h"

namespace {

// The quote index must open before detailsRecord is asked; a failure exits as a data error with no
// message of its own here. The symbol is trimmed and upper-cased, so " abc" and "ABC" give the
// same record, and first() relies on minArguments being 1.
int runDetails(ToolRun& run)
{
    if (!run.openQuoteIndex())
        return int(ToolExit::DataError);
    const QuoteRecord q = detailsRecord(run.args().positional().first().trimmed().toUpper());
    for (const QString& line : detailsLines(q))
        run.out() << line << '\n';
    return int(ToolExit::Ok);
}

ToolCommand detailsCommand()
{
    ToolCommand c;
    c.name = QStringLiteral("details");
    c.synopsis = QStringLiteral("SYMBOL");
    c.summary = QStringLiteral("Prints the quote details of a symbol (the Info Grid).");
    c.description = QStringLiteral(
        "Prints the info grid's rows as \"label<TAB>value\" lines, both trimmed: the left block\n"
        "(Ticker ... Industry), the right block (Company Name ... DivDate), then Splits. A\n"
        "symbol the quote index does not hold prints the default record (Ticker \"none\").");
    c.minArguments = 1;
    c.maxArguments = 1;
    c.run = runDetails;
    return c;
}

const ToolCommandRegistration registered(detailsCommand);

} // namespace
