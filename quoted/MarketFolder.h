#pragma once

#include "MarketCsv.h"

#include <QDate>
#include <QHash>
#include <QTime>
#include <QString>
#include <QStringList>

#include <functional>

// A provider's latest price of a symbol, New York time; no date when there is none.
struct LiveQuote {
    QDate date;
    QTime time;
    double open = 0, high = 0, low = 0, last = 0, previousClose = 0;
    qint64 volume = 0;

    bool isValid() const { return date.isValid() && last > 0; }
};

// One symbol's market data: its history, oldest first, and what the listings say.
struct SymbolHistory {
    QString symbol;
    QVector<PriceRow> rows;
    SymbolInfo info;
    LiveQuote live;   // only from an upstream source
};

// Receives the loader's and the service's messages, one line each.
using LogFunction = std::function<void(const QString&)>;

// The market-data folder, read once: every "SYMBOL.csv" in it is a price file (the
// symbol is the file name without ".csv", upper-cased), "symbols.csv" the listings.
// Requests are answered from this map only; no request text ever becomes a path.
class MarketFolder {
public:
    // Reads `dir`. Files with bad rows keep their good rows, and each such file is
    // reported once through `log`. False (with errorString()) when the folder cannot be
    // read or holds no usable price file.
    bool load(const QString& dir, const LogFunction& log = {});

    // The symbol's data, or nullptr; `symbol` is compared upper-cased.
    const SymbolHistory* find(const QString& symbol) const;
    // Listings entry of a symbol that may have no price file.
    SymbolInfo info(const QString& symbol) const { return m_listings.value(symbol.toUpper()); }

    QStringList symbols() const;
    QString errorString() const { return m_error; }

    // Adds or replaces a symbol's data (an upstream source fills the folder as it fetches).
    void put(SymbolHistory history);
    // Sets what the listings say of a symbol, with or without a price file.
    void putInfo(const QString& symbol, const SymbolInfo& info);
    // The symbol's data to change in place, or nullptr.
    SymbolHistory* edit(const QString& symbol);

private:
    QHash<QString, SymbolHistory> m_symbols;
    QHash<QString, SymbolInfo> m_listings;
    QString m_error;
};
