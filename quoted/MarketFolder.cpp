/*
 * Loads a folder's CSV files into two hashes keyed by upper-cased symbol, one of price histories
 * and one of listings entries, and lets an upstream source add to both later. load reads every
 * file and sends each complaint to the log as one line. It attaches listings to histories only
 * after all files are read. put and putInfo keep the two hashes in step.
 */
#include "MarketFolder.h"

#include "ListingsCsv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

void say(const LogFunction& log, const QString& line)
{
    // Messages are dropped when no log function was given.
    if (log)
        log(line);
}

} // namespace

bool MarketFolder::load(const QString& dir, const LogFunction& log)
{
    // Emptied first, so a failed load leaves no old data behind.
    m_symbols.clear();
    m_listings.clear();
    m_error.clear();

    const QDir folder(dir);
    // Checked before QDir is used, since an empty path would stand for the current directory.
    if (dir.isEmpty() || !folder.exists()) {
        m_error = QStringLiteral("%1: no such folder").arg(dir);
        return false;
    }

    const QFileInfoList files =
        folder.entryInfoList({QStringLiteral("*.csv"), QStringLiteral("*.CSV")},
                             QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& file : files) {
        QFile f(file.filePath());
        if (!f.open(QIODevice::ReadOnly)) {
            say(log, QStringLiteral("%1: cannot be read").arg(file.fileName()));
            continue;
        }
        const QByteArray text = f.readAll();
        if (file.fileName().compare(QLatin1String(kListingsFileName), Qt::CaseInsensitive) == 0) {
            const ListingsTable listings = readListingsCsv(text);
            if (!listings.error.isEmpty())
                say(log, QStringLiteral("%1: %2").arg(file.fileName(), listings.error));
            if (listings.badRows > 0)
                say(log, QStringLiteral("%1: skipped %2 bad lines").arg(file.fileName()).arg(listings.badRows));
            for (const ListingRow& row : listings.rows)
                if (!m_listings.contains(row.symbol))
                    m_listings.insert(row.symbol, SymbolInfo{row.name, row.exchange, row.capMillions, row.splits});
            continue;
        }

        // completeBaseName drops only the last suffix: "brk.b.csv" gives the symbol "BRK.B".
        const QString symbol = file.completeBaseName().trimmed().toUpper();
        if (symbol.isEmpty() || m_symbols.contains(symbol)) {
            say(log, QStringLiteral("%1: ignored, symbol %2 already read")
                         .arg(file.fileName(), symbol));
            continue;
        }
        PriceTable table = parsePriceCsv(text);
        if (!table.error.isEmpty()) {
            say(log, QStringLiteral("%1: %2").arg(file.fileName(), table.error));
            continue;
        }
        if (table.badRows > 0)
            say(log, QStringLiteral("%1: skipped %2 bad rows, the first at line %3")
                         .arg(file.fileName())
                         .arg(table.badRows)
                         .arg(table.firstBadLine));
        if (table.rows.isEmpty()) {
            say(log, QStringLiteral("%1: no price rows").arg(file.fileName()));
            continue;
        }
        SymbolHistory history;
        history.symbol = symbol;
        history.rows = std::move(table.rows);
        m_symbols.insert(symbol, std::move(history));
    }

    // Done after the loop because the listings file may come after some price files in name order.
    for (SymbolHistory& history : m_symbols)
        history.info = m_listings.value(history.symbol);

    if (m_symbols.isEmpty()) {
        m_error = QStringLiteral("%1: no price files").arg(dir);
        return false;
    }
    return true;
}

const SymbolHistory* MarketFolder::find(const QString& symbol) const
{
    const auto it = m_symbols.constFind(symbol.toUpper());
    // A pointer into the hash, good only while the hash is not changed.
    return it == m_symbols.cend() ? nullptr : &*it;
}

QStringList MarketFolder::symbols() const
{
    // Hash order is arbitrary, so the keys are sorted.
    QStringList list = m_symbols.keys();
    list.sort();
    return list;
}

void MarketFolder::put(SymbolHistory history)
{
    const QString key = history.symbol.toUpper();
    history.symbol = key;
    // A history without a name does not overwrite a known listing; it takes that listing instead.
    if (!m_listings.contains(key) || !history.info.name.isEmpty())
        m_listings.insert(key, history.info);
    else
        history.info = m_listings.value(key);
    m_symbols.insert(key, std::move(history));
}

void MarketFolder::putInfo(const QString& symbol, const SymbolInfo& info)
{
    const QString key = symbol.toUpper();
    // Unlike put, this always overwrites, and a stored history takes the new info too.
    m_listings.insert(key, info);
    const auto it = m_symbols.find(key);
    if (it != m_symbols.end())
        it->info = info;
}

SymbolHistory* MarketFolder::edit(const QString& symbol)
{
    const auto it = m_symbols.find(symbol.toUpper());
    return it == m_symbols.end() ? nullptr : &*it;
}
