// tarnbeck-tools export-csv SYMBOL [PATH]: the CSV export of the File menu.

#include "CsvExport.h"
#include "ToolCommands.h"

namespace {

int runExportCsv(ToolRun& run)
{
    const QString symbol = run.args().positional().first().trimmed().toUpper();
    // A second positional argument, when given, is the output path; otherwise
    // csvExportPath(symbol) chooses it. maxArguments of 2 caps the positionals at two.
    const QString path = run.args().positional().size() > 1 ? run.args().positional().at(1) : csvExportPath(symbol);
    int lines = 0;
    // A missing price file gets its own wording naming the symbol, and any other failure passes
    // the StoreResult's message through. lines is filled by exportCsv and reported only on
    // success.
    if (const StoreResult result = exportCsv(symbol, path, &lines); !result)
        return run.dataError(result.code() == StoreCode::NotFound ? QStringLiteral("%1 has no price file").arg(symbol)
                                                                  : result.message());
    run.out() << lines << " lines written to " << path << '\n';
    return int(ToolExit::Ok);
}

ToolCommand exportCsvCommand()
{
    ToolCommand c;
    c.name = QStringLiteral("export-csv");
    c.synopsis = QStringLiteral("SYMBOL [PATH]");
    c.summary = QStringLiteral("Writes a symbol's history as CSV (File > Export CSV).");
    c.description = QStringLiteral(
        "Writes the title line and one line per stored day, oldest first: date as mm/dd/yy,\n"
        "open, high, low, close and the volume as a whole number, lines ended by CR LF.\n"
        "PATH defaults to csv/SYMBOL.csv under the data root. Prints the number of lines.");
    c.minArguments = 1;
    c.maxArguments = 2;
    c.run = runExportCsv;
    return c;
}

const ToolCommandRegistration registered(exportCsvCommand);

} // namespace
