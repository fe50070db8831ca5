/*
 * Brings the program up before any window: it resets the run's settings from the command line,
 * creates the data folders (seeding the symbol lists when the list folder is new or empty), locks
 * the data folder, records the folders and opens the quote index. It stops at the first failure
 * with one critical message. The lock lives in a function-local static, so it is held from
 * startShell until releaseDataRoot or the end of the process. runProgramEntry then decides whether
 * the install window runs before the main window.
 */
#include "ShellStartup.h"

#include "AppFolders.h"
#include "DataRootLock.h"
#include "Dialogs.h"
#include "FileError.h"
#include "QuoteIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace {

const QString kErrorTitle = QStringLiteral("Tarnbeck");

// The program's hold on its data root, from start-up to the end of the run.
DataRootLock& rootLock()
{
    // Built on first use and destroyed at process exit, so the hold outlives startShell's own
    // frame.
    static DataRootLock lock;
    return lock;
}

// Creates `path` when missing; `created` tells whether it did.
bool ensureFolder(const QString& path, bool* created, QString* error)
{
    // A file with the folder's name is refused, never replaced; mkpath also creates any missing
    // parent folders.
    const QFileInfo info(path);
    *created = false;
    if (info.exists() && !info.isDir()) {
        *error = QStringLiteral("The data folder %1 cannot be created: a file of that name is in the way.")
                     .arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!info.exists()) {
        if (!QDir().mkpath(path)) {
            *error = QStringLiteral("The data folder %1 cannot be created.").arg(QDir::toNativeSeparators(path));
            return false;
        }
        *created = true;
    }
    // Asked on a fresh QFileInfo, because `info` still describes the path as it was before mkpath.
    if (!QFileInfo(path).isWritable()) {
        *error = QStringLiteral("The data folder %1 cannot be written.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

bool holdsNoFile(const QString& folder)
{
    // Hidden and system files count too, so a list folder holding only such a file is not
    // reseeded; subfolders never count.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

} // namespace

bool createDefaultLists(const QString& listsFolder, QString* error)
{
    for (int n = 1; n <= kDefaultListCount; ++n) {
        const QString path = QDir(listsFolder).filePath(QStringLiteral("MyStocks%1.txt").arg(n));
        QFile file(path);
        const QByteArray text(kDefaultListText);
        // Cleared so the errno handed to FileError::cause comes from this file's open or write,
        // not from an earlier call.
        errno = 0;
        // A short write or a failed flush counts as failure; the first list that fails stops the
        // loop, and lists written before it stay.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) != text.size()
            || !file.flush()) {
            *error = QStringLiteral("The symbol list cannot be written: %1.")
                         .arg(FileError::text(path, FileError::cause(file, errno)));
            return false;
        }
    }
    return true;
}

bool prepareDataFolders(const AppFolders& folders, QString* error)
{
    bool created = false;
    if (!ensureFolder(folders.root, &created, error) || !ensureFolder(folders.csv, &created, error)
        || !ensureFolder(folders.data, &created, error))
        return false;
    // Each ensureFolder call first sets `created` to false, so after this call it tells only
    // whether the list folder itself was just made.
    if (!ensureFolder(folders.lists, &created, error))
        return false;
    if (created || holdsNoFile(folders.lists))
        return createDefaultLists(folders.lists, error);
    return true;
}

bool startShell(const CommandLine& commandLine, const QString& dataRoot)
{
    ShellSettings& settings = shellSettings();
    // Back to the defaults on every call; only the two log switches come from the command line.
    settings = ShellSettings{};
    settings.logSockets = commandLine.socks;
    settings.logUrls = commandLine.url;

    const AppFolders folders = foldersUnder(dataRoot);
    QString error;
    if (!prepareDataFolders(folders, &error)) {
        dialogs().message(error, kErrorTitle, MessageIcon::Critical);
        return false;
    }
    // The lock is taken on the data folder, which prepareDataFolders has just made sure exists;
    // setAppFolders runs only once the lock is held.
    if (!rootLock().acquire(folders.data, QStringLiteral("tarnbeck"))) {
        const QString line = QStringLiteral("tarnbeck: ") + rootLock().message();
        // The line goes to standard error as well as the dialog, flushed at once.
        std::fprintf(stderr, "%s\n", qPrintable(line));
        std::fflush(stderr);
        dialogs().message(line, kErrorTitle, MessageIcon::Critical);
        return false;
    }
    setAppFolders(folders);

    // OpenQuoteIndex takes no folders and is called only after setAppFolders.
    if (const StoreResult opened = OpenQuoteIndex(); !opened) {
        QString text = QStringLiteral("The quote file %1 cannot be opened.")
                           .arg(QDir::toNativeSeparators(folders.data + QStringLiteral("Index4.dat")));
        if (!opened.message().isEmpty())
            text += u'\n' + opened.message();
        dialogs().message(text, kErrorTitle, MessageIcon::Critical);
        return false;
    }
    // A damaged index is read but never written: the user is told once, at start.
    if (const StoreResult health = quoteIndex().health(); !health)
        dialogs().message(health.message(), QStringLiteral("Quote index"), MessageIcon::Exclamation);
    // A health problem only warns: start-up still succeeds.
    return true;
}

void releaseDataRoot() { rootLock().release(); }

void runProgramEntry(const CommandLine& commandLine, const std::function<void()>& showInstallWindow,
                     const std::function<void()>& showMainWindow)
{
    // An empty showInstallWindow is skipped, but showMainWindow is always called and must hold a
    // target.
    if (commandLine.install && showInstallWindow)
        showInstallWindow();
    showMainWindow();
}
