#pragma once

#include "MarketFolder.h"
#include "UpstreamBudget.h"

#include <QDate>
#include <QHash>
#include <QString>

// What the cache knows of a symbol beyond its prices.
struct UpstreamState {
    QString source;        // the source name the prices came from ("tiingo")
    QString prices;        // "adjusted" or "raw"
    QDate checkedDay;      // the last trading day whose close the cache was brought up to
};

// The upstream cache under the data root, readable by a user and by the quote service
// as a market-data folder:
//   SYMBOL.csv    Date,Open,High,Low,Close,Volume,Adj Close; ISO dates, oldest first
//   symbols.csv   Symbol,Name,Exchange,MarketCapMillions,Splits
//   updates.txt   Symbol,Source,Prices,CheckedDay: where each symbol's prices came from
//                 and the trading day it was last brought up to
//   requests.txt  Source,Kind,Utc: the requests sent within the last day ("sent") and
//                 a pause a source asked for ("paused"), so that the budget holds across runs
// Every file is replaced whole (written beside, synced, renamed): a cut write leaves the
// old file. A symbol is only ever a file name when safeSymbol() holds.
class UpstreamCache {
public:
    explicit UpstreamCache(QString dir) : m_dir(std::move(dir)) {}
    const QString& dir() const { return m_dir; }

    // Makes the folder and reads it into `market` and the states; false with `error`
    // when the folder cannot be made. Files that cannot be read are reported through `log`.
    bool load(MarketFolder& market, QHash<QString, UpstreamState>& states, QString* error,
              const LogFunction& log = {});

    bool writeHistory(const SymbolHistory& history, QString* error);
    bool writeListings(const MarketFolder& market, const QStringList& symbols, QString* error);
    bool writeStates(const QHash<QString, UpstreamState>& states, QString* error);

    bool readBudget(const QString& source, UpstreamBudget& budget) const;
    bool writeBudget(const QString& source, const UpstreamBudget& budget, QString* error);

private:
    QString m_dir;
};

// True when `symbol` may name a file of the cache: 1 to 20 characters of A-Z, 0-9 and
// ".^-_=", starting with a letter, a digit or "^".
bool safeSymbol(const QString& symbol);

// The text of a cached price file.
QByteArray cachedPriceText(const QVector<PriceRow>& rows);
