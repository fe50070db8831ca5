#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QuoteIndex;
struct QuoteRecord;

// The four rules of the symbol filter. A rule that is off removes nothing. Values are
// texts read as decimal numbers (an empty or non-numeric value counts as 0), as the
// window's boxes hold them; the defaults are the window's.
struct FilterRules {
    bool maxLettersOn = true;
    QString maxLetters = QStringLiteral("4");      // removed: a longer symbol
    bool minVolumeOn = true;
    QString minVolume = QStringLiteral("10000");   // removed: a lower AvgVolume
    bool minPriceOn = true;
    QString minPrice = QStringLiteral("1.00");     // removed: a lower LastPrice
    bool removeCharsOn = true;
    QString removeChars = QStringLiteral("+^");    // removed: holds any of these characters (case-sensitive)
};

// The rules with their values read once, for filtering many symbols.
class SymbolFilter {
public:
    explicit SymbolFilter(const FilterRules& rules);
    // True when `symbol` (trimmed) with its quote passes every rule that is on.
    bool keeps(const QString& symbol, const QuoteRecord& q) const;

private:
    FilterRules m_rules;
    double m_maxLetters = 0;
    double m_minVolume = 0;
    double m_minPrice = 0;
};

struct FilterResult {
    QStringList kept;
    QStringList removed;
};

// Judges the listed symbols from..to-1 of `listed` as filterSymbols does, adding each to
// `into`: trimmed, looked up in `index` by name, an empty quote when the index does not
// hold it. Their quotes are read in as few reads as they need.
void judgeListed(QuoteIndex& index, const SymbolFilter& filter, const QStringList& listed, int from, int to,
                 FilterResult& into);

// Filters exactly `symbols`: each is looked up in `index` by name, so a list loaded
// before the index changed still pairs every symbol with its own quote. A symbol the
// index no longer holds is judged with an empty quote. `every300`, when given, runs
// after every 300 symbols.
FilterResult filterSymbols(QuoteIndex& index, const QStringList& symbols, const FilterRules& rules,
                           const std::function<void()>& every300 = {});
