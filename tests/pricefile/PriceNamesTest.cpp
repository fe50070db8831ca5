/*
 * Checks how a symbol becomes a price file path. checkSymbol decides which symbols are usable, and
 * PriceFolder maps a usable symbol to its letter folder under the data folder. MakePriceFileName
 * creates that folder and names the file, PriceFileName names only a file that already exists, and
 * CountBars derives the slot count from a file's length. The fixture tests run under a fresh data
 * root with scripted dialogs, so they can also check that a refusal shows nothing and creates
 * nothing. File lengths are built from a 432-byte area before slot 0 plus 36-byte slots.
 */
#include "PriceFile.h"
#include "PriceTestSupport.h"

#include "AppFolders.h"

#include <QDir>
#include <QFileInfo>

TEST(PriceFile, CheckSymbolAcceptsOnlyNamesThatStayInTheirFolder)
{
    struct Row {
        const char* name;
        QString symbol;
        bool usable;
    };
    // The rows give the rules. Blanks around the symbol are trimmed and at most ten characters may
    // remain. A letter, caret, underscore or opening bracket may come first, but a digit, dot or
    // brace may not. No slash, backslash, "..", inner blank, NUL, tab or non-ASCII character may
    // appear anywhere.
    const Row rows[] = {
        {"plain", QStringLiteral("MSFT"), true},
        {"blanks around", QStringLiteral("  msft "), true},
        {"index", QStringLiteral("^DJI"), true},
        {"underscore", QStringLiteral("_X"), true},
        {"bracket", QStringLiteral("[A"), true},
        {"class share with a dot", QStringLiteral("BRK.B"), true},
        {"ten characters", QStringLiteral("ABCDEFGHIJ"), true},
        {"eleven characters", QStringLiteral("ABCDEFGHIJK"), false},
        {"empty", QString(), false},
        {"only blanks", QStringLiteral("   "), false},
        {"starts with a digit", QStringLiteral("1ABC"), false},
        {"starts with a dot", QStringLiteral(".AB"), false},
        {"starts with a brace", QStringLiteral("{AB"), false},
        {"slash", QStringLiteral("A/B"), false},
        {"backslash inside", QStringLiteral("A\\B"), false},
        {"backslash first", QStringLiteral("\\AB"), false},
        {"parent folder", QStringLiteral("A..B"), false},
        {"inner blank", QStringLiteral("A B"), false},
        {"NUL", QString::fromLatin1("A\0B", 3), false},
        {"tab", QStringLiteral("A\tB"), false},
        {"not ASCII", QStringLiteral("A\u00c4"), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // checkSymbol returns an empty string for a usable symbol and a reason otherwise; the
        // reason is streamed so that a failing row shows it.
        EXPECT_EQ(checkSymbol(row.symbol).isEmpty(), row.usable) << checkSymbol(row.symbol).toStdString();
        // PriceFolder must agree with checkSymbol, giving an empty path for exactly the refused
        // rows.
        EXPECT_EQ(PriceFolder(row.symbol).isEmpty(), !row.usable);
    }
}

TEST_F(PriceFileTest, PriceFolderIsTheUpperCasedFirstCharacterAndLeavesTheSymbolAlone)
{
    const QString data = appFolders().data;
    // The folder is the data folder plus the first character upper-cased and a slash; a caret or
    // underscore first is kept as it is.
    EXPECT_EQ(PriceFolder(QStringLiteral("msft")), data + "M/");
    EXPECT_EQ(PriceFolder(QStringLiteral("^DJI")), data + "^/");
    EXPECT_EQ(PriceFolder(QStringLiteral("_X")), data + "_/");

    // The blanks are trimmed for the folder, yet the caller's string must come back unchanged.
    QString symbol = QStringLiteral("  ibm ");
    EXPECT_EQ(PriceFolder(symbol), data + "I/");
    EXPECT_EQ(symbol, QStringLiteral("  ibm "));
}

TEST_F(PriceFileTest, PriceFileNameOnlyForAnExistingFileInTheCallersCase)
{
    // Before MakePriceFileName runs, the letter folder is absent, so no name is given.
    EXPECT_EQ(PriceFileName(QStringLiteral("msft")), QString());  // no folder yet

    QString made;
    // MakePriceFileName trims " msft " to "msft", creates the M folder and names the file in the
    // symbol's own case, but does not create the file.
    ASSERT_TRUE(MakePriceFileName(QStringLiteral(" msft "), made));
    EXPECT_EQ(made, appFolders().data + "M/msft.std");
    EXPECT_TRUE(QFileInfo(appFolders().data + "M").isDir());
    EXPECT_FALSE(QFileInfo::exists(made));
    EXPECT_EQ(PriceFileName(QStringLiteral("msft")), QString());  // folder but no file

    // 468 bytes is the 432-byte area before the slots plus one 36-byte slot.
    ASSERT_TRUE(writeBytes(made, QByteArray(468, '\0')));
    EXPECT_EQ(PriceFileName(QStringLiteral("msft")), made);
    // Lookup goes by the exact case, so the upper-cased symbol names a different, absent file.
    EXPECT_EQ(PriceFileName(QStringLiteral("MSFT")), QString());  // names keep their case
    EXPECT_TRUE(m_dialogs.messages().isEmpty());
}

TEST_F(PriceFileTest, MakePriceFileNameRefusesUnsafeSymbolsAndCreatesNothing)
{
    for (const QString& symbol : {QStringLiteral("../etc"), QStringLiteral("1ABC"), QStringLiteral("A\\B")}) {
        SCOPED_TRACE(symbol.toStdString());
        // The path starts non-empty so the test sees MakePriceFileName clear it on refusal.
        QString path = QStringLiteral("stale");
        const StoreResult made = MakePriceFileName(symbol, path);
        EXPECT_EQ(made.code(), StoreCode::Refused);
        EXPECT_EQ(path, QString());
        // The refusal message begins with the symbol as given, quoted.
        EXPECT_TRUE(made.message().startsWith(QStringLiteral("No price file for \"") + symbol))
            << made.message().toStdString();
        EXPECT_TRUE(m_dialogs.entries().isEmpty());
    }
    // A refused symbol must leave the data folder empty, and "../etc" must leave nothing named etc
    // in the temporary root.
    EXPECT_TRUE(QDir(appFolders().data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(QDir(m_root.path()).entryList({QStringLiteral("etc*")}).isEmpty());
}

TEST_F(PriceFileTest, CountBarsRoundsTheRecordCountHalvesToEven)
{
    struct Row {
        qint64 length;
        int slotCount;
    };
    // CountBars divides the length by 36, rounds halves to even, then drops the 12 records that
    // the 432-byte area takes, never going below 0. For example, 450 bytes is 12.5 records,
    // rounded to 12, so 0 slots, while 486 bytes is 13.5 records, rounded to 14, so 2 slots.
    const Row rows[] = {
        {0, 0}, {431, 0}, {432, 0}, {449, 0},
        {450, 0},  // 12.5 records round to 12
        {451, 1}, {468, 1}, {485, 1},
        {486, 2},  // 13.5 records round to 14
        {504, 2},
        {522, 2},  // 14.5 records round to 14
        {540, 3},
    };
    // One file is rewritten at each length in turn.
    const QString path = m_root.filePath(QStringLiteral("sized.std"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        ASSERT_TRUE(writeBytes(path, QByteArray(row.length, '\0')));
        EXPECT_EQ(CountBars(path), row.slotCount);
    }
    // A missing file counts as 0 slots.
    EXPECT_EQ(CountBars(m_root.filePath(QStringLiteral("missing.std"))), 0);
}
