/*
 * Tests shell start-up: `startShell` is given a parsed command line and a data root, and the tests
 * check the folders it creates, the default list files, the opened quote index, the dialog
 * messages, the reset settings, a refusal when another program holds the root, and the order in
 * which `runProgramEntry` shows its windows. The fixture gives each test a temporary directory,
 * scripted dialogs installed through `DialogsScope`, and a `FoldersScope` over the current app
 * folders. Its destructor closes the quote index, releases the data root and restores
 * `TARNBECK_HOME`, so a test that started the shell leaves nothing open for the next one.
 */
#include "AppFolders.h"
#include "DataRootLock.h"
#include "Dialogs.h"
#include "QuoteIndex.h"
#include "ScopedGlobals.h"
#include "ShellStartup.h"
#include "TestFiles.h"

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Gives back the marker `<missing>` when the file cannot be opened, so a failed comparison prints
// a readable value instead of an empty byte array.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// `MyStocks1.txt` to `MyStocks6.txt`. With single digits, the order built here is also the order
// that `QDir::Name` sorting gives, so it can be compared with a directory listing directly.
QStringList defaultListNames()
{
    QStringList names;
    for (int n = 1; n <= 6; ++n)
        names << QStringLiteral("MyStocks%1.txt").arg(n);
    return names;
}

// Each test gets its own temporary directory, scripted dialogs and saved environment. `SetUp`
// stops the test if the temporary directory could not be made.
class ShellStartup : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // Start-up may leave the quote index open and the data root held. Both are given up here,
    // whatever the test did, before `TARNBECK_HOME` is put back.
    ~ShellStartup() override
    {
        CloseQuoteIndex();
        releaseDataRoot();
        // A null value means the variable was not set before the test, so it is removed again
        // rather than set to an empty value.
        if (m_oldHome.isNull())
            qunsetenv("TARNBECK_HOME");
        else
            qputenv("TARNBECK_HOME", m_oldHome);
    }
    // A path under the temporary directory that does not exist yet, so start-up has to create the
    // root itself.
    QString root() const { return m_dir.path() + QStringLiteral("/home"); }

    QTemporaryDir m_dir;
    // Read when the fixture is constructed, before any test body changes the variable.
    QByteArray m_oldHome = qgetenv("TARNBECK_HOME");
    ScriptedDialogs m_dialogs;
    // Declared after `m_dialogs` so the scripted dialogs exist when the scope installs them, and
    // are destroyed only after the scope ends, since members are destroyed in reverse order.
    DialogsScope m_dialogsScope{m_dialogs};
    FoldersScope m_folders{appFolders()};   // start-up installs the folders it made
};

} // namespace

// `defaultDataRoot()` is called after `TARNBECK_HOME` is set, and the expected root is that path
// with a trailing slash. A clean start on an empty root must create the data, lists and csv
// folders, six default lists, and the index file, and show no dialog.
TEST_F(ShellStartup, FreshDataRootGetsFoldersDefaultListsAndIndex)
{
    qputenv("TARNBECK_HOME", root().toLocal8Bit());
    ASSERT_TRUE(startShell(parseCommandLine({}), defaultDataRoot()));

    const AppFolders f = appFolders();
    EXPECT_EQ(f.root, root() + u'/');
    for (const QString& folder : {f.data, f.lists, f.csv})
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    // Exactly the six default names, with no other file in the lists folder.
    EXPECT_EQ(QDir(f.lists).entryList(QDir::Files, QDir::Name), defaultListNames());
    for (const QString& name : defaultListNames())
        EXPECT_EQ(readAll(f.lists + name), QByteArray("  empty\r\n")) << name.toStdString();
    EXPECT_TRUE(quoteIndex().isOpen());
    EXPECT_TRUE(QFileInfo::exists(f.data + "Index4.dat"));
    EXPECT_TRUE(m_dialogs.entries().isEmpty());
}

