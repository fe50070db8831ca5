/*
 * Tests the tools' data commands by calling runTools with an argument list and checking its exit
 * status and the text it writes to standard output and standard error. Each test gets two
 * temporary data roots: SetUp stores a two-bar IBM history under m_full and leaves m_empty
 * untouched. runTool appends "--data <root>", so the same command can be aimed at either root. The
 * tests cover export-csv and import-csv round trips, their failure messages, the details command's
 * tab-separated rows, and how damaged or huge price and index files are reported while the file
 * stays as it was.
 */
#include "AppFolders.h"
#include "PriceFile.h"
#include "QuoteIndex.h"
#include "QuoteIndexScope.h"
#include "QuoteRecord.h"
#include "ScopedGlobals.h"
#include "ToolCommands.h"
#include "ToolsTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// One run of the tool: its exit status and everything it wrote to each stream.
struct Result {
    int status = -1;
    QString out;
    QString err;
};

// args is taken by value so the data option can be appended without touching the caller's list; it
// always goes after the command's own arguments.
Result runTool(const QString& root, QStringList args)
{
    args << QStringLiteral("--data") << root;
    Result r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.status = runTools(args, out, err);
    // QTextStream buffers, so both streams are flushed before the strings are read or returned.
    out.flush();
    err.flush();
    return r;
}

// A file that cannot be opened reads as an empty array, so a missing file compares equal to an
// empty one.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Two data roots: one holding IBM's history, one empty.
class DataCommands : public ::testing::Test {
protected:
    // While `folders` lives, appFolders() resolves under m_full, so mkpath and StoreHistory both
    // write into that root and nowhere else.
    void SetUp() override
    {
        FoldersScope folders(foldersUnder(m_full.path()));
        ASSERT_TRUE(QDir().mkpath(appFolders().data));
        // Two bars, Friday 12 and Monday 15 March 2004, with fractional prices and a seven-digit
        // volume so the CSV text below shows how each is written.
        ASSERT_TRUE(StoreHistory(QStringLiteral("IBM"), {DailyBar{20040312, 90, 91, 89.5f, 90.5f, 1000},
                                                         DailyBar{20040315, 91.5f, 92, 90.25f, 91.75f, 1234567}}));
    }

    QTemporaryDir m_full;
    QTemporaryDir m_empty;
    // Built from appFolders() when the fixture is constructed, before SetUp or any test changes
    // the folders.
    FoldersScope m_restore{appFolders()};
};

} // namespace

TEST_F(DataCommands, ExportThenImportCarriesTheHistoryToAnotherRoot)
{
    // The symbol is given in lower case; the file still lands as csv/IBM.csv under the root, and
    // "2 lines" counts bar rows, not the header.
    const Result exported = runTool(m_full.path(), {QStringLiteral("export-csv"), QStringLiteral("ibm")});
    const QString csv = m_full.path() + QStringLiteral("/csv/IBM.csv");
    EXPECT_EQ(exported.status, 0) << exported.err.toStdString();
    EXPECT_EQ(exported.out, QStringLiteral("2 lines written to %1\n").arg(csv));
    // Dates come out as MM/DD/YY, prices without trailing zeros, and every line ends in CRLF.
    EXPECT_EQ(readAll(csv), QByteArray("Date,Open,High,Low,Close,Volume\r\n03/12/04,90,91,89.5,90.5,1000\r\n"
                                       "03/15/04,91.5,92,90.25,91.75,1234567\r\n"));

    const Result imported = runTool(m_empty.path(), {QStringLiteral("import-csv"), csv});
    EXPECT_EQ(imported.status, 0) << imported.err.toStdString();
    EXPECT_EQ(imported.out, QStringLiteral("2 bars merged into IBM\n"));
    // The two roots' price files must agree on every byte from offset 432 on, so the history
    // survives the round trip exactly.
    EXPECT_EQ(readAll(m_empty.path() + QStringLiteral("/Database/I/IBM.std")).mid(432),
              readAll(m_full.path() + QStringLiteral("/Database/I/IBM.std")).mid(432));

    const QString elsewhere = m_empty.path() + QStringLiteral("/out/ibm-copy.csv");
    // A third argument sends the CSV to that path instead of the root's csv folder; the bytes must
    // match the default export.
    const Result toPath = runTool(m_full.path(), {QStringLiteral("export-csv"), QStringLiteral("IBM"), elsewhere});
    EXPECT_EQ(toPath.status, 0);
    EXPECT_EQ(readAll(elsewhere), readAll(csv));

    // --symbol overrides the name taken from the file and is upper-cased: "big" becomes BIG.
    const Result renamed = runTool(m_empty.path(), {QStringLiteral("import-csv"), elsewhere, QStringLiteral("--symbol"),
                                                    QStringLiteral("big")});
    EXPECT_EQ(renamed.out, QStringLiteral("2 bars merged into BIG\n"));
}

