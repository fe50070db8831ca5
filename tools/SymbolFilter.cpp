/*
 * Sorts symbols into kept and removed by the filter rules. SymbolFilter reads the rule texts once
 * as numbers and judges one symbol with its quote. filterSymbols works through a list in blocks of
 * 300, and for each block judgeListed reads the block's quotes from the index together and pairs
 * them back with the symbols by position.
 */
#include "SymbolFilter.h"

#include "Format.h"
#include "ListPool.h"
#include "QuoteIndex.h"

#include <algorithm>

SymbolFilter::SymbolFilter(const FilterRules& rules)
    : m_rules(rules),
      m_maxLetters(textValue(rules.maxLetters)),
      m_minVolume(textValue(rules.minVolume)),
      m_minPrice(textValue(rules.minPrice))
{
}

bool SymbolFilter::keeps(const QString& symbol, const QuoteRecord& q) const
{
    // Length is the symbol's character count: a maximum of 4 keeps "ABCD" and removes "ABCDE".
    if (m_rules.maxLettersOn && symbol.size() > m_maxLetters)
        return false;
    if (m_rules.minVolumeOn && q.AvgVolume < m_minVolume)
        return false;
    if (m_rules.minPriceOn && q.LastPrice < m_minPrice)
        return false;
    // One character from removeChars found anywhere in the symbol is enough to remove it.
    if (m_rules.removeCharsOn)
        for (const QChar c : m_rules.removeChars)
            if (symbol.contains(c, Qt::CaseSensitive))
                return false;
    return true;
}

void judgeListed(QuoteIndex& index, const SymbolFilter& filter, const QStringList& listed, int from, int to,
                 FilterResult& into)
{
    QStringList symbols;
    symbols.reserve(to - from);
    for (int k = from; k < to; ++k)
        symbols << listed[k].trimmed();
    const ListQuotes quotes = readListQuotes(index, symbols);
    // quotes.places holds the positions of the symbols the index found, and records holds their
    // quotes in the same order. The two are walked in step, and a symbol whose position is not the
    // next place gets an empty quote.
    size_t next = 0;
    for (qsizetype k = 0; k < symbols.size(); ++k) {
        const bool held = next < quotes.places.size() && quotes.places[next] == k;
        const QuoteRecord q = held ? quotes.records[next++] : QuoteRecord();
        (filter.keeps(symbols[k], q) ? into.kept : into.removed) << symbols[k];
    }
}

FilterResult filterSymbols(QuoteIndex& index, const QStringList& symbols, const FilterRules& rules,
                           const std::function<void()>& every300)
{
    const SymbolFilter filter(rules);
    FilterResult result;
    for (int done = 0; done < symbols.size();) {
        const int to = std::min(done + 300, int(symbols.size()));
        judgeListed(index, filter, symbols, done, to, result);
        done = to;
        // The callback runs after each full block of 300. For 650 symbols it runs after 300 and
        // after 600, but not after the last 50.
        if (done % 300 == 0 && every300)
            every300();
    }
    return result;
}
