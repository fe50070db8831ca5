#pragma once

#include <QString>

// What a symbol may be, the one rule of the program: every symbol that is stored,
// listed or asked for meets it.
//
// A symbol is 1 to kMaxSymbolLength printable ASCII characters without blanks, "/",
// "\" or "..", starting with a letter or one of "[", "]", "^", "_". The length is the
// width of the quote record's symbol field; the other limits keep a symbol usable as a
// price file's name.

inline constexpr int kMaxSymbolLength = 10;

// Why `symbol` (after trimming) is not a symbol, or an empty text when it is one.
QString checkSymbol(const QString& symbol);