TEST_F(DataCommands, FailuresExitWithTheReason)
{
    struct Row {
        const char* name;
        QStringList args;
        int status;
        const char* errPart;
    };
    // A header without a Volume column and one row whose first field is not a date, so nothing in
    // the file can be imported.
    const QString bad = m_empty.path() + QStringLiteral("/bad.csv");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Date,Open,High,Low,Close\nnope,1,2,1,1\n");
    f.close();
    // Runtime failures exit with 1, a missing symbol argument with 2; an empty errPart matches any
    // error text, since every string contains the empty string.
    const Row rows[] = {
        {"no price file", {"export-csv", "NONE"}, 1, "NONE has no price file"},
        {"no symbol", {"export-csv"}, 2, ""},
        {"no valid row", {"import-csv", bad}, 1, "1 row skipped (line 2: not a date)"},
        {"missing file", {"import-csv", m_empty.path() + "/missing.csv"}, 1, "nothing was imported"},
        {"symbol refused", {"import-csv", bad, "--symbol", "../x"}, 1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Result r = runTool(m_empty.path(), row.args);
        EXPECT_EQ(r.status, row.status);
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(row.errPart))) << r.err.toStdString();
        // After every failing case the empty root may have a Database folder but no subfolder in
        // it, so nothing was stored even in part.
        EXPECT_FALSE(QDir(m_empty.path() + QStringLiteral("/Database")).exists() &&
                     !QDir(m_empty.path() + QStringLiteral("/Database")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }
}

TEST_F(DataCommands, DetailsPrintsTheInfoGridRows)
{
    // A data root without a quote index has nothing to show.
    const Result missing = runTool(m_empty.path(), {QStringLiteral("details"), QStringLiteral("IBM")});
    // Checked before any folder exists under m_empty, so the command fails on the missing index.
    EXPECT_EQ(missing.status, 1);

    // The Database folder must exist before the quote index file can be created inside it.
    ASSERT_TRUE(QDir().mkpath(m_empty.path() + QStringLiteral("/Database")));
    {
        FoldersScope folders(foldersUnder(m_empty.path()));
        // The index is opened only inside this block; it is closed again before runTool reads it.
        QuoteIndexScope index(appFolders().data + QStringLiteral("Index4.dat"));
        ASSERT_TRUE(index.isOpen());
        QuoteRecord q;
        EmptyQuote(q);
        q.Ticker = QStringLiteral("IBM");
        q.CompanyName = QStringLiteral("Intl Business Mach");
        q.LastPrice = 91.75f;
        q.PointChange = -0.5f;
        q.Marketcap = 9375492000.0f;
        q.Splits = QStringLiteral("2:1 05/27/99");
        ASSERT_TRUE(StoreQuote(q, DataKind::Details));
    }
    // Lower-case "ibm" finds the record stored as IBM.
    const Result r = runTool(m_empty.path(), {QStringLiteral("details"), QStringLiteral("ibm")});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // Each grid row is "label<TAB>value"; empty lines are dropped before counting the 27 rows.
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 27);
    EXPECT_EQ(lines[0], QStringLiteral("Ticker\tIBM"));
    EXPECT_EQ(lines[5], QStringLiteral("LastPrice\t91.75"));
    EXPECT_EQ(lines[7], QStringLiteral("PointChange\t-0.5"));
    EXPECT_EQ(lines[13], QStringLiteral("Company Name\tIntl Business Mach"));
    // 9375492000 is shown scaled to billions with three decimals.
    EXPECT_EQ(lines[18], QStringLiteral("Marketcap\t9.375 Billion"));
    EXPECT_EQ(lines[26], QStringLiteral("Splits\t2:1 05/27/99"));

    const Result unknown = runTool(m_empty.path(), {QStringLiteral("details"), QStringLiteral("XYZ")});
    // An unknown symbol still prints the grid, with "none" as the ticker; the status is not
    // checked here.
    EXPECT_TRUE(unknown.out.startsWith(QStringLiteral("Ticker\tnone\n")));
}