// `prepareDataFolders` writes the default lists only when the lists folder holds no file at all.
// Any file, even one that is not a list or one with a default name, suppresses them. Files that
// are already there keep their content.
TEST_F(ShellStartup, DefaultListsOnlyWhenTheListFolderHoldsNoFile)
{
    struct Row {
        const char* name;
        QStringList existing;  // files in TickerLists/ before start-up
        QStringList expected;
    };
    const Row rows[] = {
        {"empty list folder gets the defaults", {}, defaultListNames()},
        {"one list of the user's own", {"Banks.txt"}, {"Banks.txt"}},
        {"a file that is no list still counts", {"notes.dat"}, {"notes.dat"}},
        {"a changed default list is kept as it is", {"MyStocks1.txt"}, {"MyStocks1.txt"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh directory for each row, so files from an earlier row cannot count as existing
        // ones.
        QTemporaryDir dir;
        const AppFolders f = foldersUnder(dir.path());
        // Only the lists folder is made beforehand, so the row's files can be placed in it.
        ASSERT_TRUE(QDir().mkpath(f.lists));
        for (const QString& name : row.existing)
            ASSERT_TRUE(writeFileBytes(f.lists + name, "MSFT\r\nIBM\r\n"));
        QString error;
        ASSERT_TRUE(prepareDataFolders(f, &error)) << error.toStdString();
        EXPECT_EQ(QDir(f.lists).entryList(QDir::Files, QDir::Name), row.expected);
        for (const QString& name : row.existing)
            EXPECT_EQ(readAll(f.lists + name), QByteArray("MSFT\r\nIBM\r\n"));
    }
}

// The data root is asked for under a plain file, so no folder can be created there. The start must
// fail with exactly one dialog, a critical one whose text contains `cannot be created`, and must
// leave the quote index closed.
TEST_F(ShellStartup, UnwritableDataRootGivesOneMessageAndFails)
{
    // A plain file where the data root should be: nothing can be created under it.
    const QString blocker = m_dir.path() + QStringLiteral("/blocker");
    ASSERT_TRUE(writeFileBytes(blocker, "x"));
    EXPECT_FALSE(startShell(parseCommandLine({}), blocker + QStringLiteral("/home/")));
    ASSERT_EQ(m_dialogs.messages().size(), 1);
    // Checking both `messages()` and `entries()` confirms that only one dialog of any kind was
    // shown, not only one text.
    EXPECT_EQ(m_dialogs.entries().size(), 1);
    EXPECT_TRUE(m_dialogs.messages().first().contains("cannot be created")) << m_dialogs.messages().first().toStdString();
    EXPECT_EQ(m_dialogs.entries().first().icon, MessageIcon::Critical);
    EXPECT_FALSE(quoteIndex().isOpen());
}

// The folders exist, but a directory sits where `Index4.dat` should be, so only opening the index
// can fail. The one dialog names the quote file, and the index stays closed.
TEST_F(ShellStartup, IndexThatCannotBeOpenedGivesOneMessageAndFails)
{
    const AppFolders f = foldersUnder(root());
    ASSERT_TRUE(QDir().mkpath(f.data + QStringLiteral("Index4.dat")));  // a folder in the file's place
    EXPECT_FALSE(startShell(parseCommandLine({}), root()));
    ASSERT_EQ(m_dialogs.entries().size(), 1);
    EXPECT_TRUE(m_dialogs.messages().first().startsWith("The quote file")) << m_dialogs.messages().first().toStdString();
    EXPECT_FALSE(quoteIndex().isOpen());
}

// The settings start from the non-default values 7 and online. After start-up they are back to an
// interval of 60 and offline, while the command-line words `socks` and `url` turn on socket and
// URL logging.
TEST_F(ShellStartup, StartResetsTheSettingsAndNotesTheLogWords)
{
    shellSettings().updateInterval = 7;
    shellSettings().online = true;
    ASSERT_TRUE(startShell(parseCommandLine({"socks", "url"}), root()));
    EXPECT_EQ(shellSettings().updateInterval, 60);
    EXPECT_FALSE(shellSettings().online);
    EXPECT_TRUE(shellSettings().logSockets);
    EXPECT_TRUE(shellSettings().logUrls);
}

// This test process takes the lock on the data folder first. The expected refusal names the
// cleaned native path and this process's id as the holder. The refusal must come before anything
// is created, which is why `Index4.dat` must still be missing afterwards.
TEST_F(ShellStartup, SecondProgramOnARootIsToldWhoHoldsItAndStops)
{
    const AppFolders f = foldersUnder(root());
    ASSERT_TRUE(QDir().mkpath(f.data));
    // Another program (here: this test) writes the root.
    DataRootLock held;
    ASSERT_TRUE(held.acquire(f.data, QStringLiteral("tarnbeck")));
    const QString line = QStringLiteral("tarnbeck: the data folder %1 is in use by tarnbeck (process %2); "
                                        "one program at a time may change it")
                             .arg(QDir::toNativeSeparators(QDir::cleanPath(f.data)))
                             .arg(QCoreApplication::applicationPid());

    // The same refusal inside this process: a single message, the index left closed.
    EXPECT_FALSE(startShell(parseCommandLine({}), root()));
    ASSERT_EQ(m_dialogs.messages().size(), 1);
    EXPECT_EQ(m_dialogs.messages().first(), line);
    EXPECT_FALSE(quoteIndex().isOpen());
    EXPECT_FALSE(QFileInfo::exists(f.data + QStringLiteral("Index4.dat"))) << "nothing of the root was touched";

    // The program itself: the same line on standard error, status 1.
    QProcess program;
    // The real program runs on the same root with the offscreen platform, so it needs no display.
    // It must exit normally with status 1, write the same line to standard error, and still create
    // no index file.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARNBECK_HOME"), root());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(TARNBECK_PROGRAM), {});
    // Allows up to 60 seconds for the child process to start, find the lock and exit.
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    // Standard error is split into non-empty lines, so the check only requires that the line
    // appears somewhere in the output.
    const QStringList err = QString::fromUtf8(program.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(err.contains(line)) << err.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(f.data + QStringLiteral("Index4.dat")));

    // Once the lock is released, the same start on the same root succeeds, which shows that the
    // lock alone caused the refusals above.
    held.release();
    ASSERT_TRUE(startShell(parseCommandLine({}), root())) << "the root is free again";
}

// `runProgramEntry` calls the install callback before the main one only for the word `install`.
// The padded argument `" install "` still counts, while `installer` and an empty command line show
// only the main window.
TEST(ProgramEntry, InstallWindowComesFirstOnlyForInstall)
{
    struct Row {
        const char* name;
        QStringList args;
        QStringList expected;
    };
    const Row rows[] = {
        {"install", {" install "}, {"install", "main"}},
        {"no command line", {}, {"main"}},
        {"another word", {"installer"}, {"main"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QStringList shown;
        runProgramEntry(parseCommandLine(row.args), [&] { shown << "install"; }, [&] { shown << "main"; });
        EXPECT_EQ(shown, row.expected);
    }
}
