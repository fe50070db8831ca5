/*
 * Tests SymbolFilter at two levels. The first level feeds the default FilterRules hand-built
 * QuoteRecords and switches each rule on alone with a pointer to its bool member. The second runs
 * filterSymbols over the ToolsFixture quote index, where a listed symbol the index lacks is
 * removed. Both tables use SCOPED_TRACE so a failing row names itself.
 */
#include "SymbolFilter.h"
#include "ToolsFixture.h"

namespace {

TEST(SymbolFilterRules, DefaultsRemoveLongSymbolsThinVolumeLowPricesAndMarkedSymbols)
{
    struct Row {
        const char* symbol;
        float avgVolume, price;
        bool kept;
    };
    // The rows sit on both sides of each default limit. Volume 10000 is kept but 9999 is removed,
    // price 1.00 is kept but 0.99 is removed, and four letters are kept but five are removed;
    // symbols holding '^' or '+' are removed.
    const Row rows[] = {
        {"IBM", 10000, 1.00f, true},
        {"ABCD", 50000, 20, true},
        {"ABCDE", 50000, 20, false},
        {"^DJI", 50000, 20, false},
        {"A+", 50000, 20, false},
        {"THIN", 9999, 20, false},
        {"LOW", 50000, 0.99f, false},
    };
    const SymbolFilter filter{FilterRules()};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.symbol);
        QuoteRecord q;
        q.AvgVolume = row.avgVolume;
        q.LastPrice = row.price;
        EXPECT_EQ(filter.keeps(QString::fromLatin1(row.symbol), q), row.kept);
    }
}

TEST(SymbolFilterRules, EachRuleCanBeSwitchedOffAlone)
{
    // This one quote and symbol break every rule: volume 5, price 0.5, five letters and a '^'. So
    // each row's outcome shows which rules were actually applied.
    QuoteRecord q;
    q.AvgVolume = 5;
    q.LastPrice = 0.5f;
    const QString symbol = QStringLiteral("LONG^");
    struct Row {
        const char* name;
        FilterRules rules;
        bool kept;
    };
    FilterRules allOff;
    allOff.maxLettersOn = allOff.minVolumeOn = allOff.minPriceOn = allOff.removeCharsOn = false;
    // Returns a copy of allOff with only the bool member that rule points at set. allOff is
    // captured by reference, so every later change to allOff would show up in onlyOn's results.
    const auto onlyOn = [&allOff](bool FilterRules::*rule) {
        FilterRules r = allOff;
        r.*rule = true;
        return r;
    };
    FilterRules emptyChars = onlyOn(&FilterRules::removeCharsOn);
    emptyChars.removeChars.clear();
    // A lowercase "g" does not match the 'G' in "LONG^", so the symbol is kept.
    FilterRules caseMatters = onlyOn(&FilterRules::removeCharsOn);
    caseMatters.removeChars = QStringLiteral("g");
    // "many" does not parse, so the letter limit becomes 0 and any non-empty symbol is removed.
    FilterRules lettersNotANumber = onlyOn(&FilterRules::maxLettersOn);
    lettersNotANumber.maxLetters = QStringLiteral("many");
    // A blank minimum is read as 0, so price 0.5 passes.
    FilterRules priceBlank = onlyOn(&FilterRules::minPriceOn);
    priceBlank.minPrice.clear();
    const Row rows[] = {
        {"all off", allOff, true},
        {"letters only", onlyOn(&FilterRules::maxLettersOn), false},
        {"volume only", onlyOn(&FilterRules::minVolumeOn), false},
        {"price only", onlyOn(&FilterRules::minPriceOn), false},
        {"characters only", onlyOn(&FilterRules::removeCharsOn), false},
        {"no characters to remove", emptyChars, true},
        {"characters are case-sensitive", caseMatters, true},
        {"a value that is not a number counts as 0", lettersNotANumber, false},
        {"a blank minimum price counts as 0", priceBlank, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SymbolFilter(row.rules).keeps(symbol, q), row.kept);
    }
}

class SymbolFilterIndex : public ToolsFixture {};

TEST_F(SymbolFilterIndex, FiltersExactlyTheListedSymbolsByLookup)
{
    ASSERT_TRUE(addQuote(testQuote("ZZZ", 20, 20, 20, 20, 5)));       // thin
    ASSERT_TRUE(addQuote(testQuote("AAA", 20, 20, 20, 20, 50000)));   // kept
    ASSERT_TRUE(addQuote(testQuote("MMM", 0.5f, 0.5f, 0.5f, 0.5f, 50000)));  // cheap
    // The list was loaded before MMM was added and NEW was forgotten.
    const FilterResult r = filterSymbols(index, {"AAA", "NEW", "ZZZ"}, FilterRules());
    EXPECT_EQ(r.kept, QStringList{"AAA"});
    EXPECT_EQ(r.removed, (QStringList{"NEW", "ZZZ"}));
}

TEST_F(SymbolFilterIndex, EverySymbolGetsItsOwnQuoteAcrossReadsOfMany)
{
    ASSERT_TRUE(addQuote(testQuote("AAA", 20, 20, 20, 20, 50000)));  // kept
    ASSERT_TRUE(addQuote(testQuote("ZZZ", 20, 20, 20, 20, 5)));      // thin
    // Symbols the index does not hold among those it does, trimmed, over more symbols
    // than one read takes.
    QStringList listed;
    QStringList kept;
    QStringList removed;
    // 700 rounds give 2100 symbols. Each round adds its expected entries in list order, and " AAA
    // " is expected back trimmed to "AAA".
    for (int k = 0; k < 700; ++k) {
        listed << QStringLiteral("N%1").arg(k) << QStringLiteral(" AAA ") << QStringLiteral("ZZZ");
        removed << QStringLiteral("N%1").arg(k);
        kept << QStringLiteral("AAA");
        removed << QStringLiteral("ZZZ");
    }
    const FilterResult r = filterSymbols(index, listed, FilterRules());
    EXPECT_EQ(r.kept, kept);
    EXPECT_EQ(r.removed, removed);
}

} // namespace