// A damaged or absurdly large file is named on standard error with exit status 1: no
// garbage row, no crash, no attempt to read a terabyte, and the file is left alone.
TEST_F(DataCommands, DamagedFilesAreNamedAndNothingOfThemIsPrinted)
{
    const QString data = m_full.path() + QStringLiteral("/Database/");
    const QString price = data + QStringLiteral("I/IBM.std");
    const QString index = data + QStringLiteral("Index4.dat");
    // One MiB of noise from a linear congruential generator seeded with 12345, taking the top byte
    // of each state, so every run writes the same bytes.
    QByteArray noise(1 << 20, '\0');
    quint32 x = 12345;
    for (char& c : noise) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    struct Row {
        const char* name;
        QString file;
        QByteArray bytes;      // written over the file, unless sparseSize is set
        qint64 sparseSize;     // the file is cut or extended to this length
        QStringList args;
        const char* says;      // on standard error
    };
    // Each row damages one file, either the IBM price file or the quote index, and runs one
    // command that must read it.
    const Row rows[] = {
        {"random price file", price, noise, 0, {"export-csv", "IBM", m_empty.path() + "/x.csv"}, "damaged"},
        {"random price file of a plausible length", price, noise.left(432 + 36 * 1000), 0,
         {"export-csv", "IBM", m_empty.path() + "/x.csv"}, "does not hold a bar"},
        {"terabyte price file", price, {}, qint64(1) << 40, {"export-csv", "IBM", m_empty.path() + "/x.csv"},
         "was not read"},
        {"random quote index", index, noise.left(423 * 10 + 7), 0, {"filter"}, "not a whole number"},
        {"terabyte quote index", index, {}, qint64(1) << 40, {"filter"}, "neither read nor written"},
    };
    // Kept to prove, after the loop, that every row's damage was undone.
    const QByteArray priceBefore = readAll(price);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray before = readAll(row.file);
        QFile file(row.file);
        // resize extends the file to the given length without writing data, so a terabyte file
        // costs no disk writes.
        if (row.sparseSize > 0) {
            ASSERT_TRUE(file.resize(row.sparseSize));
        } else {
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(row.bytes), row.bytes.size());
            file.close();
        }
        const Result r = runTool(m_full.path(), row.args);
        EXPECT_EQ(r.status, 1) << r.out.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(row.says))) << r.err.toStdString();
        // Exactly one line on standard error: the damaged file is named once, with no further
        // messages.
        EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
        // The export must not create its output file when the price file cannot be read.
        EXPECT_FALSE(QFile::exists(m_empty.path() + "/x.csv"));
        // An unchanged size shows the tool neither truncated nor rewrote the damaged file.
        EXPECT_EQ(QFileInfo(row.file).size(), row.sparseSize > 0 ? row.sparseSize : row.bytes.size())
            << "the damaged file is left as it was";
        // The previous bytes are written back so the next row starts from valid files.
        QFile restore(row.file);
        ASSERT_TRUE(restore.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(restore.write(before), before.size());
    }
    EXPECT_EQ(readAll(price), priceBefore);
}
