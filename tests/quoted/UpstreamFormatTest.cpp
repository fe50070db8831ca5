/*
 * Tests the settings and wire handling for an external price source. It parses the [upstream]
 * section of INI text and writes it back with writeServicesIni. It builds request URLs for each
 * source, sorts HTTP replies into UpstreamError values with readable words, and decodes history,
 * company and latest-price bodies. It also counts a history start in weekdays and checks
 * UpstreamBudget's hourly and daily limits. tiingo() and csvSource() build the two settings shapes
 * most tests start from. The settings tests clear or set TARNBECK_TOKEN first, because parsing
 * reads it.
 */
#include "UpstreamBudget.h"
#include "UpstreamFormat.h"
#include "UpstreamSettings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A source that carries a token; every other field keeps its default.
UpstreamSettings tiingo()
{
    UpstreamSettings s;
    s.source = UpstreamSource::Tiingo;
    s.token = QStringLiteral("s3cret");
    return s;
}

// The history URL is a template with {symbol}, {from}, {to} and {token} placeholders. The symbol
// is lowercased and given the suffix before it is substituted, so BRK.B becomes brk.b.us.
UpstreamSettings csvSource()
{
    UpstreamSettings s;
    s.source = UpstreamSource::Csv;
    s.token = QStringLiteral("k3y");
    s.historyTemplate = QStringLiteral("https://prices.example.net/q/{symbol}?from={from}&to={to}&key={token}");
    s.symbolCase = QStringLiteral("lower");
    s.symbolSuffix = QStringLiteral(".us");
    return s;
}

