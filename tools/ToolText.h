#pragma once

#include <QString>

// Text helpers shared by the back testers and the move finder.

// `text` filled with spaces on the left to `width` characters; a longer text is not cut.
inline QString rightAligned(const QString& text, int width) { return text.rightJustified(width, u' '); }
// A value formatted "####0.00".
QString pctText(double value);
// The line a symbol without a price file leaves: " *** No Data to Trade on " + symbol + "***".
QString noDataLine(const QString& symbol);
// The line a symbol whose price file cannot be read leaves: " *** SYM not tested: why ***".
QString notTestedLine(const QString& symbol, const QString& error);
