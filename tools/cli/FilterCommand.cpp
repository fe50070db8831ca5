// tarnbeck-tools filter [rules] [--removed] [--save NAME]: the symbol filter.

#include "QuoteIndex.h"
#include "SymbolFilter.h"
#include "ToolCommands.h"
#include "ToolLists.h"

namespace {

// A rule's value from its option: "off" switches the rule off; absent keeps the default.
void readRule(const ToolArgs& args, const QString& option, bool& on, QString& value)
{
    // An absent option leaves both the flag and the value as FilterRules set them.
    if (!args.isSet(option))
        return;
    const QString given = args.value(option);
    // "off" matches in any case, so --min-price OFF works too. Any other text, even an empty one,
    // becomes the value, and the rule's flag is left as it was rather than set to true.
    if (given.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0)
        on = false;
    else
        value = given;
}

// Reads the four rule options and checks --save before opening the quote index, so a bad name
// fails as a usage error without touching data. It then splits every symbol the index holds.
int runFilter(ToolRun& run)
{
    FilterRules rules;
    readRule(run.args(), QStringLiteral("max-letters"), rules.maxLettersOn, rules.maxLetters);
    readRule(run.args(), QStringLiteral("min-volume"), rules.minVolumeOn, rules.minVolume);
    readRule(run.args(), QStringLiteral("min-price"), rules.minPriceOn, rules.minPrice);
    readRule(run.args(), QStringLiteral("remove-chars"), rules.removeCharsOn, rules.removeChars);
    // The save step below tests saveName alone, so the check that follows must reject an empty
    // name whenever --save is set.
    const QString saveName = run.args().value(QStringLiteral("save")).trimmed();
    if (run.args().isSet(QStringLiteral("save"))) {
        if (saveName.isEmpty())
            return run.usageError(QStringLiteral("--save needs a list name"));
        if (const QString why = checkListName(saveName); !why.isEmpty())
            return run.usageError(why);
    }
    if (!run.openQuoteIndex())
        return int(ToolExit::DataError);

    const FilterResult result = filterSymbols(quoteIndex(), quoteIndex().symbols(), rules);
    // --removed only picks which half is printed; the list saved is always the kept half.
    const QStringList& shown = run.args().isSet(QStringLiteral("removed")) ? result.removed : result.kept;
    for (const QString& symbol : shown)
        run.out() << symbol << '\n';
    QString error;
    // The list is written after printing, so the symbols are already on standard output when a
    // failed write turns the exit into a data error.
    if (!saveName.isEmpty() && !writeSymbolList(run.folders().lists, saveName, result.kept, &error))
        return run.dataError(error);
    return int(ToolExit::Ok);
}

ToolCommand filterCommand()
{
    ToolCommand c;
    c.name = QStringLiteral("filter");
    c.synopsis = QStringLiteral("[--max-letters N] [--min-volume V] [--min-price P] [--remove-chars S] "
                                "[--removed] [--save NAME]");
    c.summary = QStringLiteral("Splits every symbol of the quote index by four rules (the Symbol Filter).");
    c.description = QStringLiteral(
        "Prints the kept symbols one a line, in symbol order. A symbol is removed when it is\n"
        "longer than N letters (default 4), its average volume is under V (default 10000), its\n"
        "last price is under P (default 1.00), or it holds any character of S (default \"+^\").\n"
        "A rule given as \"off\" is not applied; a value that is not a number counts as 0.");
    c.options = {
        {QStringLiteral("max-letters"), QStringLiteral("N"), QStringLiteral("longest symbol kept, or off")},
        {QStringLiteral("min-volume"), QStringLiteral("V"), QStringLiteral("lowest average volume kept, or off")},
        {QStringLiteral("min-price"), QStringLiteral("P"), QStringLiteral("lowest last price kept, or off")},
        {QStringLiteral("remove-chars"), QStringLiteral("S"), QStringLiteral("characters that remove a symbol, or off")},
        {QStringLiteral("removed"), QString(), QStringLiteral("print the removed symbols instead")},
        {QStringLiteral("save"), QStringLiteral("NAME"), QStringLiteral("also save the kept symbols as the list NAME")},
    };
    c.minArguments = 0;
    c.maxArguments = 0;
    c.run = runFilter;
    // Tells the runner this command changes files only when --save is given.
    c.writes = [](const ToolArgs& args) { return args.isSet(QStringLiteral("save")); };
    return c;
}

const ToolCommandRegistration registered(filterCommand);

} // namespace