TEST(UpstreamSettings, ReadsTheUpstreamSection)
{
    // Cleared so the result depends only on the INI text.
    qunsetenv("TARNBECK_TOKEN");
    QStringList problems;
    // The text also holds another section and a trailing ; comment after source=, both of which
    // must be ignored. base is expected back without its trailing slash.
    const UpstreamSettings s = parseUpstreamSettings(
        "[services]\nquote=127.0.0.1:9\n[upstream]\nsource=tiingo              ; tiingo | csv\n"
        "token=abc\nbase=https://proxy.example.net/\nca_file=/etc/extra.pem\nprices=raw\n"
        "requests_per_hour=20\nrequests_per_day=300\ntimeout=7\n",
        &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("|").toStdString();
    EXPECT_EQ(s.source, UpstreamSource::Tiingo);
    EXPECT_EQ(s.token, "abc");
    EXPECT_EQ(s.base, "https://proxy.example.net");
    EXPECT_EQ(s.caFile, "/etc/extra.pem");
    EXPECT_EQ(s.prices, PriceBasis::Raw);
    EXPECT_EQ(s.requestsPerHour, 20);
    EXPECT_EQ(s.requestsPerDay, 300);
    EXPECT_EQ(s.timeoutSeconds, 7);
    EXPECT_EQ(s.label(), "Data: tiingo");
}

TEST(UpstreamSettings, ProblemsAreNamedAndDefaultsKept)
{
    qunsetenv("TARNBECK_TOKEN");
    // Every case expects requests_per_hour at its default of 40, including the one whose value is
    // not a number. A Tiingo source without a token stays selected but is reported. An unknown or
    // incomplete csv source falls back to None.
    struct Case {
        const char* name;
        const char* ini;
        UpstreamSource source;
        int problems;
    } cases[] = {
        {"no section", "[services]\nquote=x\n", UpstreamSource::None, 0},
        {"unknown source", "[upstream]\nsource=quandl\n", UpstreamSource::None, 1},
        {"tiingo without a token", "[upstream]\nsource=tiingo\n", UpstreamSource::Tiingo, 1},
        {"csv without a template", "[upstream]\nsource=csv\n", UpstreamSource::None, 1},
        {"csv template without symbol", "[upstream]\nsource=csv\nhistory=https://x.example/a.csv\n",
         UpstreamSource::None, 1},
        {"ftp base", "[upstream]\nsource=tiingo\ntoken=t\nbase=ftp://x\n", UpstreamSource::Tiingo, 1},
        {"budget not a number", "[upstream]\nsource=tiingo\ntoken=t\nrequests_per_hour=lots\n",
         UpstreamSource::Tiingo, 1},
        {"csv", "[upstream]\nsource=csv\nhistory=https://x.example/{symbol}.csv?k={token}\n", UpstreamSource::Csv, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList problems;
        const UpstreamSettings s = parseUpstreamSettings(QString::fromLatin1(c.ini), &problems);
        EXPECT_EQ(s.source, c.source);
        EXPECT_EQ(problems.size(), c.problems) << problems.join("|").toStdString();
        EXPECT_EQ(s.requestsPerHour, 40);
    }
}

TEST(UpstreamSettings, TokenFromTheEnvironmentIsUsedButNeverWritten)
{
    qputenv("TARNBECK_TOKEN", "from-env");
    // The INI text has no token, so the environment supplies it. servicesIniText must then leave
    // that value out of the written text while keeping source.
    UpstreamSettings s = parseUpstreamSettings("[upstream]\nsource=tiingo\n");
    qunsetenv("TARNBECK_TOKEN");
    EXPECT_EQ(s.token, "from-env");
    EXPECT_TRUE(s.tokenFromEnvironment);
    const QString text = servicesIniText(ServiceHosts(), s);
    EXPECT_FALSE(text.contains("from-env")) << text.toStdString();
    EXPECT_TRUE(text.contains("source=tiingo"));
}

// A round trip through a temporary folder. The endpoint, template, symbol case, suffix and INI
// token come back unchanged, cacheDir is derived from the folder, and name() is the host of the
// template.
TEST(UpstreamSettings, WrittenFileReadsBackTheSame)
{
    qunsetenv("TARNBECK_TOKEN");
    QTemporaryDir dir;
    ServiceHosts hosts;
    ASSERT_TRUE(parseEndpoint("quotes.example.net:8080", hosts.quote));
    const UpstreamSettings csv = csvSource();
    QString error;
    ASSERT_TRUE(writeServicesIni(dir.path(), hosts, csv, &error)) << error.toStdString();
    const UpstreamSettings back = readUpstreamSettings(dir.path());
    EXPECT_EQ(back.source, UpstreamSource::Csv);
    EXPECT_EQ(back.historyTemplate, csv.historyTemplate);
    EXPECT_EQ(back.symbolCase, "lower");
    EXPECT_EQ(back.symbolSuffix, ".us");
    EXPECT_EQ(back.token, "k3y");
    EXPECT_EQ(back.cacheDir, upstreamCacheDir(dir.path()));
    EXPECT_EQ(readServiceHosts(dir.path()).quote.authority(), "quotes.example.net:8080");
    EXPECT_EQ(back.name(), "prices.example.net");
}

TEST(UpstreamFormat, RequestsOfEachSource)
{
    // Tiingo requests carry the token in a header, so it never appears in the URL.
    const UpstreamSettings t = tiingo();
    const UpstreamRequest h = historyRequest(t, "MSFT", QDate(2020, 1, 2), QDate(2020, 3, 4));
    EXPECT_EQ(h.url.toString(), "https://api.tiingo.com/tiingo/daily/MSFT/prices?startDate=2020-01-02&endDate=2020-03-04");
    EXPECT_TRUE(h.tokenHeader);
    EXPECT_FALSE(h.url.toString().contains("s3cret"));
    EXPECT_EQ(companyRequest(t, "MSFT").url.toString(), "https://api.tiingo.com/tiingo/daily/MSFT");
    EXPECT_EQ(latestRequest(t, "MSFT").url.toString(), "https://api.tiingo.com/iex/MSFT");
    // A slash in the symbol is encoded as %2F, so the symbol stays one path segment.
    EXPECT_EQ(historyRequest(t, "A/../B", QDate(2020, 1, 2), QDate(2020, 1, 3)).url.path(QUrl::FullyEncoded),
              "/tiingo/daily/A%2F..%2FB/prices")
        << "a symbol never leaves its path segment";

    // The CSV source puts the token in the URL, so shownUrl replaces it with <token> for display.
    // This source has no company or latest-price request, and both come back with empty URLs.
    const UpstreamSettings c = csvSource();
    const UpstreamRequest ch = historyRequest(c, "BRK.B", QDate(2020, 1, 2), QDate(2020, 3, 4));
    EXPECT_EQ(ch.url.toString(), "https://prices.example.net/q/brk.b.us?from=2020-01-02&to=2020-03-04&key=k3y");
    EXPECT_FALSE(ch.tokenHeader);
    EXPECT_EQ(shownUrl(c, ch.url), "https://prices.example.net/q/brk.b.us?from=2020-01-02&to=2020-03-04&key=<token>");
    EXPECT_TRUE(companyRequest(c, "X").url.isEmpty());
    EXPECT_TRUE(latestRequest(c, "X").url.isEmpty());
}

TEST(UpstreamFormat, RepliesAreClassifiedInWords)
{
    const UpstreamSettings t = tiingo();
    const UpstreamRequest r = historyRequest(t, "XYZ", QDate(2020, 1, 2), QDate(2020, 1, 3));
    struct Case {
        const char* name;
        UpstreamReply reply;
        UpstreamError error;
        const char* words;
    };
    // make builds a reply from status, content type and body. The time-out, cut and network-error
    // cases set their flags on top of it.
    const auto make = [](int status, const char* type, const char* body) {
        UpstreamReply rep;
        rep.status = status;
        rep.contentType = type;
        rep.body = body;
        return rep;
    };
    UpstreamReply timedOut;
    timedOut.timedOut = true;
    UpstreamReply cut = make(200, "application/json", "[{");
    cut.cut = true;
    UpstreamReply refused = make(0, "", "");
    refused.networkError = "Connection refused";
    // A 200 can still be an error. The case with no content type expects a body of whitespace
    // followed by <html to count as a web page. An unlisted status such as 500 is classed as
    // Unreachable. tiingo() leaves the timeout at its default, which the words give as 15 s.
    Case cases[] = {
        {"401", make(401, "application/json", "{}"), UpstreamError::Refused, "tiingo refused the token"},
        {"403", make(403, "application/json", "{}"), UpstreamError::Refused, "tiingo refused the token"},
        {"404", make(404, "application/json", "{}"), UpstreamError::UnknownSymbol, "tiingo has no symbol XYZ"},
        {"429", make(429, "text/plain", ""), UpstreamError::RateLimited, "tiingo asks for fewer requests (too many requests)"},
        {"time-out", timedOut, UpstreamError::TimedOut, "tiingo did not answer within 15 s"},
        {"browser check page", make(200, "text/html", "<!DOCTYPE html><html>"), UpstreamError::WebPage,
         "the source answered with a web page instead of data"},
        {"page without type", make(200, "", "  \n<html><body>hi"), UpstreamError::WebPage,
         "the source answered with a web page instead of data"},
        {"cut", cut, UpstreamError::Cut, "the history reply of tiingo for XYZ was cut short"},
        {"no connection", refused, UpstreamError::Unreachable, "tiingo could not be reached: Connection refused"},
        {"500", make(500, "text/plain", "oops"), UpstreamError::Unreachable, "tiingo answered with status 500 for XYZ"},
        {"fine", make(200, "application/json", "[]"), UpstreamError::None, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UpstreamProblem p = checkReply(t, r, c.reply);
        EXPECT_EQ(p.error, c.error);
        EXPECT_EQ(p.words, QString::fromLatin1(c.words));
    }
}

TEST(UpstreamFormat, TiingoHistoryInEitherBasisWithSplits)
{
    // Three entries: August 28 before a 4:1 split, August 31 with splitFactor 4, and a second
    // August 31 entry that must be dropped as a repeated day. In the default adjusted basis, row 0
    // reads adjClose 124.75, adjOpen 125 and adjVolume 4000.
    const QByteArray body = R"([
      {"date":"2020-08-28T00:00:00.000Z","open":500,"high":510,"low":490,"close":499,"volume":1000,
       "adjOpen":125,"adjHigh":127.5,"adjLow":122.5,"adjClose":124.75,"adjVolume":4000,"divCash":0,"splitFactor":1},
      {"date":"2020-08-31T00:00:00.000Z","open":127,"high":131,"low":126,"close":129,"volume":5000,
       "adjOpen":127,"adjHigh":131,"adjLow":126,"adjClose":129,"adjVolume":5000,"divCash":0,"splitFactor":4},
      {"date":"2020-08-31T00:00:00.000Z","open":1,"high":1,"low":1,"close":1,"volume":1}
    ])";
    UpstreamSettings t = tiingo();
    const UpstreamRequest r = historyRequest(t, "AAPL", QDate(2020, 8, 1), QDate(2020, 9, 1));
    UpstreamHistory h;
    ASSERT_TRUE(readHistory(t, r, body, h).ok());
    ASSERT_EQ(h.rows.size(), 2) << "a second row of a day is dropped";
    EXPECT_EQ(h.rows[0].date(), QDate(2020, 8, 28));
    EXPECT_DOUBLE_EQ(h.rows[0].close, 124.75);
    EXPECT_DOUBLE_EQ(h.rows[0].open, 125);
    EXPECT_EQ(h.rows[0].volume, 4000);
    // The split is written as new:old on M/D/YYYY, and it sets adjustmentEvent.
    EXPECT_EQ(h.splits, QStringList{"4:1 on 8/31/2020"});
    EXPECT_TRUE(h.adjustmentEvent);

    // The same body in the raw basis gives row 0 close 499 and volume 1000, so h now holds raw
    // values rather than the adjusted ones.
    t.prices = PriceBasis::Raw;
    ASSERT_TRUE(readHistory(t, r, body, h).ok());
    EXPECT_DOUBLE_EQ(h.rows[0].close, 499);
    EXPECT_EQ(h.rows[0].volume, 1000);
}

TEST(UpstreamFormat, BadBodiesStoreNothing)
{
    const UpstreamSettings t = tiingo();
    const UpstreamRequest r = historyRequest(t, "AAPL", QDate(2020, 8, 1), QDate(2020, 9, 1));
    struct Case {
        const char* name;
        QByteArray body;
        UpstreamError error;
    } cases[] = {
        {"cut in a number", R"([{"date":"2020-08-28T00:00:00.000Z","close":12)", UpstreamError::Cut},
        {"cut in an object", R"([{"date":"2020-08-28T00:00:00.000Z","close":12.5,)", UpstreamError::Cut},
        {"not a list", R"({"detail":"Error"})", UpstreamError::Unreadable},
        {"no usable day", R"([{"date":"yesterday","close":1}])", UpstreamError::Unreadable},
        {"garbage", "Date;Price\nnope", UpstreamError::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpstreamHistory h;
        EXPECT_EQ(readHistory(t, r, c.body, h).error, c.error);
        EXPECT_TRUE(h.rows.isEmpty());
    }
    UpstreamHistory empty;
    EXPECT_TRUE(readHistory(t, r, "[]", empty).ok()) << "no days in the range is no failure";
}

TEST(UpstreamFormat, CsvSourceIsReadByTheMarketReaderAndAdjusted)
{
    UpstreamSettings c = csvSource();
    const UpstreamRequest r = historyRequest(c, "XYZ", QDate(2020, 1, 1), QDate(2020, 1, 31));
    // Rows arrive newest first, and on 2020-01-03 Adj Close is half the close. In the adjusted
    // basis every price in that row is scaled by 5.5 / 11 = 0.5, so open 10 becomes 5 and high 12
    // becomes 6. Raw keeps close 11.
    const QByteArray body = "Date,Open,High,Low,Close,Volume,Adj Close\r\n2020-01-03,10,12,9,11,500,5.5\r\n"
                            "2020-01-02,8,9,7,8.5,400,8.5\r\n";
    UpstreamHistory h;
    ASSERT_TRUE(readHistory(c, r, body, h).ok());
    ASSERT_EQ(h.rows.size(), 2);
    EXPECT_EQ(h.rows[0].date(), QDate(2020, 1, 2)) << "oldest first";
    EXPECT_DOUBLE_EQ(h.rows[1].close, 5.5);
    EXPECT_DOUBLE_EQ(h.rows[1].open, 5);
    EXPECT_DOUBLE_EQ(h.rows[1].high, 6);
    c.prices = PriceBasis::Raw;
    ASSERT_TRUE(readHistory(c, r, body, h).ok());
    EXPECT_DOUBLE_EQ(h.rows[1].close, 11);
}

TEST(UpstreamFormat, CompanyAndLatestPrice)
{
    const UpstreamSettings t = tiingo();
    UpstreamCompany company;
    // The name holds a comma and escaped quotes, and both are stripped, leaving Xylo Corp.
    ASSERT_TRUE(readCompany(t, companyRequest(t, "X"),
                            R"({"ticker":"x","name":"Xylo, \"Corp\"","exchangeCode":"NYSE","startDate":"2000-01-03"})",
                            company)
                    .ok());
    EXPECT_EQ(company.name, "Xylo Corp") << "no comma or quote reaches a quote line";
    EXPECT_EQ(company.exchange, "NYSE");

    // The date and time are taken as written at the -05:00 offset, with fractional seconds
    // dropped. An empty list means the symbol is unknown.
    UpstreamLatest latest;
    ASSERT_TRUE(readLatest(t, latestRequest(t, "X"),
                           R"([{"ticker":"X","timestamp":"2019-01-30T10:33:38.186520297-05:00","last":162.13,
                               "open":161.83,"high":163.25,"low":160.38,"prevClose":154.68,"volume":8014328}])",
                           latest)
                    .ok());
    EXPECT_EQ(latest.date, QDate(2019, 1, 30));
    EXPECT_EQ(latest.time, QTime(10, 33, 38));
    EXPECT_DOUBLE_EQ(latest.last, 162.13);
    EXPECT_DOUBLE_EQ(latest.previousClose, 154.68);
    EXPECT_EQ(latest.volume, 8014328);
    EXPECT_EQ(readLatest(t, latestRequest(t, "X"), "[]", latest).error, UpstreamError::UnknownSymbol);
}

