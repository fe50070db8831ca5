#include "ToolText.h"

#include "Format.h"

QString pctText(double value) { return formatNumber(value, QStringLiteral("####0.00")); }

QString noDataLine(const QString& symbol)
{
    return QStringLiteral(" *** No Data to Trade on ") + symbol + QStringLiteral("***");
}

QString notTestedLine(const QString& symbol, const QString& error)
{
    return QStringLiteral(" *** %1 not tested: %2 ***").arg(symbol, error);
}
