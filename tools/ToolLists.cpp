#include "ToolLists.h"

#include "TextFile.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool isPlaceholder(const QString& entry)
{
    return entry.compare(QLatin1String("empty"), Qt::CaseInsensitive) == 0;
}

// The symbol of one comma-separated field: quotes dropped, label cut off, trimmed.
QString fieldSymbol(QString field)
{
    field.remove(u'"');
    const qsizetype colon = field.indexOf(u':');
    if (colon >= 0)
        field = field.mid(colon + 1);
    return field.trimmed();
}

} // namespace

QStringList listFileNames(const QString& listsFolder)
{
    return QDir(listsFolder).entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name);
}

QString resolveListPath(const QString& listsFolder, const QString& list)
{
    if (list.contains(u'/') && QFileInfo(list).isFile())
        return list;
    QString name = list.trimmed();
    if (!name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
        name += QStringLiteral(".txt");
    const QString inFolder = QDir(listsFolder).filePath(name);
    if (!QFileInfo(inFolder).isFile() && QFileInfo(list).isFile())
        return list;
    return inFolder;
}

bool readSymbolList(const QString& path, QStringList& symbols, QString* error)
{
    symbols.clear();
    const QFileInfo info(path);
    if (!info.isFile()) {
        if (error)
            *error = QStringLiteral("%1: no such list file").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (info.size() > kMaxListFileBytes) {
        if (error)
            *error = QStringLiteral("%1: list file too large (%2 bytes; at most %3)")
                         .arg(QDir::toNativeSeparators(path)).arg(info.size()).arg(kMaxListFileBytes);
        return false;
    }
    QStringList lines;
    if (!TextFile::readLines(path, lines, error))
        return false;
    for (const QString& line : lines) {
        for (const QString& field : line.split(u',', Qt::SkipEmptyParts)) {
            const QString symbol = fieldSymbol(field);
            if (!symbol.isEmpty() && !isPlaceholder(symbol))
                symbols << symbol;
        }
    }
    return true;
}

bool writeSymbolList(const QString& listsFolder, const QString& name, const QStringList& symbols,
                     QString* error)
{
    if (name.trimmed().isEmpty() || symbols.isEmpty())
        return true;
    QStringList lines;
    lines.reserve(symbols.size());
    for (const QString& symbol : symbols)
        lines << symbol.trimmed();
    if (!QDir().mkpath(listsFolder)) {
        if (error)
            *error = QStringLiteral("%1: cannot create the lists folder").arg(QDir::toNativeSeparators(listsFolder));
        return false;
    }
    return TextFile::writeLines(QDir(listsFolder).filePath(name + QStringLiteral(".txt")), lines, error);
}
