#pragma once

#include "AppFolders.h"
#include "ToolArgs.h"

#include <QList>
#include <QString>
#include <QTextStream>

#include <functional>

// tarnbeck-tools: the analysis tools on the command line.
//
//   tarnbeck-tools [--data DIR] COMMAND [ARGS...]
//   tarnbeck-tools COMMAND --help
//   tarnbeck-tools --version
//
// Exit status: 0 success, 2 a usage error, 1 the data could not be read or written;
// on failure one line "tarnbeck-tools COMMAND: reason" goes to standard error.

enum class ToolExit { Ok = 0, DataError = 1, Usage = 2 };

// What a command's run function gets: its parsed arguments, the folders of the data
// root in use (also installed with setAppFolders()), and the two output streams.
class ToolRun {
public:
    ToolRun(QString command, const ToolArgs& args, const AppFolders& folders, QTextStream& out,
            QTextStream& err);

    const QString& command() const { return m_command; }
    const ToolArgs& args() const { return m_args; }
    const AppFolders& folders() const { return m_folders; }
    QTextStream& out() { return m_out; }

    // Prints "tarnbeck-tools COMMAND: reason" to standard error; returns the exit status.
    int usageError(const QString& reason);
    int dataError(const QString& reason);

    // Opens the data root's quote index for reading. A missing or unreadable index is
    // a data error: false, with the reason already printed.
    bool openQuoteIndex();

private:
    int fail(ToolExit status, const QString& reason);

    QString m_command;
    const ToolArgs& m_args;
    AppFolders m_folders;
    QTextStream& m_out;
    QTextStream& m_err;
};

// One command. --data and --help are added to every command's options.
struct ToolCommand {
    QString name;                // "candles"
    QString synopsis;            // what follows the name in the usage line: "LIST [--all]"
    QString summary;             // one line for the list of commands
    QString description;         // what --help prints after the usage line; may be empty
    QList<ToolOption> options;
    int minArguments = 0;        // positional arguments
    int maxArguments = 0;
    std::function<int(ToolRun&)> run;
    // True when a run with these arguments changes the data root (price files, the
    // quote index, lists): it then holds the root's lock (DataRootLock) while it runs,
    // waiting up to kWriteLockWaitMs for it. Empty: the command only reads.
    std::function<bool(const ToolArgs&)> writes;
};

// How long a writing command waits for another program to let go of the data root.
inline constexpr int kWriteLockWaitMs = 5000;

// Adds a command to the program. Each command's file registers itself with one line
// at namespace scope:
//     const ToolCommandRegistration registered(candlesCommand);
// (the command files are linked whole into the program, so the line always runs).
class ToolCommandRegistration {
public:
    explicit ToolCommandRegistration(ToolCommand (*make)());
};

// The registered commands, sorted by name.
QList<ToolCommand> toolCommands();

// Runs the program with `args` (without the program's own name). Reads --data DIR
// (before or after the command), else $TARNBECK_HOME, else the default data root.
int runTools(const QStringList& args, QTextStream& out, QTextStream& err);

// The --help text of `command`, and of the program as a whole.
QString commandHelp(const ToolCommand& command);
QString programHelp();
