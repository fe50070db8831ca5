#pragma once

#include <QString>
#include <QStringList>

// The symbol lists the tools read and write: the list files of the lists folder
// (TickerLists), read by the rules and limits of ListFile.h.

// The list files of `listsFolder` ("*.txt", file names with their extension), in
// the order the folder lists them (by name).
QStringList listFileNames(const QString& listsFolder);

// The file a LIST argument names: a path to an existing file as given, else the list
// of that name in `listsFolder` (".txt" added when missing).
QString resolveListPath(const QString& listsFolder, const QString& list);

// The symbols of a list file, trimmed, in file order, without blank and placeholder
// entries. The file is never changed. False with a message that names the file when
// it is missing, too large or unreadable; `symbols` is then empty.
bool readSymbolList(const QString& path, QStringList& symbols, QString* error);

// Why `name` cannot name a list file (a path, a control character, a leading "."), or
// an empty text when it can.
QString checkListName(const QString& name);

// Writes `symbols` (each trimmed, one a line) as the list `name` of `listsFolder`,
// replacing a list of that name. A name that checkListName refuses writes nothing. Nothing is written, and true is returned, when the
// name is blank or there are no symbols. False with a message when writing fails;
// an old list of that name is then left as it was.
bool writeSymbolList(const QString& listsFolder, const QString& name, const QStringList& symbols,
                     QString* error);
