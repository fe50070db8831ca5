#include "ToolLists.h"

#include "TextFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

bool isPlaceholder(const QString& entry)
{
    return entry.compare(QLatin1String("empty"), Qt::CaseInsensitive) == 0;
}

// The fields of one line: a comma ends a field, except inside double quotes.
QStringList lineFields(const QString& line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (const QChar c : line) {
        if (c == u'"')
            quoted = !quoted;
        else if (c == u',' && !quoted)
            fields << std::exchange(field, QString());
        else
            field += c;
    }
    fields << field;
    return fields;
}

// The symbol of one field: the label before the first ":" cut off, trimmed.
QString fieldSymbol(QString field)
{
    const qsizetype colon = field.indexOf(u':');
    if (colon >= 0)
        field = field.mid(colon + 1);
    return field.trimmed();
}

} // namespace

QString checkListName(const QString& name)
{
    const bool control = std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 32; });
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
        for (const QString& field : lineFields(line)) {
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
    if (const QString why = checkListName(name.trimmed()); !why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    QStringList lines;
    lines.reserve(symbols.size());
    for (const QString& symbol : symbols)
        lines << symbol.trimmed();
    if (!QDir().mkpath(listsFolder)) {
        if (error)
            *error = QStringLiteral("%1: cannot create the lists folder").arg(QDir::toNativeSeparators(listsFolder));
        return false;
    }
    return TextFile::writeLines(QDir(listsFolder).filePath(name.trimmed() + QStringLiteral(".txt")), lines, error);
}
