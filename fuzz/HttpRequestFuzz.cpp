// Feeds arbitrary bytes to the quote service as a client's request: the head reader,
// then, for a complete head, the responder over a small market folder. No socket is
// involved.
//
// Input: byte 0 sets the size of the pieces the bytes arrive in (1 to 16), byte 1 the
// head limit (bit 7 set: the service's 8192 bytes; otherwise 8 to 262) and whether the
// market is replayed (bit 6); the rest is what the client sends.

#include "FuzzSupport.h"
#include "HttpMessage.h"
#include "MarketFolder.h"
#include "QuoteResponder.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Two symbols with a few days each, and listings that name one more without prices.
struct Market {
    QTemporaryDir dir;
    MarketFolder folder;
    std::unique_ptr<QuoteResponder> stored;
    std::unique_ptr<QuoteResponder> replayed;
    QDateTime now = QDateTime(QDate(2008, 10, 14), QTime(18, 30), Qt::UTC);
};

Market* g_market = nullptr;

void writeFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    fuzzCheck(f.open(QIODevice::WriteOnly) && f.write(text) == text.size(), "the market folder is written");
}

HttpRequestReader::State feedInPieces(HttpRequestReader& reader, const QByteArray& bytes, qsizetype piece)
{
    for (qsizetype at = 0; at < bytes.size() && reader.state() == HttpRequestReader::State::Reading; at += piece)
        reader.feed(bytes.mid(at, piece));
    return reader.state();
}

bool sameOutcome(const HttpRequestReader& a, const HttpRequestReader& b)
{
    if (a.state() != b.state())
        return false;
    if (a.state() == HttpRequestReader::State::Failed)
        return a.errorStatus() == b.errorStatus();
    if (a.state() == HttpRequestReader::State::Complete)
        return a.method() == b.method() && a.target() == b.target()
               && a.minorVersion() == b.minorVersion() && a.header("Host") == b.header("host");
    return true;
}

// Every line of the head ends with CR LF: nothing taken from the request can start a
// header line of its own.
bool headLinesWhole(const QByteArray& head)
{
    for (qsizetype i = 0; i < head.size(); ++i) {
        if (head[i] == '\r' && (i + 1 >= head.size() || head[i + 1] != '\n'))
            return false;
        if (head[i] == '\n' && (i == 0 || head[i - 1] != '\r'))
            return false;
    }
    return true;
}

void checkResponse(const HttpResponse& r, int minorVersion, bool headOnly)
{
    const QByteArray bytes = r.toBytes(minorVersion, headOnly);
    const qsizetype blank = bytes.indexOf("\r\n\r\n");
    fuzzCheck(blank > 0, "a response has a head");
    const QByteArray head = bytes.left(blank + 2);
    fuzzCheck(head.startsWith("HTTP/1.") && headLinesWhole(head), "the response head is well formed");
    fuzzCheck(head.contains("\r\nContent-Length: " + QByteArray::number(r.body.size()) + "\r\n"),
              "Content-Length is the body's length");
    fuzzCheck(bytes.size() == blank + 4 + (headOnly ? 0 : r.body.size()), "the body follows the head");
    if (r.contentType == "text/html") {
        // The detail paragraph holds request text, escaped.
        const qsizetype open = r.body.indexOf("<p>");
        const qsizetype close = r.body.lastIndexOf("</p>");
        fuzzCheck(open >= 0 && close > open, "an error page has its detail paragraph");
        const QByteArray detail = r.body.mid(open + 3, close - open - 3);
        fuzzCheck(!detail.contains('<') && !detail.contains('>'), "an error page escapes the request text");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_market = new Market;
    fuzzCheck(g_market->dir.isValid(), "a scratch folder is made");
    const QString root = g_market->dir.path() + QLatin1Char('/');
    writeFile(root + QStringLiteral("ABC.csv"),
              "Date,Open,High,Low,Close,Volume,Adj Close\n"
              "2008-10-09,10.00,10.50,9.80,10.20,1200,10.20\n"
              "2008-10-10,10.20,11.00,10.10,10.90,1500,10.90\n"
              "2008-10-13,10.90,11.20,10.70,11.00,900,11.00\n"
              "2008-10-14,11.00,11.10,10.40,10.50,1300,10.50\n");
    writeFile(root + QStringLiteral("^IX.csv"),
              "Date,Open,High,Low,Close\n"
              "2008-10-13,900,950,890,940\n"
              "2008-10-14,940,960,930,935\n");
    writeFile(root + QStringLiteral("symbols.csv"),
              "Symbol,Name,Exchange,MarketCapMillions\n"
              "ABC,\"Abc, Inc.\",NYSE,123.4\n"
              "XYZ,Xyz Holdings,NASDAQ,0\n");
    fuzzCheck(g_market->folder.load(g_market->dir.path()), "the market folder loads");
    g_market->stored = std::make_unique<QuoteResponder>(g_market->folder, false);
    g_market->replayed = std::make_unique<QuoteResponder>(g_market->folder, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const qsizetype piece = 1 + data[0] % 16;
    const int maxHead = (data[1] & 0x80) ? 8192 : 8 + 2 * (data[1] & 0x7F);
    const bool replay = (data[1] & 0x40) != 0;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data) + 2, qsizetype(size - 2));

    HttpRequestReader whole(maxHead);
    whole.feed(bytes);
    HttpRequestReader pieces(maxHead);
    feedInPieces(pieces, bytes, piece);
    fuzzCheck(sameOutcome(whole, pieces), "a request read in pieces reads as the whole");

    switch (whole.state()) {
    case HttpRequestReader::State::Reading: {
        // Blank lines before the request line do not count against the limit.
        qsizetype skipped = 0;
        while (skipped < bytes.size() && (bytes[skipped] == '\r' || bytes[skipped] == '\n'))
            ++skipped;
        fuzzCheck(bytes.size() - skipped < maxHead, "a head that fills its limit is decided");
        break;
    }
    case HttpRequestReader::State::Failed: {
        const int status = whole.errorStatus();
        fuzzCheck(status == 400 || status == 414 || status == 431 || status == 505, "a refusal has its status");
        checkResponse(errorPage(status, whole.errorText()), 0, false);
        break;
    }
    case HttpRequestReader::State::Complete: {
        fuzzCheck(whole.minorVersion() == 0 || whole.minorVersion() == 1, "HTTP/1.0 or HTTP/1.1");
        const QuoteResponder& responder = replay ? *g_market->replayed : *g_market->stored;
        const HttpResponse r = responder.respond(whole.method(), whole.target(), g_market->now);
        checkResponse(r, whole.minorVersion(), whole.method() == "HEAD");
        break;
    }
    }
    return 0;
}
