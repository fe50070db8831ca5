// Runs the tarnbeck-tools program on a data root made in the test.

#include "CandleRules.h"
#include "DataRootLock.h"
#include "GapRules.h"
#include "SymbolFilter.h"
#include "ToolsFixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <sys/resource.h>

#include <functional>

namespace {

// One run of the program: its exit code, with -1 for a run that timed out, failed to start or did
// not exit normally, and its standard output and error read as UTF-8.
struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

// Each test starts the built program as its own process against the fixture's temporary root. The
// program can see only what is on disk, not the clock, dialogs or folders the fixture sets in this
// process.
class ToolsProgram : public ToolsFixture {
protected:
    // `childSetup` runs in the child process before the program starts.
    Outcome tools(const QStringList& args, const QString& home = QString(),
                  const std::function<void()>& childSetup = {})
    {
        QProcess p;
        // The modifier runs in the child after the fork and before the program starts, so a limit
        // it sets binds the program and not the test process.
        if (childSetup)
            p.setChildProcessModifier(childSetup);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // TARNBECK_HOME is dropped from the inherited environment so a value in the caller's shell
        // cannot choose the root; it is set only when `home` is given, which is one of the two
        // ways the tests name the root.
        env.remove(QStringLiteral("TARNBECK_HOME"));
        if (!home.isEmpty())
            env.insert(QStringLiteral("TARNBECK_HOME"), home);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TARNBECK_TOOLS_PROGRAM), args);
        Outcome r;
        // waitForFinished() is false both on a 60-second timeout and when the program could not
        // start; either way the default Outcome comes back with status -1 and no output.
        if (!p.waitForFinished(60000))
            return r;
        // A crash or a signal gives -1 rather than the exit code, so a test that expects 1 can
        // tell a clean failure from a killed run.
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    // A bool second argument picks this overload, and true adds --data with the fixture's root. A
    // QString second argument, as in tools(args, m_dir.path()), picks the first overload and
    // passes the root through TARNBECK_HOME instead.
    Outcome tools(QStringList args, bool withData)
    {
        if (withData)
            args << QStringLiteral("--data") << m_dir.path();
        return tools(args);
    }

    // The machine's today, which is what the program compares quotes with.
    static DateSerial realToday() { return toDateSerial(QDate::currentDate()); }

    // Quotes, price files and a list for every command: today's quotes and price files
    // that end on the weekday before today with high 10 and low 9.
    void makeMarket()
    {
        // The program dates quotes by the machine's clock, not the fixture's settable one, so the
        // files here are built from realToday().
        DateSerial day = realToday();
        // The bars loop from 20 back to 0, so each file holds 21 weekday bars. The newest is on
        // `reference` and the oldest is 20 weekdays before it.
        const qint32 reference = DateToJulian(AddWeekdays(day, -1));
        for (const char* symbol : {"GAPUP", "GAPDN", "FLAT"}) {
            std::vector<DailyBar> bars;
            for (int back = 20; back >= 0; --back)
                bars.push_back(testBar(AddWeekdaysJulian(reference, -back), 10, 9));
            ASSERT_TRUE(writePriceFile(symbol, bars));
        }
        // A fraction of a day past today's serial keeps the last trade on today's date.
        const DateSerial traded = realToday() + 0.4;
        // Against the files' high of 10 and low of 9: GAPUP's low of 10.06 is above 10, GAPDN's
        // high of 8.9 is below 9, and FLAT trades inside the range, so only the first two gap.
        ASSERT_TRUE(addQuote(testQuote("GAPUP", 10.5f, 10.8f, 10.06f, 10.7f, 60000, traded)));
        ASSERT_TRUE(addQuote(testQuote("GAPDN", 8.8f, 8.9f, 8.5f, 8.6f, 60000, traded)));
        ASSERT_TRUE(addQuote(testQuote("FLAT", 9.5f, 9.8f, 9.2f, 9.5f, 60000, traded)));
        ASSERT_TRUE(addQuote(testQuote("MSFT", 110, 110, 100, 110, 60000, traded)));     // dragonfly doji
        ASSERT_TRUE(addQuote(testQuote("CHEAP", 0.5f, 0.5f, 0.5f, 0.5f, 60000, traded)));
        ASSERT_TRUE(addQuote(testQuote("LONGER", 20, 20, 20, 20, 60000, traded)));     // four price doji
        ASSERT_TRUE(addQuote(testQuote("^DJI", 20, 20, 20, 20, 60000, traded)));
        // The CRLF list mixes plain symbols, a "name:symbol" line, a line that begins with spaces
        // and a symbol with no quote. candles --all prints MSFT from the named line and prints
        // neither the indented line nor NOQUOTE.
        ASSERT_TRUE(writeList("Watch.txt", "GAPUP\r\nMicrosoft:MSFT\r\n  empty\r\nGAPDN\r\nCHEAP\r\nNOQUOTE\r\n"
                                           "FLAT\r\nLONGER\r\n"));
        // The child reads the index from disk, so the quotes must be flushed before any run.
        ASSERT_TRUE(index.flush());
    }

