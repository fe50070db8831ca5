// Feeds arbitrary bytes to the downloader's reply parsers and text helpers. The first
// byte picks the parser; the rest is the reply, read as 8-bit characters the way the
// client hands it over. Nothing is stored: the history reader only reads.

#include "AppFolders.h"
#include "DateText.h"
#include "FuzzSupport.h"
#include "HistoryParser.h"
#include "QuoteParser.h"
#include "QuoteRecord.h"
#include "ReplyValues.h"
#include "TextTokens.h"

#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

bool finite(const QuoteRecord& q)
{
    for (float v : {q.Open, q.High, q.Low, q.LastPrice, q.Volume, q.PointChange, q.PercentChange,
                    q.Bid, q.Ask, q.ECN, q.YearLow, q.YearHigh})
        if (!std::isfinite(v))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A parse error appends the reply to ParseError.txt in the data root. The root is a
    // path that can never be a folder, so that write fails at once: a long run would
    // otherwise fill a log with up to 64 KB per bad reply.
    setAppFolders(foldersUnder(QStringLiteral("/dev/null/")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QString reply = QString::fromLatin1(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 4) {
    case 0: {
        const HistoryReply r = readHistoryReply(reply);
        fuzzCheck(r.bars.size() <= kHistoryBarLimit, "no more bars than one reply may give");
        for (const DailyBar& b : r.bars) {
            fuzzCheck(b.Status == BarStatus::Final, "history bars are final");
            fuzzCheck(b.Date >= 10000101 && b.Date <= 99991231, "a history date is a yyyymmdd date");
            fuzzCheck(std::isfinite(b.Open) && std::isfinite(b.High) && std::isfinite(b.Low)
                          && std::isfinite(b.Close) && std::isfinite(b.Volume),
                      "history prices are finite");
        }
        break;
    }
    case 1: {
        QuoteRecord q;
        ParseStockQuote(ReplyBody(reply), q);
        fuzzCheck(finite(q), "quote values are finite");
        break;
    }
    case 2: {
        QuoteRecord q;
        ParseDetails(reply, q);
        fuzzCheck(finite(q) && std::isfinite(q.SharesOutStanding) && std::isfinite(q.AvgVolume)
                      && std::isfinite(q.PE),
                  "details values other than the market value are finite");
        break;
    }
    default: {
        int pos = int(data[0]) % 8;
        QString eol = QStringLiteral("\n");
        for (int i = 0; i < 16; ++i) {
            const QString t = ReadToken(reply, QStringLiteral(","), pos, 1000, eol);
            fuzzCheck(t.size() <= 1000, "a token is never longer than its limit");
        }
        const QString head = reply.left(64);
        readMoment(head);
        ProperCase(head);
        SuffixValue(head);
        break;
    }
    }
    return 0;
}
