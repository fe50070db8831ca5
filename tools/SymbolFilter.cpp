#include "SymbolFilter.h"

#include "Format.h"
#include "QuoteIndex.h"

#include <algorithm>
#include <vector>

SymbolFilter::SymbolFilter(const FilterRules& rules)
    : m_rules(rules),
      m_maxLetters(textValue(rules.maxLetters)),
      m_minVolume(textValue(rules.minVolume)),
      m_minPrice(textValue(rules.minPrice))
{
}

bool SymbolFilter::keeps(const QString& symbol, const QuoteRecord& q) const
{
    if (m_rules.maxLettersOn && symbol.size() > m_maxLetters)
        return false;
    if (m_rules.minVolumeOn && q.AvgVolume < m_minVolume)
        return false;
    if (m_rules.minPriceOn && q.LastPrice < m_minPrice)
        return false;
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
    std::vector<qint32> numbers;  // each symbol's record, 0 when the index does not hold it
    numbers.reserve(size_t(to - from));
    std::vector<qint32> found;
    found.reserve(size_t(to - from));
    for (int k = from; k < to; ++k) {
        symbols << listed[k].trimmed();
        numbers.push_back(index.find(symbols.last()));
        if (numbers.back() != 0)
            found.push_back(numbers.back());
    }
    const std::vector<QuoteRecord> quotes = index.read(found);
    size_t next = 0;
    for (qsizetype k = 0; k < symbols.size(); ++k) {
        const QuoteRecord q = numbers[size_t(k)] != 0 ? quotes[next++] : QuoteRecord();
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
        if (done % 300 == 0 && every300)
            every300();
    }
    return result;
}