    // A file that cannot be opened gives the single entry "<missing>", so a test can assert that a
    // list was never written.
    QStringList listFile(const QString& name)
    {
        QFile f(folders.lists + name);
        if (!f.open(QIODevice::ReadOnly))
            return {QStringLiteral("<missing>")};
        return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

TEST_F(ToolsProgram, CandlesPrintsTheScansLinesOrEveryMeasure)
{
    makeMarket();
    const Outcome lines = tools({"candles", "Watch"}, true);
    EXPECT_EQ(lines.status, 0) << lines.err.toStdString();
    // Without --all only symbols a candle rule names are printed, each padded to ten columns
    // ("MSFT" plus six spaces).
    EXPECT_EQ(lines.out, QStringLiteral("MSFT      dragonfly doji\nLONGER    four price doji\n"));
    EXPECT_EQ(lines.err, QString());

    // A full path to the .txt file works like the bare list name. --all prints tab-separated
    // measures for every listed quote in list order, and CHEAP's measures are empty.
    const Outcome all = tools({"candles", folders.lists + "Watch.txt", "--all"}, true);
    EXPECT_EQ(all.status, 0) << all.err.toStdString();
    EXPECT_EQ(all.out, QStringLiteral("GAPUP\t59\t86\t7\t\n"
                                      "MSFT\t100\t100\t9\tdragonfly doji\n"
                                      "GAPDN\t75\t25\t5\t\n"
                                      "CHEAP\t\t\t\t\n"
                                      "FLAT\t50\t50\t6\t\n"
                                      "LONGER\t0\t0\t0\tfour price doji\n"));
}

TEST_F(ToolsProgram, GapsPrintsUpThenDownAndSavesTheModesList)
{
    makeMarket();
    const Outcome r = tools({"gaps", "Watch.txt", "--mode", "today", "--save"}, true);
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    // Up gaps print before down gaps. The sizes match the gap as a percent of the earlier bar's
    // edge: 0.06 over 10 is 0.6, and 0.1 under 9 is about 1.1.
    EXPECT_EQ(r.out, QStringLiteral("up 00.6 GAPUP\ndown 01.1 GAPDN\n"));
    EXPECT_EQ(listFile("GapsToday.txt"), (QStringList{"GAPUP", "GAPDN"}));

    const Outcome pre = tools({"gaps", "Watch", "--mode", "pre"}, true);
    EXPECT_EQ(pre.status, 0) << pre.err.toStdString();
    // With no extended-hours prices nothing is found, and without --save no GapsPreM.txt is
    // written.
    EXPECT_EQ(pre.out, QString());  // no extended-hours prices
    EXPECT_EQ(listFile("GapsPreM.txt"), QStringList{"<missing>"});
}

TEST_F(ToolsProgram, FilterPrintsKeptOrRemovedSymbolsAndSavesTheKeptOnes)
{
    makeMarket();
    struct Row {
        const char* name;
        QStringList args;
        const char* out;
    };
    // The rows show the defaults at work. With letters off, GAPDN, GAPUP and LONGER come back, so
    // by default 5-letter symbols go and 4-letter ones stay. CHEAP returns only once price and
    // volume are off too. ^DJI returns once the removed characters are replaced by "G", and FLAT
    // at 9.5 passes a minimum of 9.5.
    const Row rows[] = {
        {"defaults", {"filter"}, "FLAT\nMSFT\n"},
        {"removed", {"filter", "--removed"}, "CHEAP\nGAPDN\nGAPUP\nLONGER\n^DJI\n"},
        {"letters off", {"filter", "--max-letters", "off"}, "FLAT\nGAPDN\nGAPUP\nLONGER\nMSFT\n"},
        {"all rules off", {"filter", "--max-letters=off", "--min-volume=off", "--min-price=off", "--remove-chars=off"},
         "CHEAP\nFLAT\nGAPDN\nGAPUP\nLONGER\nMSFT\n^DJI\n"},
        {"other values", {"filter", "--max-letters", "6", "--min-price", "9.5", "--remove-chars", "G"},
         "FLAT\nMSFT\n^DJI\n"},  // LONGER holds a G
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome r = tools(row.args, true);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, QString::fromLatin1(row.out));
    }

    // Here the root comes through TARNBECK_HOME, and the kept symbols under the default rules are
    // saved.
    const Outcome saved = tools({"filter", "--save", "Filter"}, m_dir.path());
    EXPECT_EQ(saved.status, 0) << saved.err.toStdString();
    EXPECT_EQ(listFile("Filter.txt"), (QStringList{"FLAT", "MSFT"}));
}

TEST_F(ToolsProgram, FailuresExitWithTheirStatusAndOneLineOfReason)
{
    makeMarket();
    QTemporaryDir empty;
    struct Row {
        const char* name;
        QStringList args;
        int status;
        const char* reasonPart;
    };
    // Problems with the data, such as a missing list or index, exit 1; bad usage exits 2. The
    // unknown option row names no root and is still refused.
    const Row rows[] = {
        {"missing list", {"candles", "NoSuchList", "--data", m_dir.path()}, 1, "no such list file"},
        {"no quote index", {"filter", "--data", empty.path()}, 1, "no quote index"},
        {"gaps without a mode", {"gaps", "Watch", "--data", m_dir.path()}, 2, "missing --mode"},
        {"unknown mode", {"gaps", "Watch", "--mode", "noon", "--data", m_dir.path()}, 2, "pre, after or today"},
        {"candles without a list", {"candles", "--data", m_dir.path()}, 2, "missing argument"},
        {"a list name that is a path", {"filter", "--save", "../x", "--data", m_dir.path()}, 2, "cannot be used"},
        {"unknown option", {"filter", "--fast"}, 2, "unknown option"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // No root is added here; each row carries its own --data.
        const Outcome r = tools(row.args);
        EXPECT_EQ(r.status, row.status);
        EXPECT_EQ(r.out, QString());
        EXPECT_TRUE(r.err.contains(QLatin1String(row.reasonPart))) << r.err.toStdString();
        // Each failure writes exactly one line to standard error.
        EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    }
    // Pointing at an empty folder must not create a quote index there.
    EXPECT_FALSE(QFileInfo::exists(empty.filePath("Database/Index4.dat")));
}

TEST_F(ToolsProgram, WritingCommandsRefuseARootAnotherProgramHoldsAndReadersGoOn)
{
    makeMarket();
    const QString csv = m_dir.filePath(QStringLiteral("NEW.csv"));
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Date,Open,High,Low,Close,Volume\n2004-01-09,1,2,1,1.5,100\n");
    }
    // This test program holds the root, as a running tarnbeck would.
    DataRootLock held;
    // This test process takes the lock as "tarnbeck", so the child finds the root held by another
    // process whose pid is this one's.
    ASSERT_TRUE(held.acquire(folders.data, QStringLiteral("tarnbeck")));
    // The expected message names the cleaned native path of the data folder and this process's
    // pid.
    const QString line = QStringLiteral("the data folder %1 is in use by tarnbeck (process %2); "
                                        "one program at a time may change it (waited 5 seconds)\n")
                             .arg(QDir::toNativeSeparators(QDir::cleanPath(folders.data)))
                             .arg(QCoreApplication::applicationPid());
    struct Row {
        const char* name;
        QStringList args;
        const char* command;
    };
    const Row rows[] = {
        {"import", {"import-csv", csv}, "import-csv"},
        {"list save", {"gaps", "Watch", "--mode", "today", "--save"}, "gaps"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Outcome r = tools(row.args, m_dir.path());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, QString());
        EXPECT_EQ(r.err, QStringLiteral("tarnbeck-tools %1: ").arg(QLatin1String(row.command)) + line);
    }
    // Neither refused command changed the root: NEW got no price file and no GapsToday.txt was
    // saved.
    EXPECT_FALSE(QFileInfo::exists(folders.data + QStringLiteral("N/NEW.std")));
    EXPECT_EQ(listFile("GapsToday.txt"), QStringList{"<missing>"});

    // Without --save, gaps only reads, so it runs while the lock is still held.
    const Outcome reader = tools({"gaps", "Watch", "--mode", "today"}, m_dir.path());
    EXPECT_EQ(reader.status, 0) << "a command that only reads needs no lock: " << reader.err.toStdString();

    held.release();
    // Once the lock is released, the same import goes through and writes NEW.std under a folder
    // named by the symbol's first letter.
    const Outcome imported = tools({"import-csv", csv}, m_dir.path());
    EXPECT_EQ(imported.status, 0) << imported.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folders.data + QStringLiteral("N/NEW.std")));
}

