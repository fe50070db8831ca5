/*
 * Checks the list-file format and its file handling. A line is split into comma-separated fields
 * with quoting, each field is parsed into an optional label ending in a colon plus a symbol, and
 * the word empty in any case serves as the placeholder. ListEntry::line() must write an entry so
 * that splitting and parsing it again gives the same entry back. On disk, readListFile returns a
 * StoreResult and can report through an optional flag that it repaired the file. It refuses a
 * whole file past kMaxListBytes or kMaxListEntries and leaves that file untouched.
 */
#include "ListFile.h"
#include "ListsTestSupport.h"

#include <QDir>

// Fields are trimmed and empty ones dropped. A double-quoted field keeps its commas, and an
// unclosed quote runs to the end of the line. A colon never splits, so a label and its symbol stay
// one field.
TEST(ListFile, FieldsOfALine)
{
    struct Row {
        const char* name;
        QString line;
        QStringList fields;
    };
    const Row rows[] = {
        {"one symbol", "MSFT", {"MSFT"}},
        {"leading and trailing blanks", "   IBM  ", {"IBM"}},
        {"placeholder with blanks", "  empty", {"empty"}},
        {"a comma makes two entries", "IBM,MSFT", {"IBM", "MSFT"}},
        {"blanks after the comma", "IBM, MSFT ,ORCL", {"IBM", "MSFT", "ORCL"}},
        {"label and symbol", "Microsoft Corp:MSFT", {"Microsoft Corp:MSFT"}},
        {"quoted field keeps its comma", "\"Micro, Inc:MSFT\",IBM", {"Micro, Inc:MSFT", "IBM"}},
        {"unclosed quote runs to the end", "\"AB, C", {"AB, C"}},
        {"blank line", "   ", {}},
        {"empty fields are left out", "A,,B,", {"A", "B"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(splitListFields(row.line), row.fields);
    }
}

// The label keeps its colon and ends at the first colon, so "a:b:c" gives label "a:" and symbol
// "b:c". The blank after the colon is dropped. line() quotes the field again when it holds a
// comma, and the loop checks that the written line reads back as exactly one equal entry.
TEST(ListFile, EntriesWithLabels)
{
    struct Row {
        QString field;
        QString label;
        QString symbol;
        QString line;
    };
    const Row rows[] = {
        {"MSFT", "", "MSFT", "MSFT"},
        {"Microsoft Corp:MSFT", "Microsoft Corp:", "MSFT", "Microsoft Corp:MSFT"},
        {"Microsoft Corp: MSFT", "Microsoft Corp:", "MSFT", "Microsoft Corp:MSFT"},
        {"a:b:c", "a:", "b:c", "a:b:c"},
        {"Micro, Inc:MSFT", "Micro, Inc:", "MSFT", "\"Micro, Inc:MSFT\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field.toStdString());
        const ListEntry e = parseListEntry(row.field);
        EXPECT_EQ(e.label, row.label);
        EXPECT_EQ(e.symbol, row.symbol);
        EXPECT_EQ(e.line(), row.line);
        const QStringList reread = splitListFields(e.line());
        ASSERT_EQ(reread.size(), 1) << "the written line reads back as one entry";
        EXPECT_EQ(parseListEntry(reread.first()), e);
    }
}

// Blanks around the word are ignored and case does not matter, but a prefix, a longer word or an
// empty string is not the placeholder.
TEST(ListFile, PlaceholderInAnyCase)
{
    for (const char* text : {"empty", "  empty", " EMPTY", "Empty "})
        EXPECT_TRUE(isPlaceholder(QString::fromLatin1(text))) << text;
    for (const char* text : {"", "empt", "emptyx", "MT"})
        EXPECT_FALSE(isPlaceholder(QString::fromLatin1(text))) << text;
}

using ListFileOnDisk = ListsFolderTest;

// The text mixes CRLF, a bare LF, a blank line and a last line with no newline. repaired starts
// true so that a read needing no repair is seen to set it false. The placeholder reads back as an
// ordinary entry with symbol "empty", and lower-case "intc" is kept as written.
TEST_F(ListFileOnDisk, ReadsEveryEntryOfEveryLine)
{
    ASSERT_TRUE(writeList("Tech", "Microsoft Corp:MSFT\r\nIBM,ORCL\r\n  empty\r\nintc\n\r\nAAPL"));
    QVector<ListEntry> entries;
    bool repaired = true;
    ASSERT_TRUE(readListFile(listPath("Tech"), entries, &repaired));
    EXPECT_FALSE(repaired);
    QStringList symbols;
    for (const ListEntry& e : entries)
        symbols << e.symbol;
    EXPECT_EQ(symbols, (QStringList{"MSFT", "IBM", "ORCL", "empty", "intc", "AAPL"}))
        << "the line with two entries costs no other entry";
    EXPECT_EQ(entries[0].label, "Microsoft Corp:");
    EXPECT_EQ(readList("Tech"), "Microsoft Corp:MSFT\r\nIBM,ORCL\r\n  empty\r\nintc\n\r\nAAPL") << "reading writes nothing";
}

// An empty file, a file of blank lines and a missing file all read successfully. Each returns the
// single placeholder entry, sets repaired, and leaves " empty\r\n" on disk with a leading blank.
// Removing the file first keeps each row from seeing the file the row before wrote.
TEST_F(ListFileOnDisk, AListWithoutEntriesGetsThePlaceholder)
{
    struct Row {
        const char* name;
        bool exists;
        QByteArray bytes;
    };
    const Row rows[] = {
        {"empty file", true, ""},
        {"only blank lines", true, "\r\n   \r\n"},
        {"missing file", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(listPath("Empty"));
        if (row.exists)
            ASSERT_TRUE(writeList("Empty", row.bytes));
        QVector<ListEntry> entries;
        bool repaired = false;
        ASSERT_TRUE(readListFile(listPath("Empty"), entries, &repaired));
        EXPECT_TRUE(repaired);
        ASSERT_EQ(entries.size(), 1);
        EXPECT_EQ(entries[0].symbol, "empty");
        EXPECT_EQ(readList("Empty"), " empty\r\n");
    }
}

// Both failing writes must leave the folder as it was, and a successful write replaces the old
// content with one CRLF line per symbol.
TEST_F(ListFileOnDisk, UnreadableAndUnwritableFilesReportAndKeepEverything)
{
    // A folder where the list file should be cannot be read as a list.
    ASSERT_TRUE(QDir().mkpath(listPath("Folder")));
    QVector<ListEntry> entries;
    const StoreResult read = readListFile(listPath("Folder"), entries);
    EXPECT_FALSE(read);
    EXPECT_TRUE(entries.isEmpty());
    EXPECT_TRUE(read.message().contains("Folder.txt")) << read.message().toStdString();

    ASSERT_TRUE(writeList("Kept", "IBM\r\n"));
    EXPECT_FALSE(writeListFile(lists() + "missing/Kept.txt", {"MSFT"}));
    EXPECT_FALSE(writeListFile(listPath("Folder"), {"MSFT"}));
    EXPECT_TRUE(QFileInfo(listPath("Folder")).isDir());
    EXPECT_TRUE(writeListFile(listPath("Kept"), {"MSFT", "empty"}));
    EXPECT_EQ(readList("Kept"), "MSFT\r\nempty\r\n");
}

// overLength grows by whole lines until it is past kMaxListBytes. entries holds kMaxListEntries
// fields of "A," with a trailing comma, so adding "B" makes one entry too many, whether on the
// same line or a new one. Every row checks the file is unchanged on disk. A refused read also
// empties read, which started with a stale entry.
TEST_F(ListFileOnDisk, OversizeListIsRefusedWholeAndLeftAsItIs)
{
    QByteArray overLength;
    // The loop runs while the size is at most the limit, so the file ends strictly larger than
    // kMaxListBytes.
    while (overLength.size() <= kMaxListBytes)
        overLength += "Some Company Inc:ABCD\r\n";
    QByteArray entries;
    for (int i = 0; i < kMaxListEntries; ++i)
        entries += "A,";
    struct Row {
        const char* name;
        QByteArray bytes;
        const char* says;  // empty when the list is read
    };
    const Row rows[] = {
        {"longer than 1 MB", overLength, "the file is too large to read ("},
        {"20,001 entries on one line", entries + "B", "the list holds more than 20,000 symbols"},
        {"20,001 entries on two lines", entries + "\r\nB\r\n", "the list holds more than 20,000 symbols"},
        {"exactly 20,000 entries", entries, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(writeList("Big", row.bytes));
        QVector<ListEntry> read{parseListEntry("stale")};
        const StoreResult result = readListFile(listPath("Big"), read);
        const bool ok = result.ok();
        const QString error = result.message();
        EXPECT_EQ(readList("Big"), row.bytes);
        if (*row.says == '\0') {
            EXPECT_TRUE(ok) << error.toStdString();
            EXPECT_EQ(read.size(), kMaxListEntries);
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_TRUE(read.isEmpty());
        // The message starts with the list's path in native separators and the reason, and ends
        // with either of the two closing sentences accepted below.
        EXPECT_TRUE(error.startsWith(QDir::toNativeSeparators(listPath("Big")) + ": " + row.says)) << error.toStdString();
        EXPECT_TRUE(error.endsWith("it was not loaded and nothing was changed.")
                    || error.endsWith("the list was not loaded and nothing was changed."))
            << error.toStdString();
    }
}
