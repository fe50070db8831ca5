#pragma once

#include <QString>

// The text of Help > About: what the program is, where its data comes from now
// (`dataSource`, the status strip's words) and, for the replayed sample data, what
// that means and how to choose a real source.
QString aboutText(const QString& dataSource);

// The status strip's words for the bundled sample data.
inline constexpr char kSampleDataText[] = "Sample data (replayed)";
