/*
 * Reads, writes and names the symbol list files of the lists folder. writeSymbolList checks a name
 * with checkListName before writing anything. resolveListPath turns a chosen name or path into a
 * file path, and readSymbolList keeps a list file's entries except empty and placeholder ones.
 */
#include "ToolLists.h"

#include "ListFile.h"
#include "TextFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

QString checkListName(const QString& name)
{
    // Any character below 32 counts as a control character, tabs and line breaks included.
    const bool control = std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 32; });
    // These rules keep a name to a single file inside the lists folder, so "a/b" and "..x" are
    // refused.
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(QLatin1String("..")) || control
        || name.startsWith(u'.'))
        return QStringLiteral("the list name \"%1\" cannot be used: a name may not contain \"/\", \"\\\", "
                              "\"..\" or control characters, nor start with \".\"")
            .arg(name);
    return {};
}

QStringList listFileNames(const QString& listsFolder)
{
    return QDir(listsFolder).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString resolveListPath(const QString& listsFolder, const QString& list)
{
    // A name with a forward slash that names an existing file is used as a path as it stands.
    if (list.contains(u'/') && QFileInfo(list).isFile())
        return list;
    QString name = list.trimmed();
    if (!name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
        name += QStringLiteral(".txt");
    const QString inFolder = QDir(listsFolder).filePath(name);
    // When the folder has no such file but the name itself is a file, relative to the working
    // directory, that file is used. Otherwise the folder path is returned even if it is missing,
    // and readSymbolList then reports it.
    if (!QFileInfo(inFolder).isFile() && QFileInfo(list).isFile())
        return list;
    return inFolder;
}

bool readSymbolList(const QString& path, QStringList& symbols, QString* error)
{
    // symbols is emptied first, so a failed read leaves it empty.
    symbols.clear();
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("%1: no such list file").arg(QDir::toNativeSeparators(path));
        return false;
    }
    QVector<ListEntry> entries;
    if (const StoreResult read = readListEntries(path, entries); !read) {
        if (error)
            *error = read.message();
        return false;
    }
    for (const ListEntry& entry : entries) {
        if (!entry.symbol.isEmpty() && !isPlaceholder(entry.symbol))
            symbols << entry.symbol;
    }
    return true;
}

bool writeSymbolList(const QString& listsFolder, const QString& name, const QStringList& symbols,
                     QString* error)
{
    // A blank name or an empty list writes nothing and reports success.
    if (name.trimmed().isEmpty() || symbols.isEmpty())
        return true;
    if (const QString why = checkListName(name.trimmed()); !why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    QStringList lines;
    lines.reserve(symbols.size());
    for (const QString& symbol : symbols)
        lines << symbol.trimmed();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(listsFolder)) {
        if (error)
            *error = QStringLiteral("%1: cannot create the lists folder").arg(QDir::toNativeSeparators(listsFolder));
        return false;
    }
    // The trimmed name is used here as in the check, so " Tech " is written as Tech.txt.
    return TextFile::writeLines(QDir(listsFolder).filePath(name.trimmed() + QStringLiteral(".txt")), lines, error);
}
