/*
 * Drives runTools, the command-line dispatcher, through a test-only command named test-echo.
 * runWith captures both output streams in strings. The tests cover where --data and option values
 * may appear, usage errors (status 2, one stderr line starting with the program name), data errors
 * (status 1), --help and --version text, and falling back to TARNBECK_HOME when no --data is
 * given.
 */
#include "ProgramVersion.h"
#include "ToolCommands.h"
#include "ToolsTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A command of the test program: prints its argument, the --twice switch doubling it,
// and the data root it was given; "fail" as the argument is a data error.
ToolCommand echoCommand()
{
    // Each option is {name, value name, help}. An empty value name makes a switch, so
    // "--twice=yes" is a usage error while --prefix needs a value.
    ToolCommand c;
    c.name = QStringLiteral("test-echo");
    c.synopsis = QStringLiteral("WORD [--twice]");
    c.summary = QStringLiteral("Prints WORD.");
    c.options = {{QStringLiteral("twice"), QString(), QStringLiteral("print it twice")},
                 {QStringLiteral("prefix"), QStringLiteral("TEXT"), QStringLiteral("put TEXT first")}};
    // Exactly one positional argument: none gives "missing argument", and a second gives
    // "unexpected argument".
    c.minArguments = 1;
    c.maxArguments = 1;
    // The lambda returns the exit status. dataError's result is returned directly, which the
    // data-error test sees as status 1 with the message after "tarnbeck-tools test-echo: ".
    c.run = [](ToolRun& run) {
        const QString word = run.args().positional().first();
        if (word == QLatin1String("fail"))
            return run.dataError(QStringLiteral("cannot read it"));
        // Without --prefix the value is empty, so the plain row prints just the word.
        const QString line = run.args().value(QStringLiteral("prefix")) + word;
        run.out() << line << '\n';
        if (run.args().isSet(QStringLiteral("twice")))
            run.out() << line << '\n';
        // The root is printed as the tests expect it: the folder path followed by '/'.
        run.out() << run.folders().root << '\n';
        return int(ToolExit::Ok);
    };
    return c;
}

// A namespace-scope object, so test-echo is registered for every runTools call in this file.
const ToolCommandRegistration registered(echoCommand);

// The status starts at -1 so a Result that runTools never filled differs from every real exit code
// (0, 1 or 2).
struct Result {
    int status = -1;
    QString out;
    QString err;
};

Result runWith(const QStringList& args)
{
    Result r;
    // Both streams write into r's strings. They are flushed before returning because QTextStream
    // buffers its output.
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.status = runTools(args, out, err);
    out.flush();
    err.flush();
    return r;
}

TEST(ToolCommands, DispatchesToTheNamedCommandWithItsOptions)
{
    QTemporaryDir dir;
    // The root line every successful row ends with: the folder, a '/' and a newline.
    const QString root = dir.path() + QStringLiteral("/\n");
    struct Row {
        const char* name;
        QStringList args;
        QString out;
    };
    // --data works before or after the command name, with a space or '='. After "--" the word
    // "--twice" is taken as WORD, so it is printed once rather than read as the switch.
    const Row rows[] = {
        {"plain", {"--data", dir.path(), "test-echo", "hi"}, "hi\n" + root},
        {"data after the command", {"test-echo", "hi", "--data", dir.path()}, "hi\n" + root},
        {"data with equals", {"test-echo", "--data=" + dir.path(), "hi"}, "hi\n" + root},
        {"switch", {"test-echo", "--twice", "hi", "--data", dir.path()}, "hi\nhi\n" + root},
        {"value option", {"test-echo", "--prefix", "x-", "hi", "--data", dir.path()}, "x-hi\n" + root},
        {"value with equals", {"test-echo", "--prefix=y-", "hi", "--data", dir.path()}, "y-hi\n" + root},
        {"dashes end options", {"test-echo", "--data", dir.path(), "--", "--twice"}, "--twice\n" + root},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Result r = runWith(row.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, row.out);
        EXPECT_EQ(r.err, QString());
    }
}

TEST(ToolCommands, UsageErrorsExitWithTwoAndOneLineOnStandardError)
{
    struct Row {
        const char* name;
        QStringList args;
        const char* reasonPart;
    };
    // The last row shows that --data without a folder gives the same "needs a value" error as
    // --prefix.
    const Row rows[] = {
        {"no command", {}, "no command"},
        {"unknown command", {"no-such-command"}, "unknown command \"no-such-command\""},
        {"unknown option", {"test-echo", "hi", "--loud"}, "unknown option \"--loud\""},
        {"missing value", {"test-echo", "hi", "--prefix"}, "needs a value"},
        {"value on a switch", {"test-echo", "hi", "--twice=yes"}, "takes no value"},
        {"missing argument", {"test-echo"}, "missing argument"},
        {"extra argument", {"test-echo", "a", "b"}, "unexpected argument \"b\""},
        {"data without a folder", {"test-echo", "a", "--data"}, "needs a value"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Result r = runWith(row.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, QString());
        EXPECT_TRUE(r.err.startsWith(QLatin1String("tarnbeck-tools"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(row.reasonPart))) << r.err.toStdString();
        // Exactly one newline means the error fits on one line.
        EXPECT_EQ(r.err.count(u'\n'), 1) << r.err.toStdString();
    }
}

TEST(ToolCommands, DataErrorExitsWithOneAndNamesTheCommand)
{
    QTemporaryDir dir;
    const Result r = runWith({"test-echo", "fail", "--data", dir.path()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, QStringLiteral("tarnbeck-tools test-echo: cannot read it\n"));
}

TEST(ToolCommands, HelpDescribesTheProgramAndEachCommand)
{
    const Result program = runWith({"--help"});
    EXPECT_EQ(program.status, 0);
    EXPECT_TRUE(program.out.contains(QLatin1String("test-echo"))) << program.out.toStdString();
    EXPECT_TRUE(program.out.contains(QLatin1String("Prints WORD."))) << program.out.toStdString();

    const Result command = runWith({"test-echo", "--help"});
    EXPECT_EQ(command.status, 0);
    EXPECT_TRUE(command.out.startsWith(QLatin1String("Usage: tarnbeck-tools test-echo WORD [--twice]")))
        << command.out.toStdString();
    for (const char* option : {"--twice", "--prefix TEXT", "--data DIR", "--help"})
        EXPECT_TRUE(command.out.contains(QLatin1String(option))) << option;
}

TEST(ToolCommands, VersionPrintsTheProjectVersion)
{
    const Result r = runWith({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, QStringLiteral("tarnbeck-tools %1\n").arg(QLatin1String(kProgramVersion)));
    EXPECT_EQ(r.err, QString());
    EXPECT_TRUE(runWith({"--help"}).out.contains(QLatin1String("tarnbeck-tools --version")));
}

TEST(ToolCommands, DataRootFallsBackToTheEnvironment)
{
    QTemporaryDir dir;
    // The old value is saved and restored right after the run, before any check. isNull tells an
    // unset variable from one set to empty, so an unset one is unset again rather than left empty.
    const QByteArray saved = qgetenv("TARNBECK_HOME");
    qputenv("TARNBECK_HOME", dir.path().toLocal8Bit());
    const Result r = runWith({"test-echo", "hi"});
    if (saved.isNull())
        qunsetenv("TARNBECK_HOME");
    else
        qputenv("TARNBECK_HOME", saved);
    EXPECT_EQ(r.out, "hi\n" + dir.path() + u'/' + u'\n');
}

} // namespace
