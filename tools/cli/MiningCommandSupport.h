#pragma once

#include "ToolCommands.h"

#include <QStringList>

// Reads the symbols of the command's LIST argument (a list name in TickerLists or a
// path). False, with the reason printed and `status` set, when it cannot be read.
bool readCommandList(ToolRun& run, QStringList& symbols, QString& listFile, int& status);
// The same, for a command that goes on to read the quote records of the symbols:
// it also opens the data root's quote index, and fails as a data error when it cannot.
bool readCommandListAndQuotes(ToolRun& run, QStringList& symbols, int& status);

// The whole number an option gives (its default when absent). False, with a usage
// error printed and `status` set, when the value is not a number.
bool wholeOption(ToolRun& run, const QString& name, int fallback, int& value, int& status);
