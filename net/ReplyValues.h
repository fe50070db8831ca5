#pragma once

#include <QString>

// Numbers as the quote and history services write them. Their dates and times are read
// by the program's one date reader (DateText.h).

// The value of a field as a single-precision number: the longest number at the start
// of the text (blanks skipped, a comma ends it), 0 when there is none. False when the
// value does not fit a single-precision number.
bool singleValue(const QString& text, float& out);