TEST(UpstreamFormat, HistoryStartCountsWeekdays)
{
    // Steps back by weekdays. One from Monday 12-14 lands on Friday 12-11, and five from Friday
    // 12-11 lands on Friday 12-04. With no count it reaches back before 2004.
    EXPECT_EQ(historyStart(QDate(2026, 12, 14), 1), QDate(2026, 12, 11)) << "Monday: the Friday before";
    EXPECT_EQ(historyStart(QDate(2026, 12, 11), 5), QDate(2026, 12, 4));
    EXPECT_LT(historyStart(QDate(2026, 12, 11)), QDate(2004, 1, 1));
}

TEST(UpstreamBudget, HourAndDayWindowsAndPauses)
{
    const QDateTime t0(QDate(2026, 12, 10), QTime(9, 0), Qt::UTC);
    // The limits are 3 requests an hour and 5 a day. Requests at 9:00, 9:01 and 9:02 fill the
    // hour, so at 9:10 the next slot is 10:00, when the 9:00 request turns an hour old. Two more
    // at 10:00:01 and 10:00:02 reach five for the day, so at 11:01:40 the next slot is 24 hours
    // after the first request.
    UpstreamBudget b(3, 5);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(b.allows(t0.addSecs(i * 60)));
        b.spend(t0.addSecs(i * 60));
    }
    EXPECT_FALSE(b.allows(t0.addSecs(600)));
    EXPECT_EQ(b.nextAllowed(t0.addSecs(600)), t0.addSecs(3600)) << "when the first request is an hour old";
    EXPECT_TRUE(b.allows(t0.addSecs(3601)));
    b.spend(t0.addSecs(3601));
    b.spend(t0.addSecs(3602));
    EXPECT_FALSE(b.allows(t0.addSecs(7300))) << "five a day";
    EXPECT_EQ(b.nextAllowed(t0.addSecs(7300)), t0.addSecs(24 * 3600));
    EXPECT_TRUE(b.allows(t0.addSecs(24 * 3600 + 1)));

    // allows passes only while more requests remain in the window than the reserve. With 6 of 10
    // spent, 4 remain, so a reserve of 3 allows the request and a reserve of 4 refuses it.
    UpstreamBudget reserve(10, 100);
    for (int i = 0; i < 6; ++i)
        reserve.spend(t0);
    EXPECT_TRUE(reserve.allows(t0, 3));
    EXPECT_FALSE(reserve.allows(t0, 4)) << "the reserve is kept back";

    UpstreamBudget paused(10, 100);
    // Pausing refuses every request before the given instant and allows one again at that exact
    // instant. nextAllowed reports the end of the pause.
    paused.pauseUntil(t0.addSecs(120));
    EXPECT_FALSE(paused.allows(t0.addSecs(60)));
    EXPECT_EQ(paused.nextAllowed(t0), t0.addSecs(120));
    EXPECT_TRUE(paused.allows(t0.addSecs(120)));
}

} // namespace
