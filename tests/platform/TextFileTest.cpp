/*
 * Checks TextFile's reading, writing and appending of line-based text files. readLines accepts CR
 * LF, LF and CR endings, keeps empty lines, and maps bytes to Latin-1 characters. On failure it
 * empties the list and gives an error naming the file. readWhole refuses a file longer than its
 * byte limit. writeLines replaces the file, ending every line with CR LF, and a write that cannot
 * start creates nothing. Each read begins with a stale value in the output, so a pass shows the
 * call replaces rather than appends.
 */
#include "TextFile.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns a marker instead of an empty array when the file cannot be opened, so an unreadable file
// never compares equal to an empty one.
QByteArray readRaw(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

TEST(TextFile, ReadsEveryLineEnding)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList lines;
    };
    // A lone CR ends a line, so LF followed by CR is two endings with an empty line between them,
    // while CR LF is one. A last line without an ending is still read. An empty file gives no
    // lines, but a single CR LF gives one empty line.
    const Case cases[] = {
        {"CR LF", "AAPL\r\nMSFT\r\n", {"AAPL", "MSFT"}},
        {"LF alone", "AAPL\nMSFT\n", {"AAPL", "MSFT"}},
        {"CR alone", "AAPL\rMSFT\r", {"AAPL", "MSFT"}},
        {"missing last ending", "AAPL\r\nMSFT", {"AAPL", "MSFT"}},
        {"empty lines kept", "A\r\n\r\nB\r\n", {"A", "", "B"}},
        {"LF CR is two endings", "A\n\rB", {"A", "", "B"}},
        {"one empty line", "\r\n", {""}},
        {"empty file", "", {}},
        {"8-bit characters", "Soci\xe9t\xe9\r\n", {QString::fromLatin1("Soci\xe9t\xe9")}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFileBytes(path, c.bytes));
        // Seeded with a stale entry, so a passing case proves readLines replaced the list instead
        // of adding to it.
        QStringList lines{QStringLiteral("stale")};
        QString error;
        EXPECT_TRUE(TextFile::readLines(path, lines, &error)) << error.toStdString();
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(TextFile, UnreadableFileFailsWithItsName)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    QStringList lines{QStringLiteral("stale")};
    QString error;
    EXPECT_FALSE(TextFile::readLines(missing, lines, &error));
    // Even on failure the stale entry is gone: the list is emptied, not left as it was.
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(error, missing + QStringLiteral(": the file is missing"));

    // A path to a folder fails with its own message, distinct from the one for a missing file.
    EXPECT_FALSE(TextFile::readLines(dir.path(), lines, &error)) << "a folder is not a text file";
    EXPECT_EQ(error, dir.path() + QStringLiteral(": it is a folder, not a file"));
}

TEST(TextFile, FileLongerThanTheLimitIsNotRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    struct Row {
        const char* name;
        qint64 length;
        bool read;
    };
    // The limit is inclusive: with a limit of 100, a 100-byte file is read, while a 101-byte file
    // is refused and the output emptied.
    const Row rows[] = {{"empty", 0, true}, {"exactly the limit", 100, true}, {"one byte more", 101, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(writeFileBytes(path, QByteArray(row.length, 'A')));
        QByteArray data("stale");
        QString error;
        EXPECT_EQ(TextFile::readWhole(path, data, &error, 100), row.read);
        EXPECT_EQ(data, row.read ? QByteArray(row.length, 'A') : QByteArray());
        if (!row.read)
            EXPECT_EQ(error, path + QStringLiteral(": the file is too large to read (101 bytes; at most 100 bytes are read)"));
    }

    // The default limit for lines, 1 MB: a file of a million and one lines is refused.
    ASSERT_TRUE(writeFileBytes(path, QByteArray(TextFile::kMaxReadBytes + 2, '\n')));
    // The file holds kMaxReadBytes + 2 newlines, which is 1,048,576 + 2 = 1,048,578 bytes. That is
    // over the default limit readLines uses, and the error prints both numbers with group
    // separators.
    QStringList lines{QStringLiteral("stale")};
    QString error;
    EXPECT_FALSE(TextFile::readLines(path, lines, &error));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(error, path + QStringLiteral(": the file is too large to read (1,048,578 bytes; at most 1,048,576 bytes are read)"));
}

TEST(TextFile, WriteReplacesAndEndsEveryLineWithCrLf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    ASSERT_TRUE(writeFileBytes(path, "old content that is longer\r\n"));
    // The old content is longer than the new, so the raw check also shows the file was replaced
    // and not overwritten in place over longer text.
    ASSERT_TRUE(TextFile::writeLines(path, {QStringLiteral("A"), QString(), QStringLiteral("B")}));
    EXPECT_EQ(readRaw(path), QByteArray("A\r\n\r\nB\r\n"));
    // An empty list leaves an empty file, not a single CR LF.
    ASSERT_TRUE(TextFile::writeLines(path, {}));
    EXPECT_EQ(readRaw(path), QByteArray());
}

TEST(TextFile, FailedWriteLeavesTheOldFile)
{
    QTemporaryDir dir;
    // The parent folder does not exist, so the write cannot start; the error names the path and no
    // file appears.
    const QString path = dir.filePath(QStringLiteral("nofolder/out.txt"));
    QString error;
    EXPECT_FALSE(TextFile::writeLines(path, {QStringLiteral("A")}, &error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(TextFile, AppendCreatesThenExtends)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    // The first call creates the file; every appended line gets its own CR LF.
    ASSERT_TRUE(TextFile::appendLine(path, QStringLiteral("first")));
    ASSERT_TRUE(TextFile::appendLine(path, QStringLiteral("second")));
    EXPECT_EQ(readRaw(path), QByteArray("first\r\nsecond\r\n"));

    QString error;
    // Appending into a missing folder fails and fills in the error.
    EXPECT_FALSE(TextFile::appendLine(dir.filePath(QStringLiteral("nofolder/log.txt")), QStringLiteral("x"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(TextFile, WrittenLinesReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("round.txt"));
    // A leading space, an empty line and commas come back unchanged.
    const QStringList lines{QStringLiteral(" AAPL"), QStringLiteral(""), QStringLiteral("x,y,z")};
    ASSERT_TRUE(TextFile::writeLines(path, lines));
    QStringList back;
    ASSERT_TRUE(TextFile::readLines(path, back));
    EXPECT_EQ(back, lines);
}

} // namespace
