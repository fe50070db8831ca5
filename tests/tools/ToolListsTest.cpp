/*
 * Tests the list-file helpers against files under the fixture's folders.lists. readSymbolList
 * turns a list file into symbols or fails with a reason naming the file. resolveListPath maps a
 * list argument to a file path. writeSymbolList trims, refuses unusable names and skips writing
 * when there is nothing to write.
 */
#include "ListFile.h"
#include "ToolLists.h"
#include "ToolsFixture.h"

namespace {

class ToolLists : public ToolsFixture {};

TEST_F(ToolLists, ReadsSymbolsWithoutLabelsPlaceholdersAndBlankLines)
{
    // Lines that trim to "empty" in either case and blank lines are dropped. Text before ':' is
    // dropped, leaving the symbol. " IBM ,T" splits at the comma into two trimmed symbols. The
    // quoted line keeps its inner comma inside the part before ':', so it gives only BIG. The last
    // line has no CRLF and is still read.
    ASSERT_TRUE(writeList("Mixed.txt", "  empty\r\nMicrosoft Corp:MSFT\r\n\r\n IBM ,T\r\n\"Big, Co:BIG\"\r\nEMPTY\r\nLAST"));
    QStringList symbols;
    QString error;
    ASSERT_TRUE(readSymbolList(resolveListPath(folders.lists, "Mixed"), symbols, &error)) << error.toStdString();
    EXPECT_EQ(symbols, (QStringList{"MSFT", "IBM", "T", "BIG", "LAST"}));

    // A list holding only a line break reads as no symbols, and the file bytes stay as written.
    ASSERT_TRUE(writeList("Blank.txt", "\r\n"));
    ASSERT_TRUE(readSymbolList(resolveListPath(folders.lists, "Blank"), symbols, &error)) << error.toStdString();
    EXPECT_TRUE(symbols.isEmpty());
    QFile blank(folders.lists + "Blank.txt");
    ASSERT_TRUE(blank.open(QIODevice::ReadOnly));
    EXPECT_EQ(blank.readAll(), QByteArray("\r\n")) << "a tool reading a list never changes it";
}

TEST_F(ToolLists, AListThatCannotBeReadSaysWhy)
{
    QFile big(folders.lists + "Big.txt");
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte over kMaxListBytes is enough to be refused as too large.
    ASSERT_TRUE(big.resize(kMaxListBytes + 1));
    big.close();
    struct Row {
        const char* name;
        const char* reasonPart;
    };
    const Row rows[] = {{"Missing", "no such list file"}, {"Big", "too large"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The output starts non-empty to show that a failed read leaves it empty rather than
        // stale.
        QStringList symbols{"stale"};
        QString error;
        EXPECT_FALSE(readSymbolList(resolveListPath(folders.lists, row.name), symbols, &error));
        EXPECT_TRUE(symbols.isEmpty());
        EXPECT_TRUE(error.contains(QLatin1String(row.reasonPart))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(row.name))) << error.toStdString();
    }
}

TEST_F(ToolLists, ListArgumentsNameAListOrAFile)
{
    ASSERT_TRUE(writeList("Tech.txt", "MSFT\r\n"));
    const QString outside = m_dir.filePath("elsewhere.txt");
    struct Row {
        const char* name;
        QString argument;
        QString path;
    };
    // A bare name gets ".txt" in the lists folder, a name that already has it is kept as is, and a
    // full path is returned unchanged.
    const Row rows[] = {
        {"name", "Tech", folders.lists + "Tech.txt"},
        {"name with extension", "Tech.txt", folders.lists + "Tech.txt"},
        {"path", outside, outside},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(resolveListPath(folders.lists, row.argument), row.path);
    }
}

TEST_F(ToolLists, WritesTrimmedSymbolsAndRefusesNamesThatAreNotNames)
{
    QString error;
    // The name " Found " becomes Found.txt, and each symbol is trimmed and ended with CRLF.
    ASSERT_TRUE(writeSymbolList(folders.lists, " Found ", {" IBM", "MSFT "}, &error));
    QFile f(folders.lists + "Found.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("IBM\r\nMSFT\r\n"));

    // Names with path separators, a leading dot or a tab are refused with "cannot be used". The
    // listFileNames check after the loop shows none of them wrote a file.
    for (const char* bad : {"../up", "a/b", ".hidden", "tab\there"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(writeSymbolList(folders.lists, bad, {"IBM"}, &error));
        EXPECT_TRUE(error.contains(QLatin1String("cannot be used")));
    }
    EXPECT_EQ(listFileNames(folders.lists), QStringList{"Found.txt"});

    // No name or no symbols: nothing written, and no failure.
    EXPECT_TRUE(writeSymbolList(folders.lists, " ", {"IBM"}, &error));
    EXPECT_TRUE(writeSymbolList(folders.lists, "Nothing", {}, &error));
    EXPECT_EQ(listFileNames(folders.lists), QStringList{"Found.txt"});
}

} // namespace
