/*
 * Works out the folders the installer writes to from a handed-in environment, builds the desktop
 * entry text and writes files in one step. userDataHome feeds applicationsFolder and
 * userIconFolder. desktopFolder takes an absolute answer from its lookup, such as
 * xdgUserDirDesktop, and falls back to HOME. desktopEntryText quotes the program path through
 * desktopExecArgument, and writeInstallFile checks or makes the folder before committing the file.
 */
#include "InstallTargets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

QString userDataHome(const QProcessEnvironment& env)
{
    const QString xdg = env.value(QStringLiteral("XDG_DATA_HOME"));
    // An empty or relative XDG_DATA_HOME is ignored; cleanPath drops a trailing '/' and doubled
    // separators.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    // With HOME unset this yields "/.local/share".
    return QDir::cleanPath(env.value(QStringLiteral("HOME")) + QStringLiteral("/.local/share"));
}

QString applicationsFolder(const QProcessEnvironment& env)
{
    return userDataHome(env) + QStringLiteral("/applications");
}

QString userIconFolder(const QProcessEnvironment& env)
{
    return userDataHome(env) + QStringLiteral("/icons/hicolor/scalable/apps");
}

QString xdgUserDirDesktop()
{
    QProcess tool;
    tool.start(QStringLiteral("xdg-user-dir"), {QStringLiteral("DESKTOP")});
    // Waits up to 2 s for the tool to start; a missing tool fails here.
    if (!tool.waitForStarted(2000))
        return QString();
    // A tool still running after 5 s is killed and given a moment to exit before giving up.
    if (!tool.waitForFinished(5000)) {
        tool.kill();
        tool.waitForFinished(1000);
        return QString();
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return QString();
    const QString out = QString::fromLocal8Bit(tool.readAllStandardOutput());
    // Only the first line counts, trimmed of whitespace; empty output gives an empty text.
    return out.section(u'\n', 0, 0).trimmed();
}

QString desktopFolder(const QProcessEnvironment& env, const DesktopLookup& lookup)
{
    // An empty lookup function is treated like an empty answer.
    const QString found = lookup ? lookup() : QString();
    if (!found.isEmpty() && QDir::isAbsolutePath(found))
        return QDir::cleanPath(found);
    return QDir::cleanPath(env.value(QStringLiteral("HOME")) + QStringLiteral("/Desktop"));
}

QString desktopExecArgument(const QString& path)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool quote = false;
    // One reserved character anywhere is enough; e.g. "/opt/my app/run" holds a space and is
    // quoted whole.
    for (const QChar c : path)
        quote = quote || reserved.contains(c);

    QString arg;
    if (quote) {
        arg += u'"';
        for (const QChar c : path) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                arg += u'\\';
            arg += c;
        }
        arg += u'"';
    } else {
        arg = path;
    }
    // The value of a string key escapes its own backslashes once more; field codes use "%".
    arg.replace(u'\\', QStringLiteral("\\\\"));
    arg.replace(u'%', QStringLiteral("%%"));
    return arg;
}

QByteArray desktopEntryText(const QString& programPath, const QString& iconPath)
{
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Version=1.0\n");
    text += QStringLiteral("Name=Tarnbeck\n");
    text += QStringLiteral("Comment=End-of-day stock charts, quotes and scanners\n");
    text += QStringLiteral("Exec=") + desktopExecArgument(programPath) + u'\n';
    // The icon path is not quoted; only its backslashes are doubled, as a string-key value needs.
    QString icon = iconPath;
    icon.replace(u'\\', QStringLiteral("\\\\"));
    text += QStringLiteral("Icon=") + icon + u'\n';
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("Categories=Office;Finance;\n");
    return text.toUtf8();
}

bool writeInstallFile(const QString& folder, const QString& fileName, const QByteArray& bytes,
                      bool createFolder, bool executable, QString* error)
{
    const QFileInfo info(folder);
    if (!info.isDir()) {
        // Fails when the path exists but is not a folder, or is missing and may not or cannot be
        // made. The message tells these three cases apart in that order.
        if (info.exists() || !createFolder || !QDir().mkpath(folder)) {
            if (error)
                *error = info.exists() ? QStringLiteral("%1 is not a folder").arg(folder)
                         : createFolder ? QStringLiteral("the folder %1 cannot be created").arg(folder)
                                        : QStringLiteral("the folder %1 does not exist").arg(folder);
            return false;
        }
    }
    const QString path = QDir(folder).filePath(fileName);
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and renames it on commit, so a short write or a failed
    // commit leaves any earlier file intact.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    if (executable) {
        QFile written(path);
        // Adds the owner and user execute bits to whatever permissions the committed file already
        // has.
        written.setPermissions(written.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    }
    return true;
}
