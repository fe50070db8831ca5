/*
 * Turns the bundled listings and price histories into sector symbol lists and writes them,
 * reporting one outcome per list. readListings and bundledHistorySymbols gather the symbols
 * checkSymbol accepts. planSectorLists makes one list per exchange, a Samples list and a
 * largest-by-value list, each with a note when empty. writeSectorLists writes each plan without
 * touching an existing file, and outcomeLine renders each result.
 */
#include "SectorListsWriter.h"

#include "SymbolRule.h"
#include "TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

QStringList listedExchanges()
{
    // This order fixes the order of the exchange lists in the plan and in the report.
    return {QStringLiteral("NYSE"), QStringLiteral("NASDAQ"), QStringLiteral("AMEX")};
}

bool readListings(const QString& path, ListingsFile& out, QString* error)
{
    // Reset first, so a failed read leaves `out` empty rather than holding an earlier file's rows.
    out = ListingsFile();
    QByteArray bytes;
    if (!TextFile::readWhole(path, bytes, error, kMaxListingsBytes))
        return false;
    const ListingsTable table = readListingsCsv(bytes);
    if (!table.error.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, table.error);
        return false;
    }
    out.hasExchange = table.hasExchange;
    out.hasCap = table.hasCap;
    // Starts from the rows the CSV reader already rejected and adds those checkSymbol refuses;
    // e.g. 2 bad rows plus 1 refused symbol gives 3.
    out.skipped = table.badRows;
    for (const ListingRow& row : table.rows) {
        // An empty result from checkSymbol means the symbol is accepted; any text means it is
        // refused.
        if (!checkSymbol(row.symbol).isEmpty()) {
            ++out.skipped;
            continue;
        }
        // The exchange is upper-cased here so planSectorLists can match it exactly against "NYSE"
        // and the others.
        out.rows.push_back(Listing{row.symbol, row.exchange.toUpper(), row.capMillions});
    }
    return true;
}

QStringList bundledHistorySymbols(const QString& marketDir)
{
    QStringList symbols;
    const QFileInfoList files = QDir(marketDir).entryInfoList({QStringLiteral("*.csv")}, QDir::Files);
    for (const QFileInfo& f : files) {
        // The listings file sits among the histories and is matched in any case; it names no
        // symbol.
        if (f.fileName().compare(QLatin1String(kListingsFileName), Qt::CaseInsensitive) == 0)
            continue;
        // completeBaseName drops only the last suffix, so "brk.b.csv" gives "BRK.B".
        const QString symbol = f.completeBaseName().toUpper();
        if (checkSymbol(symbol).isEmpty())
            symbols << symbol;
    }
    // Sorting first makes removeDuplicates drop repeats such as aapl.csv and AAPL.csv, which map
    // to one symbol.
    symbols.sort();
    symbols.removeDuplicates();
    return symbols;
}

QVector<PlannedList> planSectorLists(const ListingsFile& listings, const QStringList& samples)
{
    QVector<PlannedList> plans;
    for (const QString& exchange : listedExchanges()) {
        PlannedList plan{exchange, {}, {}};
        // Without an Exchange column, every exchange list is planned empty with the same note.
        if (!listings.hasExchange) {
            plan.note = QStringLiteral("the listings name no exchange");
        } else {
            for (const Listing& row : listings.rows)
                if (row.exchange == exchange)
                    plan.symbols << row.symbol;
            plan.symbols.sort();
            plan.symbols.removeDuplicates();
            if (plan.symbols.isEmpty())
                plan.note = QStringLiteral("the listings hold no %1 symbol").arg(exchange);
        }
        plans.push_back(plan);
    }

    PlannedList sampleList{QStringLiteral("Samples"), samples, {}};
    if (samples.isEmpty())
        sampleList.note = QStringLiteral("no price history is bundled");
    plans.push_back(sampleList);

    PlannedList largest{QStringLiteral("Largest %1").arg(kLargestCount), {}, {}};
    if (!listings.hasCap) {
        largest.note = QStringLiteral("the listings give no market value");
    } else {
        QVector<Listing> valued;
        for (const Listing& row : listings.rows)
            if (row.capMillions > 0)
                valued.push_back(row);
        // Largest value first, ties by symbol ascending: A 500, C 900 and B 500 sort as C, A, B.
        std::stable_sort(valued.begin(), valued.end(), [](const Listing& a, const Listing& b) {
            return a.capMillions != b.capMillions ? a.capMillions > b.capMillions : a.symbol < b.symbol;
        });
        // A symbol listed twice takes one slot, at its largest value, because that copy sorts
        // first.
        QSet<QString> seen;
        for (const Listing& row : valued) {
            if (largest.symbols.size() >= kLargestCount)
                break;
            if (!seen.contains(row.symbol)) {
                seen.insert(row.symbol);
                largest.symbols << row.symbol;
            }
        }
        if (largest.symbols.isEmpty())
            largest.note = QStringLiteral("no listing has a market value");
    }
    plans.push_back(largest);
    return plans;
}

namespace {

// The existing file in `dir` whose name is `fileName` in any case, or an empty text.
QString existingFile(const QDir& dir, const QString& fileName)
{
    // Hidden and system entries are listed too, so a hidden file of that name still counts as
    // existing.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    return QString();
}

} // namespace

QVector<ListOutcome> writeSectorLists(const QString& listsFolder, const QVector<PlannedList>& lists)
{
    QVector<ListOutcome> outcomes;
    const QDir dir(listsFolder);
    // The folder is made once up front; if that fails, each non-empty plan is reported Failed
    // without a write being tried.
    const bool folderReady = QFileInfo(listsFolder).isDir() || QDir().mkpath(listsFolder);
    for (const PlannedList& plan : lists) {
        ListOutcome outcome;
        outcome.name = plan.name;
        const QString fileName = plan.name + QStringLiteral(".txt");
        // Empty plans are checked first, so they report their note even when the folder is
        // unusable.
        if (plan.symbols.isEmpty()) {
            outcome.result = ListResult::Empty;
            outcome.detail = plan.note;
        } else if (!folderReady) {
            outcome.result = ListResult::Failed;
            outcome.detail = QStringLiteral("the folder %1 cannot be created").arg(listsFolder);
        } else if (const QString existing = existingFile(dir, fileName); !existing.isEmpty()) {
            outcome.result = ListResult::Kept;
            outcome.detail = existing;
        } else {
            QString error;
            if (TextFile::writeLines(dir.filePath(fileName), plan.symbols, &error)) {
                outcome.result = ListResult::Written;
                // count is set only for Written; the other results leave it at 0.
                outcome.count = int(plan.symbols.size());
                outcome.detail = dir.filePath(fileName);
            } else {
                outcome.result = ListResult::Failed;
                outcome.detail = error;
            }
        }
        outcomes.push_back(outcome);
    }
    return outcomes;
}

QString outcomeLine(const ListOutcome& outcome)
{
    const QString file = outcome.name + QStringLiteral(".txt");
    switch (outcome.result) {
    case ListResult::Written:
        return QStringLiteral("wrote %1: %2 symbol%3")
            .arg(file, QString::number(outcome.count), outcome.count == 1 ? QString() : QStringLiteral("s"));
    case ListResult::Kept:
        return QStringLiteral("kept %1: a list of that name is already there").arg(file);
    case ListResult::Empty:
        return QStringLiteral("skipped %1: %2").arg(file, outcome.detail);
    case ListResult::Failed:
        // Failed breaks out to the shared return below, which also serves any value outside the
        // four cases.
        break;
    }
    return QStringLiteral("failed %1: %2").arg(file, outcome.detail);
}
