// tarnbeck-tools fetch LIST [--history-only | --quotes-only]: the program's downloader
// without its window, over the data source the program uses.

#include "DownloaderServices.h"
#include "ListFetch.h"
#include "MiningCommandSupport.h"
#include "QuoteIndex.h"
#include "ToolCommands.h"

namespace {

int runFetch(ToolRun& run)
{
    const ToolArgs& args = run.args();
    const bool historyOnly = args.isSet(QStringLiteral("history-only"));
    const bool quotesOnly = args.isSet(QStringLiteral("quotes-only"));
    // The two options exclude each other; with neither, all parts are fetched.
    if (historyOnly && quotesOnly)
        return run.usageError(QStringLiteral("--history-only and --quotes-only exclude each other"));

    QStringList symbols;
    QString listFile;
    int status = 0;
    // On failure readCommandList has already reported the problem and set status to the exit code.
    if (!readCommandList(run, symbols, listFile, status))
        return status;
    // The store is opened and health-checked before any service starts, so a damaged index stops
    // the run before anything is downloaded.
    if (const StoreResult opened = OpenQuoteIndex(); !opened)
        return run.dataError(opened.message());
    if (const StoreResult health = quoteIndex().health(); !health)
        return run.dataError(health.message());

    // A blocking start over the data root. When the history or quote endpoint is still empty, the
    // first recorded problem becomes the error message.
    const DownloaderServices services = startDownloaderServices(run.folders().root);
    if (services.endpoints.history.isEmpty() || services.endpoints.quote.isEmpty())
        return run.dataError(services.problems.value(0, QStringLiteral("no data source could be started")));
    const FetchParts parts =
        historyOnly ? FetchParts::HistoryOnly : (quotesOnly ? FetchParts::QuotesOnly : FetchParts::All);

    bool failed = false;
    ListFetch fetch(services.endpoints, parts);
    // Each line is flushed as it is printed, so progress shows while the run goes on. failed stays
    // true once any symbol fails.
    fetch.run(symbols, [&](const FetchOutcome& outcome) {
        run.out() << outcome.line() << '\n';
        run.out().flush();
        failed = failed || !outcome.ok;
    });
    // The index is flushed and then closed in every case; a flush error wins over download
    // failures in the exit status.
    const StoreResult flushed = FlushQuoteIndex();
    CloseQuoteIndex();
    if (!flushed)
        return run.dataError(flushed.message());
    // Exits 1 (DataError) when any symbol failed, as the description states.
    return failed ? int(ToolExit::DataError) : int(ToolExit::Ok);
}

ToolCommand fetchCommand()
{
    ToolCommand c;
    c.name = QStringLiteral("fetch");
    c.synopsis = QStringLiteral("LIST [--history-only | --quotes-only]");
    c.summary = QStringLiteral("Downloads what the listed symbols need, as the program's downloader does.");
    c.description = QStringLiteral(
        "Runs the program's downloader without its window over the data source the program\n"
        "uses (services.ini: the built-in quote service on the sample data or on the configured\n"
        "provider, or the configured hosts): for every symbol of LIST the update planner asks\n"
        "for the history it lacks (back-filled as far as the program goes), a quote, and the\n"
        "details of symbols without them, and the replies are stored as the program stores\n"
        "them. Prints one line per symbol in list order: \"ORCL 4580 bars\" (the days with\n"
        "prices in its price file), or \"ORCL: reason\" when a download failed; exits 1 when any failed.\n"
        "LIST is a list of the TickerLists folder (with or without \".txt\") or a path to a list\n"
        "file. Holds the data root's lock while it runs.");
    c.options = {{QStringLiteral("history-only"), QString(), QStringLiteral("history alone, no quotes or details")},
                 {QStringLiteral("quotes-only"), QString(), QStringLiteral("quotes (and missing details) alone, no history")}};
    c.minArguments = 1;
    c.maxArguments = 1;
    c.run = runFetch;
    // Returns true for any arguments, so every fetch counts as a command that writes to the data
    // root.
    c.writes = [](const ToolArgs&) { return true; };
    return c;
}

const ToolCommandRegistration registered(fetchCommand);

} // namespace
