// tarnbeck-tools import-csv FILE [--symbol S]: the CSV import of the File menu.

#include "CsvImport.h"
#include "ToolCommands.h"

namespace {

// The symbol defaults to the one symbolFromCsvPath derives from the file path, and --symbol
// overrides it. The default is computed even when --symbol is given.
int runImportCsv(ToolRun& run)
{
    const QString path = run.args().positional().first();
    const QString symbol = run.args().value(QStringLiteral("symbol"), symbolFromCsvPath(path));
    CsvImportReport report;
    // Only a StoreResult that tests false ends the run as a data error. Skipped rows do not fail
    // the import; they are reported in report.text, which is printed on success.
    if (const StoreResult result = ImportCsv(path, symbol, report); !result)
        return run.dataError(result.message());
    run.out() << report.text << '\n';
    return int(ToolExit::Ok);
}

ToolCommand importCsvCommand()
{
    ToolCommand c;
    c.name = QStringLiteral("import-csv");
    c.synopsis = QStringLiteral("FILE [--symbol S]");
    c.summary = QStringLiteral("Merges a CSV history into a symbol's price file (File > Import CSV).");
    c.description = QStringLiteral(
        "Reads a header naming Date, Open, High, Low, Close and optionally Volume (any order\n"
        "and case; Adj Close and other columns ignored), separated by commas or semicolons,\n"
        "dates as yyyy-mm-dd (a time after it ignored), mm/dd/yy, mm/dd/yyyy, yyyymmdd or\n"
        "d-Mon-yy, oldest or newest first; quoted fields, \"1,234,567\" and a UTF-8 byte-order\n"
        "mark are read. The rows are merged as final bars, as downloaded history is. Rows that\n"
        "do not read or that the price file cannot hold (weekend, future or duplicate dates,\n"
        "values that are not finite, out of range or negative) are skipped with their line\n"
        "and reason. Prints \"N bars merged into SYMBOL\" and the skipped rows; a failed write\n"
        "leaves the price file as it was and exits 1.");
    c.options = {{QStringLiteral("symbol"), QStringLiteral("S"),
                  QStringLiteral("the symbol to store under (default: the file's name)")}};
    c.minArguments = 1;
    c.maxArguments = 1;
    c.run = runImportCsv;
    // Every run may change a price file, so writes is true whatever the arguments.
    c.writes = [](const ToolArgs&) { return true; };
    return c;
}

const ToolCommandRegistration registered(importCsvCommand);

} // namespace
