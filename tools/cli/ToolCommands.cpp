/*
 * Runs the tarnbeck-tools command line. runTools() strips --data, answers --help and --version,
 * finds the named command among those added through ToolCommandRegistration, parses the rest with
 * ToolArgs and checks how many positional arguments were given. It then installs the data root's
 * folders, takes the root's lock when the command's writes() says the run changes data, and calls
 * the command's run with a ToolRun holding the parsed arguments, folders and streams. ToolRun's
 * error helpers print one line to err and return the exit status that run should pass back.
 */
#include "ToolCommands.h"

#include "DataRootLock.h"
#include "ProgramVersion.h"
#include "QuoteIndex.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kProgram = QStringLiteral("tarnbeck-tools");

QList<ToolCommand (*)()>& registry()
{
    // A function-local static is built on first use, so registrations made from other files'
    // namespace-scope objects never find it unconstructed, whatever order those files are
    // initialised in.
    static QList<ToolCommand (*)()> makers;
    return makers;
}

const ToolOption kDataOption{QStringLiteral("data"), QStringLiteral("DIR"),
                             QStringLiteral("the data root (default: $TARNBECK_HOME, else ~/.local/share/tarnbeck)")};
const ToolOption kHelpOption{QStringLiteral("help"), QString(), QStringLiteral("show this help")};

// Pads each "--name VALUE" head to the widest one so the help texts line up. With "--data DIR" (10
// characters) and "--help" (6), "--help" gets four extra spaces.
QString optionLines(const QList<ToolOption>& options)
{
    QStringList heads;
    int width = 0;
    for (const ToolOption& option : options) {
        QString head = QStringLiteral("--") + option.name;
        if (!option.valueName.isEmpty())
            head += u' ' + option.valueName;
        width = std::max(width, int(head.size()));
        heads << head;
    }
    QString text;
    for (qsizetype i = 0; i < options.size(); ++i)
        text += QStringLiteral("  %1  %2\n").arg(heads[i].leftJustified(width), options[i].help);
    return text;
}

// Takes "--data DIR" or "--data=DIR" out of `args`. False when --data has no value.
bool takeDataOption(QStringList& args, QString& dir)
{
    // Scanning stops at "--", so a "--data" after it stays positional. Each removal steps i back
    // so the element that slid into place is checked too, and a later --data overrides an earlier
    // one.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--"))
            break;
        if (args[i] == QLatin1String("--data")) {
            if (i + 1 >= args.size())
                return false;
            dir = args[i + 1];
            args.remove(i, 2);
            --i;
        } else if (args[i].startsWith(QLatin1String("--data="))) {
            // Seven is the length of "--data=". "--data=" with nothing after it gives an empty
            // dir, which runTools treats like no --data at all.
            dir = args[i].mid(7);
            args.remove(i);
            --i;
        }
    }
    return true;
}

} // namespace

ToolRun::ToolRun(QString command, const ToolArgs& args, const AppFolders& folders, QTextStream& out,
                 QTextStream& err)
    : m_command(std::move(command)), m_args(args), m_folders(folders), m_out(out), m_err(err)
{
}

int ToolRun::fail(ToolExit status, const QString& reason)
{
    // Flushing out first keeps what the command already printed ahead of the error line when both
    // streams reach one terminal.
    m_out.flush();
    m_err << kProgram << u' ' << m_command << QStringLiteral(": ") << reason << u'\n';
    m_err.flush();
    return int(status);
}

int ToolRun::usageError(const QString& reason) { return fail(ToolExit::Usage, reason); }

int ToolRun::dataError(const QString& reason) { return fail(ToolExit::DataError, reason); }

