// tarnbeck-symbols: writes the sector symbol lists from the bundled market data into
// the lists folder of a data root, never replacing a list that is already there.
#include "AppFolders.h"
#include "FileError.h"
#include "ProgramVersion.h"
#include "SectorListsWriter.h"
#include "ServiceHosts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

const char kHelp[] =
    "Usage: tarnbeck-symbols [--data DIR] [--market DIR]\n"
    "\n"
    "Writes sector symbol lists into DIR/TickerLists from the bundled market data:\n"
    "one list per exchange (NYSE, NASDAQ, AMEX), \"Samples\" with the symbols whose\n"
    "histories are bundled and \"Largest 100\" by market value. A list that is already\n"
    "there is kept as it is. Prints one line per list.\n"
    "\n"
    "  --data DIR    the data root (default: $TARNBECK_HOME, else ~/.local/share/tarnbeck)\n"
    "  --market DIR  the market-data folder with symbols.csv and the price histories\n"
    "                (default: the bundled sample data)\n"
    "  --version     print the version\n"
    "  --help        show this text\n";

} // namespace

// Exits with 0 after help or version, 2 on a bad argument, 1 when no market folder is found or any
// list fails, and 0 otherwise.
int main(int argc, char* argv[])
{
    FileError::ignoreFileSizeLimitSignal();
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QString dataRoot;
    QString marketDir;
    const QStringList args = QCoreApplication::arguments().mid(1);
    // Help and version answer as soon as they are reached, even with more arguments after them. A
    // repeated --data or --market keeps its last value.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            out << kHelp;
            return 0;
        }
        if (a == QLatin1String("--version")) {
            out << "tarnbeck-symbols " << kProgramVersion << "\n";
            return 0;
        }
        // A flag given last, with no value after it, falls through to the error below.
        if ((a == QLatin1String("--data") || a == QLatin1String("--market")) && i + 1 < args.size()) {
            (a == QLatin1String("--data") ? dataRoot : marketDir) = args[++i];
            continue;
        }
        err << "tarnbeck-symbols: unknown or incomplete argument \"" << a << "\"\n" << kHelp;
        return 2;
    }
    // An empty value, whether unset or given as "", falls back to the default.
    if (dataRoot.isEmpty())
        dataRoot = defaultDataRoot();
    if (marketDir.isEmpty())
        marketDir = bundledMarketDir();
    if (marketDir.isEmpty() || !QFileInfo(marketDir).isDir()) {
        // The path is printed only when one was found.
        err << "tarnbeck-symbols: no market-data folder found" << (marketDir.isEmpty() ? "" : ": ") << marketDir
            << "\n";
        return 1;
    }

    bool failed = false;
    ListingsFile listings;
    QString error;
    // An unreadable listings file does not stop the run: the lists are still planned and written,
    // and the status becomes 1.
    if (!readListings(QDir(marketDir).filePath(QString::fromLatin1(kListingsFileName)), listings, &error)) {
        err << "tarnbeck-symbols: " << error << "; only the Samples list can be made\n";
        failed = true;
    } else if (listings.skipped > 0) {
        // One skipped listing prints "listing", and any other count prints "listings".
        out << "passed over " << listings.skipped << " listing" << (listings.skipped == 1 ? "" : "s")
            << " whose symbol a list cannot hold\n";
    }

    const QString listsFolder = foldersUnder(dataRoot).lists;
    const auto plans = planSectorLists(listings, bundledHistorySymbols(marketDir));
    // Every outcome is printed. Only a Failed result, or the listings error above, makes the exit
    // status 1.
    for (const ListOutcome& outcome : writeSectorLists(listsFolder, plans)) {
        out << outcomeLine(outcome) << "\n";
        failed = failed || outcome.result == ListResult::Failed;
    }
    return failed ? 1 : 0;
}