// Under a file-size limit (ulimit -f) a write fails instead of ending the command: the
// import is undone whole, says why and exits 1; the price file keeps what it held.
TEST_F(ToolsProgram, ImportUnderAFileSizeLimitChangesNothingAndSaysWhy)
{
    std::vector<DailyBar> bars;
    for (int back = 2; back >= 0; --back)
        bars.push_back(testBar(AddWeekdaysJulian(20040312, -back), 10, 9));
    ASSERT_TRUE(writePriceFile(QStringLiteral("OLD"), bars));
    const QString oldPath = folders.data + QStringLiteral("O/OLD.std");
    const auto bytesOf = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    const QByteArray before = bytesOf(oldPath);
    ASSERT_NE(before, QByteArray("<missing>"));

    // 300 weekdays: a price file of 11 232 bytes, over the limit of 8 192.
    QByteArray text = "Date,Open,High,Low,Close,Volume\n";
    // The 300 rows run back from the weekday before 20040309, so all of them fall before OLD's
    // bars.
    for (int back = 300; back >= 1; --back)
        text += QByteArray::number(AddWeekdaysJulian(20040309, -back)) + ",1,2,1,1.5,100\n";
    const QString csv = m_dir.filePath(QStringLiteral("history.csv"));
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The soft and hard limits are both 8192 bytes. The lambda runs only in the child, so the test
    // process can still write freely.
    const auto limitFileSize = [] {
        const rlimit limit{8192, 8192};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    struct Row {
        const char* symbol;
        const char* kept;
    };
    // OLD must keep its existing file byte for byte, while NEW, which has none, must not get one.
    for (const Row& row : {Row{"OLD", "the price file was left as it was"}, Row{"NEW", "no price file was made"}}) {
        SCOPED_TRACE(row.symbol);
        const QString symbol = QString::fromLatin1(row.symbol);
        const Outcome r = tools({QStringLiteral("import-csv"), csv, QStringLiteral("--symbol"), symbol}, m_dir.path(),
                                limitFileSize);
        // A status of -1 means the run was killed, not failed, and the message then says true.
        EXPECT_EQ(r.status, 1) << "ended by a signal: " << (r.status == -1);
        EXPECT_EQ(r.out, QString());
        EXPECT_TRUE(r.err.contains(QStringLiteral("the file is larger than the system allows; %1, none of the 300 bars")
                                       .arg(QLatin1String(row.kept))))
            << r.err.toStdString();
        const QString path = folders.data + symbol.left(1) + u'/' + symbol + QStringLiteral(".std");
        EXPECT_EQ(bytesOf(path), symbol == u"OLD" ? before : QByteArray("<missing>"));
        // A failed write must not leave the temporary file beside the price file.
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".tmp")));
    }
    // Without the limit the same import goes through.
    const Outcome free = tools({QStringLiteral("import-csv"), csv, QStringLiteral("--symbol"), QStringLiteral("OLD")},
                               m_dir.path());
    EXPECT_EQ(free.status, 0) << free.err.toStdString();
    // The count is the CSV's 300 rows, the same bars the limited runs refused.
    EXPECT_EQ(free.out, QStringLiteral("300 bars merged into OLD\n"));
}

TEST_F(ToolsProgram, EveryCommandHasHelp)
{
    // --help needs no data root; each command prints its usage on standard output and exits 0.
    for (const char* command : {"candles", "gaps", "filter"}) {
        SCOPED_TRACE(command);
        const Outcome r = tools({command, "--help"});
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("Usage: tarnbeck-tools ") + command)) << r.out.toStdString();
    }
}

} // namespace
