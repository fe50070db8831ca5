#include "SymbolFilter.h"

#include "Format.h"
#include "QuoteIndex.h"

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

bool keepsListed(QuoteIndex& index, const SymbolFilter& filter, const QString& listed, QString& symbol)
{
    symbol = listed.trimmed();
    QString key = symbol;
    const qint32 n = index.find(key);
    const QuoteRecord q = n ? index.read(n) : QuoteRecord();
    return filter.keeps(symbol, q);
}

FilterResult filterSymbols(QuoteIndex& index, const QStringList& symbols, const FilterRules& rules,
                           const std::function<void()>& every300)
{
    const SymbolFilter filter(rules);
    FilterResult result;
    int done = 0;
    QString symbol;
    for (const QString& listed : symbols) {
        (keepsListed(index, filter, listed, symbol) ? result.kept : result.removed) << symbol;
        if (++done % 300 == 0 && every300)
            every300();
    }
    return result;
}
