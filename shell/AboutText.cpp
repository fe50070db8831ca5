/*
 * Builds the Help > About text: a fixed heading, then either a warning about the replayed sample
 * data when no real source is named, or the named source followed by how its histories are fetched
 * and cached.
 */
#include "AboutText.h"

QString aboutText(const QString& dataSource)
{
    QString text = QStringLiteral(
        "Tarnbeck\n"
        "End-of-day charts, quotes, symbol lists and scanners for private traders.\n\n");
    // Both an empty string and any text starting with the sample-data words count as sample data,
    // so longer status wording that begins with them still gets the warning.
    if (dataSource.isEmpty() || dataSource.startsWith(QLatin1String(kSampleDataText))) {
        text += QStringLiteral(
            "Data: Sample data (replayed).\n\n"
            "No data source is set, so the built-in quote service serves the bundled sample "
            "histories of a few symbols (the newest from 2015), moved forward so that they end "
            "yesterday, with today's prices replayed through the New York session. They look "
            "current but are not today's market: do not trade on them. Other symbols have no data.\n\n"
            "To chart today's prices of any symbol, choose a real source under Data > Data Source\u2026 "
            "(a free tiingo account's token, or a provider's CSV address).");
    } else {
        // The source's words are appended directly with a full stop, e.g. "tiingo" becomes the
        // line "tiingo.".
        text += dataSource + QLatin1Char('.');
        text += QStringLiteral(
            "\n\nHistories come from the source named here through the built-in quote service, "
            "which keeps them under Upstream in the data folder and fetches only the missing days "
            "once per trading day. Data > Data Source\u2026 changes the source.");
    }
    return text;
}
