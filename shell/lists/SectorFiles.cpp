/*
 * Keeps one text file per sector in a folder, named as the sector with ".txt" added. checkName
 * guards every name before it becomes a path. create, remove, rename and save trim or check their
 * input, touch the file and return an Outcome, putting a sentence for the user into an optional
 * message pointer. nameOfPath maps a path back to a name only when the file lies directly in the
 * folder and its name passes the same check; list gives the names matching a wildcard pattern. The
 * folder must end with its separator, since paths are joined by plain concatenation.
 */
#include "SectorFiles.h"

#include "FileError.h"
#include "TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace SectorFiles {

namespace {

const QString kExtension = QStringLiteral(".txt");

// True as soon as any character is in the Unicode control category, such as a tab or a newline.
bool hasControl(const QString& name)
{
    for (QChar c : name)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

// Always returns false, so callers can write "return set(message, text), Outcome::X" through the
// comma operator; a null message pointer is simply skipped.
bool set(QString* message, const QString& text)
{
    if (message)
        *message = text;
    return false;
}

QString quoted(const QString& name)
{
    return u'"' + name + u'"';
}

} // namespace

// An empty result means the name is acceptable; otherwise the result is a sentence for the user. A
// name made only of spaces is refused. "a..b" is refused too, because any "..", not only a whole
// path part, is refused. The name is not trimmed here, so callers that want trimming do it first.
// The length counts UTF-16 units.
QString checkName(const QString& name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("A sector needs a name.");
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1String("..")) || hasControl(name)
        || name.startsWith(u'.'))
        return QStringLiteral("The sector name %1 cannot be used: a name may not contain \"/\", \"\\\", \"..\" "
                              "or control characters, nor start with \".\".")
            .arg(quoted(name));
    if (name.size() > kMaxNameLength)
        return QStringLiteral("The sector name %1 is too long: a name has at most %2 characters.")
            .arg(quoted(name))
            .arg(kMaxNameLength);
    return {};
}

QString filePath(const QString& folder, const QString& name)
{
    return folder + name + kExtension;
}

// Returns a name only for a file sitting directly in the folder. For example, folder "/x/lists/"
// and path "/x/lists/./Tech.txt" give "Tech", because both directories are cleaned and made
// absolute before they are compared case-sensitively. Any other directory, extension or refused
// name gives an empty string.
QString nameOfPath(const QString& folder, const QString& path)
{
    const QFileInfo info(path);
    if (folder.isEmpty() || !info.fileName().endsWith(kExtension))
        return {};
    if (QDir::cleanPath(QFileInfo(info.path()).absoluteFilePath()) != QDir::cleanPath(QFileInfo(folder).absoluteFilePath()))
        return {};
    const QString name = info.fileName().chopped(kExtension.size());
    return checkName(name).isEmpty() ? name : QString();
}

QStringList list(const QString& pattern)
{
    const QFileInfo info(pattern);
    QDir dir(info.path(), info.fileName(), QDir::Name | QDir::IgnoreCase, QDir::Files | QDir::CaseSensitive);
    QStringList names;
    // A file named just ".txt" is dropped, since it would yield an empty name; chopped(4) removes
    // the four characters of kExtension.
    for (const QString& file : dir.entryList())
        if (file.endsWith(kExtension) && file.size() > kExtension.size())
            names << file.chopped(4);
    return names;
}

// A new sector file holds the single line "empty". An existing file is reported as Unchanged with
// a message and is never overwritten.
Outcome create(const QString& folder, const QString& rawName, QString* message)
{
    const QString name = rawName.trimmed();
    if (const QString why = checkName(name); !why.isEmpty())
        return set(message, why), Outcome::Refused;
    const QString path = filePath(folder, name);
    if (QFileInfo::exists(path))
        return set(message, QStringLiteral("The sector %1 already exists.").arg(quoted(name))), Outcome::Unchanged;
    QString error;
    if (!TextFile::writeLines(path, {QStringLiteral("empty")}, &error))
        return set(message, QStringLiteral("The sector %1 cannot be created.\r\n%2").arg(quoted(name), error)),
               Outcome::Failed;
    return Outcome::Done;
}

// The name is checked but not trimmed. A missing file gives Unchanged with no message.
Outcome remove(const QString& folder, const QString& name, QString* message)
{
    if (const QString why = checkName(name); !why.isEmpty())
        return set(message, why), Outcome::Refused;
    QFile file(filePath(folder, name));
    if (!file.exists())
        return Outcome::Unchanged;
    // errno is cleared first, so that FileError::cause reads the code left by this removal and not
    // by an earlier call.
    errno = 0;
    if (!file.remove())
        return set(message, QStringLiteral("The symbol list %1 cannot be deleted.\r\n%2")
                                .arg(quoted(name), FileError::text(file.fileName(), FileError::cause(file, errno)))),
               Outcome::Failed;
    return Outcome::Done;
}

// Names that are equal after trimming return Unchanged before any check. An existing target is
// refused rather than replaced, and the old file keeps its name.
Outcome rename(const QString& folder, const QString& rawOld, const QString& rawNew, QString* message)
{
    const QString oldName = rawOld.trimmed();
    const QString newName = rawNew.trimmed();
    if (oldName == newName)
        return Outcome::Unchanged;
    for (const QString& name : {oldName, newName})
        if (const QString why = checkName(name); !why.isEmpty())
            return set(message, why), Outcome::Refused;
    const QString to = filePath(folder, newName);
    if (QFileInfo::exists(to))
        return set(message, QStringLiteral("The sector %1 already exists; the list keeps its name %2.")
                                .arg(quoted(newName), quoted(oldName))),
               Outcome::Refused;
    QFile file(filePath(folder, oldName));
    errno = 0;
    if (!file.rename(to))
        return set(message, QStringLiteral("The symbol list %1 cannot be renamed.\r\n%2")
                                .arg(quoted(oldName), FileError::text(file.fileName(), FileError::cause(file, errno)))),
               Outcome::Failed;
    return Outcome::Done;
}

// An empty name or an empty entry list returns Unchanged silently, so an empty list never
// overwrites a file. Otherwise the whole file is rewritten with each entry trimmed.
Outcome save(const QString& folder, const QString& rawName, const QStringList& entries, QString* message)
{
    const QString name = rawName.trimmed();
    if (name.isEmpty() || entries.isEmpty())
        return Outcome::Unchanged;
    if (const QString why = checkName(name); !why.isEmpty())
        return set(message, why), Outcome::Refused;
    QStringList lines;
    for (const QString& e : entries)
        lines << e.trimmed();
    QString error;
    if (!TextFile::writeLines(filePath(folder, name), lines, &error))
        return set(message, QStringLiteral("The symbol list %1 cannot be saved.\r\n%2").arg(quoted(name), error)),
               Outcome::Failed;
    return Outcome::Done;
}

} // namespace SectorFiles