bool ToolRun::openQuoteIndex()
{
    // The file is checked first so a missing index gets its own message naming the path, rather
    // than whatever opening it would report.
    const QString path = m_folders.data + QStringLiteral("Index4.dat");
    if (!QFileInfo(path).isFile()) {
        dataError(QStringLiteral("no quote index at %1").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    if (const StoreResult opened = openQuoteIndexAt(path); !opened) {
        dataError(opened.message());
        return false;
    }
    // A damaged index would give rows that fail the file's own checks: nothing is
    // printed from it.
    if (const StoreResult health = quoteIndex().health(); !health) {
        dataError(health.message());
        return false;
    }
    return true;
}

ToolCommandRegistration::ToolCommandRegistration(ToolCommand (*make)()) { registry().append(make); }

QList<ToolCommand> toolCommands()
{
    QList<ToolCommand> commands;
    // Each maker is called again on every call, so callers get fresh ToolCommand values built in
    // registration order, then sorted.
    for (ToolCommand (*make)() : registry())
        commands << make();
    std::sort(commands.begin(), commands.end(),
              [](const ToolCommand& a, const ToolCommand& b) { return a.name < b.name; });
    return commands;
}

QString commandHelp(const ToolCommand& command)
{
    QString text = QStringLiteral("Usage: %1 %2").arg(kProgram, command.name);
    if (!command.synopsis.isEmpty())
        text += u' ' + command.synopsis;
    text += QStringLiteral(" [--data DIR]\n\n") + command.summary + u'\n';
    if (!command.description.isEmpty())
        text += u'\n' + command.description + (command.description.endsWith(u'\n') ? "" : "\n");
    // Every command's help lists --data and --help after the command's own options.
    text += QStringLiteral("\nOptions:\n") + optionLines(command.options + QList{kDataOption, kHelpOption});
    return text;
}

QString programHelp()
{
    QString text = QStringLiteral("Usage: %1 [--data DIR] COMMAND [ARGS...]\n"
                                  "       %1 COMMAND --help\n"
                                  "       %1 --version\n\n"
                                  "The analysis tools on the command line, over the same data as the program.\n\n"
                                  "Commands:\n").arg(kProgram);
    const QList<ToolCommand> commands = toolCommands();
    int width = 0;
    for (const ToolCommand& command : commands)
        width = std::max(width, int(command.name.size()));
    for (const ToolCommand& command : commands)
        text += QStringLiteral("  %1  %2\n").arg(command.name.leftJustified(width), command.summary);
    text += QStringLiteral("\nExit status: 0 success, 2 usage error, 1 the data could not be read.\n");
    return text;
}

int runTools(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    const auto usage = [&err](const QString& where, const QString& reason) {
        err << kProgram << (where.isEmpty() ? QString() : u' ' + where) << QStringLiteral(": ") << reason << u'\n';
        err.flush();
        return int(ToolExit::Usage);
    };

    QStringList args = arguments;
    QString dataDir;
    if (!takeDataOption(args, dataDir))
        return usage(QString(), QStringLiteral("\"--data\" needs a value (DIR)"));

    if (args.isEmpty())
        return usage(QString(), QStringLiteral("no command; \"%1 --help\" lists them").arg(kProgram));
    const QString name = args.takeFirst();
    // Only the first argument left after --data is removed is tested here. "COMMAND --help" is
    // handled later through the command's own parse.
    if (name == QLatin1String("--help") || name == QLatin1String("help")) {
        out << programHelp();
        out.flush();
        return int(ToolExit::Ok);
    }
    if (name == QLatin1String("--version")) {
        out << kProgram << u' ' << kProgramVersion << u'\n';
        out.flush();
        return int(ToolExit::Ok);
    }

    const QList<ToolCommand> commands = toolCommands();
    const auto found = std::find_if(commands.begin(), commands.end(),
                                    [&name](const ToolCommand& c) { return c.name == name; });
    if (found == commands.end())
        return usage(QString(), QStringLiteral("unknown command \"%1\"; \"%2 --help\" lists them").arg(name, kProgram));
    const ToolCommand& command = *found;

    ToolArgs parsed;
    // Only --help is added, because takeDataOption already removed --data. That is why --data is
    // accepted before or after the command name.
    if (!parsed.parse(args, command.options + QList{kHelpOption}))
        return usage(command.name, parsed.error());
    if (parsed.isSet(QStringLiteral("help"))) {
        out << commandHelp(command);
        out.flush();
        return int(ToolExit::Ok);
    }
    const qsizetype given = parsed.positional().size();
    if (given < command.minArguments)
        return usage(command.name, QStringLiteral("missing argument; usage: %1 %2 %3")
                                       .arg(kProgram, command.name, command.synopsis));
    // With maxArguments 2 and three positional arguments, at(2) names the third argument, the
    // first one too many.
    if (given > command.maxArguments)
        return usage(command.name, QStringLiteral("unexpected argument \"%1\"")
                                       .arg(parsed.positional().at(command.maxArguments)));

    // A relative --data is made absolute against the current directory and cleaned, so the rest of
    // the run sees one fixed path.
    const QString root = dataDir.isEmpty() ? defaultDataRoot() : QDir::cleanPath(QDir(dataDir).absolutePath());
    const AppFolders folders = foldersUnder(root);
    setAppFolders(folders);
    ToolRun run(command.name, parsed, folders, out, err);
    // The lock is declared outside the if so that, once acquired, it stays held until after
    // command.run returns.
    DataRootLock lock;
    if (command.writes && command.writes(parsed)) {
        // The data folder is created first so the lock can be taken even on a root that does not
        // exist yet.
        QDir().mkpath(folders.data);
        if (!lock.acquire(folders.data, kProgram + u' ' + command.name, kWriteLockWaitMs))
            return run.dataError(lock.message());
    }
    // The command's own status is passed back unchanged; ToolRun's helpers produce 1 or 2.
    const int status = command.run(run);
    out.flush();
    return status;
}
