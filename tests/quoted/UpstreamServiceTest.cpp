#include "QuoteService.h"
#include "QuotedTestSupport.h"
#include "Upstream.h"
#include "UpstreamStandIn.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Friday 11 December 2026, 10:00 in New York: Thursday's prices are complete.
const QDateTime kFriday(QDate(2026, 12, 11), QTime(15, 0), Qt::UTC);
const QByteArray kHistoryAbcd = "/table.csv?a=8&b=11&c=2026&d=11&e=11&f=2026&s=ABCD&y=0&g=d&ignore=.csv";
const QByteArray kDetailsFields = "sd1t1ohgl1vc1p2nj2xkja2j1redyqr1t2";

// Builds the same history request as kHistoryAbcd for any symbol, so each failure case can ask for
// its own symbol.
QByteArray historyPath(const char* symbol)
{
    return "/table.csv?a=8&b=11&c=2026&d=11&e=11&f=2026&s=" + QByteArray(symbol) + "&y=0&g=d&ignore=.csv";
}

// The quote service over a provider stand-in, with a clock the test moves.
class UpstreamService : public testing::Test {
protected:
    explicit UpstreamService(bool https = false) : provider(https)
    {
        provider.addWeekdays("ABCD", QDate(2025, 6, 2), 400);   // up to some day in December 2026
        trimTo("ABCD", QDate(2026, 12, 10));
        settings.source = UpstreamSource::Tiingo;
        settings.token = provider.token;
        settings.base = provider.base();
        settings.cacheDir = root.filePath("Upstream");
    }

    // Drops rows from the end of the symbol's list while the newest is later than `last`. It stops
    // on an empty list, and it relies on the rows being kept oldest first.
    void trimTo(const QString& symbol, const QDate& last)
    {
        auto& days = provider.days[symbol];
        while (!days.isEmpty() && days.last().row.date() > last)
            days.removeLast();
    }

    // Each call makes a new service with the current settings, so tests that change settings or
    // restart first reset the old one. The lambdas capture `this`, so later changes to `now` reach
    // the running service. The spy is made after loading and listening, so status signals sent
    // before that are not recorded.
    [[nodiscard]] testing::AssertionResult start()
    {
        QuoteServiceOptions options;
        options.nowUtc = [this] { return now; };
        options.log = [this](const QString& line) { log << line; };
        service = std::make_unique<QuoteService>(options);
        if (!service->loadUpstream(settings) || !service->listen())
            return testing::AssertionFailure() << service->errorString().toStdString();
        status = std::make_unique<QSignalSpy>(service.get(), &QuoteService::sourceStatus);
        return testing::AssertionSuccess();
    }

    Exchange get(const QByteArray& path) { return exchange(service->port(), programRequest(path)); }
    // Gives the first argument of the most recent sourceStatus signal, or an empty string when
    // none has come.
    QString lastStatus() const { return status->isEmpty() ? QString() : status->last().first().toString(); }
    // Looks in the same Upstream folder that the constructor sets as settings.cacheDir.
    bool cached(const QString& symbol) const { return QFile::exists(root.filePath("Upstream/" + symbol + ".csv")); }
    // Every line written must be free of the token.
    void expectTokenNowhere()
    {
        for (const QString& line : std::as_const(log))
            EXPECT_FALSE(line.contains(provider.token)) << line.toStdString();
        for (const QVariantList& s : std::as_const(*status))
            EXPECT_FALSE(s.first().toString().contains(provider.token));
        for (const QByteArray& target : std::as_const(provider.targets))
            EXPECT_FALSE(target.contains(provider.token.toUtf8()));
    }

    QTemporaryDir root;
    UpstreamStandIn provider;
    UpstreamSettings settings;
    QDateTime now = kFriday;
    QStringList log;
    std::unique_ptr<QuoteService> service;
    std::unique_ptr<QSignalSpy> status;
};

TEST_F(UpstreamService, HistoryIsFetchedOnceCachedAndCaughtUpDayByDay)
{
    ASSERT_TRUE(provider.isListening()) << provider.errorString().toStdString();
    ASSERT_TRUE(start());
    Exchange e = get(kHistoryAbcd);
    ASSERT_EQ(e.statusLine(), "HTTP/1.0 200 OK") << e.reply.toStdString();
    EXPECT_TRUE(e.body().contains("\n10-Dec-26,")) << "the newest day first";
    EXPECT_EQ(provider.historyRequests(), 1);
    // The first fetch of an uncached symbol asks for the whole history, from a start date in 2003.
    EXPECT_TRUE(provider.targets.first().contains("startDate=2003-")) << provider.targets.first().toStdString();
    EXPECT_TRUE(cached("ABCD"));
    EXPECT_EQ(provider.authorizations.first(), "Token " + provider.token.toUtf8());

    // The downloader's older blocks come from the cache.
    e = get("/table.csv?a=5&b=11&c=2026&d=8&e=11&f=2026&s=ABCD&y=0&g=d&ignore=.csv");
    EXPECT_EQ(e.statusLine(), "HTTP/1.0 200 OK");
    EXPECT_EQ(provider.historyRequests(), 1);

    // A second start serves the cache with no history request.
    service.reset();
    ASSERT_TRUE(start());
    e = get(kHistoryAbcd);
    EXPECT_EQ(e.statusLine(), "HTTP/1.0 200 OK");
    EXPECT_EQ(provider.historyRequests(), 1);

    // After Friday's close only Friday is fetched, once.
    provider.addWeekdays("ABCD", QDate(2026, 12, 11), 1, 30);
    now = QDateTime(QDate(2026, 12, 11), QTime(23, 0), Qt::UTC);   // 18:00 in New York
    e = get("/table.csv?a=8&b=11&c=2026&d=11&e=14&f=2026&s=ABCD&y=0&g=d&ignore=.csv");
    EXPECT_TRUE(e.body().contains("\n11-Dec-26,29.50,31.00,28.50,30.00,100000,")) << e.body().left(200).toStdString();
    ASSERT_EQ(provider.historyRequests(), 2);
    // The catch-up request covers Friday alone, not the whole history again.
    EXPECT_TRUE(provider.targets.last().contains("startDate=2026-12-11&endDate=2026-12-11"))
        << provider.targets.last().toStdString();
    e = get(kHistoryAbcd);
    EXPECT_EQ(provider.historyRequests(), 2) << "once per trading day";
    // The weekend brings nothing new.
    now = QDateTime(QDate(2026, 12, 13), QTime(20, 0), Qt::UTC);
    // Sunday 20:00 UTC; Friday is already cached and no trading day has ended since.
    e = get(kHistoryAbcd);
    EXPECT_EQ(provider.historyRequests(), 2);

    QFile file(root.filePath("Upstream/ABCD.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The cache file keeps ISO dates, oldest first, with a header line. The served body uses
    // dd-Mon-yy dates, newest first.
    EXPECT_TRUE(text.startsWith("Date,Open,High,Low,Close,Volume,Adj Close\n2025-06-02,"));
    EXPECT_TRUE(text.endsWith("2026-12-11,29.50,31.00,28.50,30.00,100000,30.00\n")) << text.right(80).toStdString();
    expectTokenNowhere();
}

TEST_F(UpstreamService, FailedFetchesAreSaidInWordsAndStoreNothing)
{
    // One second lets the Silence case time out fast; its expected wording names that 1 s.
    settings.timeoutSeconds = 1;
    struct Case {
        const char* name;
        UpstreamStandIn::Failure failure;
        const char* statusLine;
        const char* words;
    } cases[] = {
        {"404", UpstreamStandIn::Failure::NotFound, "HTTP/1.0 404 Not Found", "tiingo has no symbol S404"},
        {"web page", UpstreamStandIn::Failure::WebPage, "HTTP/1.0 502 Bad Gateway",
         "the source answered with a web page instead of data"},
        {"cut", UpstreamStandIn::Failure::Cut, "HTTP/1.0 502 Bad Gateway", "was cut short"},
        {"silence", UpstreamStandIn::Failure::Silence, "HTTP/1.0 502 Bad Gateway", "tiingo did not answer within 1 s"},
        {"429", UpstreamStandIn::Failure::TooMany, "HTTP/1.0 502 Bad Gateway", "asks for fewer requests"},
    };
    ASSERT_TRUE(start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own symbol: "S" plus the first three letters of its name in capitals,
        // e.g. "404" gives S404 and "silence" gives SSIL. So no cache, pause or unknown-symbol
        // memory carries over between cases.
        const QByteArray symbol = "S" + QByteArray(c.name).left(3).toUpper().replace(' ', 'W');
        provider.addWeekdays(QString::fromLatin1(symbol), QDate(2026, 11, 2), 20);
        provider.failNext(c.failure);
        const Exchange e = get(historyPath(symbol.constData()));
        EXPECT_EQ(e.statusLine(), c.statusLine) << e.reply.toStdString();
        EXPECT_TRUE(lastStatus().contains(QString::fromLatin1(c.words))) << lastStatus().toStdString();
        EXPECT_TRUE(lastStatus().startsWith("Data: tiingo - " + symbol)) << lastStatus().toStdString();
        EXPECT_TRUE(log.join("\n").contains(QString::fromLatin1(c.words)));
        EXPECT_FALSE(cached(QString::fromLatin1(symbol))) << "nothing of a bad reply is cached";
    }
    // The 429 paused the source: nothing is sent until the time it named.
    const int sent = int(provider.targets.size());
    const Exchange paused = get(kHistoryAbcd);
    EXPECT_EQ(paused.statusLine(), "HTTP/1.0 502 Bad Gateway");
    EXPECT_TRUE(paused.body().contains("goes on at")) << paused.body().toStdString();
    EXPECT_EQ(provider.targets.size(), sent);
    // 61 seconds on, the test expects the named time to have passed and the fetch to go out.
    now = now.addSecs(61);
    EXPECT_EQ(get(kHistoryAbcd).statusLine(), "HTTP/1.0 200 OK");
    EXPECT_EQ(lastStatus(), "Data: tiingo") << "a fetch that works clears the problem";
    // The unknown symbol is not asked for again today.
    const int before = provider.historyRequests();
    // The 404 for S404 is answered again from memory for the rest of the day, with no new history
    // request.
    EXPECT_EQ(get(historyPath("S404")).statusLine(), "HTTP/1.0 404 Not Found");
    EXPECT_EQ(provider.historyRequests(), before);
    expectTokenNowhere();
}

TEST_F(UpstreamService, FailedRequestWaitsAndARefusedTokenStopsEveryRequest)
{
    for (const char* s : {"AAA", "BBB"})
        provider.addWeekdays(s, QDate(2026, 11, 2), 20);
    ASSERT_TRUE(start());
    // Only the next request fails. The first fetch of ABCD gets a web page instead of CSV.
    provider.failNext(UpstreamStandIn::Failure::WebPage);
    EXPECT_EQ(get(kHistoryAbcd).statusLine(), "HTTP/1.0 502 Bad Gateway");
    const int sent = int(provider.targets.size());
    Exchange e = get(kHistoryAbcd);
    EXPECT_EQ(e.statusLine(), "HTTP/1.0 502 Bad Gateway");
    EXPECT_TRUE(e.body().contains("web page instead of data; tried again at")) << e.body().toStdString();
    EXPECT_EQ(provider.targets.size(), sent) << "not sent again within the minute";
    now = now.addSecs(Upstream::kRetrySeconds);
    EXPECT_EQ(get(kHistoryAbcd).statusLine(), "HTTP/1.0 200 OK");

    // A refused token pauses the whole source for Upstream::kDefaultPauseSeconds, not just the
    // symbol asked for.
    provider.failNext(UpstreamStandIn::Failure::Unauthorized);
    e = get(historyPath("AAA"));
    EXPECT_EQ(e.statusLine(), "HTTP/1.0 502 Bad Gateway");
    EXPECT_TRUE(e.body().contains("tiingo refused the token"));
    EXPECT_EQ(lastStatus(), "Data: tiingo - AAA: tiingo refused the token");
    EXPECT_FALSE(cached("AAA"));
    const int afterRefusal = int(provider.targets.size());
    EXPECT_EQ(get(historyPath("BBB")).statusLine(), "HTTP/1.0 502 Bad Gateway");
    EXPECT_EQ(provider.targets.size(), afterRefusal) << "another symbol waits too";
    now = now.addSecs(Upstream::kDefaultPauseSeconds);
    EXPECT_EQ(get(historyPath("BBB")).statusLine(), "HTTP/1.0 200 OK");
    expectTokenNowhere();
}

TEST_F(UpstreamService, TheCacheServesWhileTheSourceFails)
{
    ASSERT_TRUE(start());
    ASSERT_EQ(get(kHistoryAbcd).statusLine(), "HTTP/1.0 200 OK");
    // Three days on from Friday gives Monday. Friday's row is now due but missing from the cache.
    now = now.addDays(3);   // Monday: Friday is missing
    // The catch-up fails on the token, yet ABCD is still answered 200 from the cache. The status
    // reports the refusal.
    provider.failNext(UpstreamStandIn::Failure::Unauthorized);
    const Exchange e = get(kHistoryAbcd);
    EXPECT_EQ(e.statusLine(), "HTTP/1.0 200 OK");
    EXPECT_TRUE(e.body().contains("\n10-Dec-26,"));
    EXPECT_EQ(lastStatus(), "Data: tiingo - ABCD: tiingo refused the token");
}

TEST_F(UpstreamService, TheBudgetHolds)
{
    // A budget of two an hour: AAA and BBB spend it and CCC is refused with a 502 and no request.
    settings.requestsPerHour = 2;
    for (const char* s : {"AAA", "BBB", "CCC"})
        provider.addWeekdays(s, QDate(2026, 11, 2), 20);
    ASSERT_TRUE(start());
    EXPECT_EQ(get(historyPath("AAA")).statusLine(), "HTTP/1.0 200 OK");
    EXPECT_EQ(get(historyPath("BBB")).statusLine(), "HTTP/1.0 200 OK");
    const Exchange e = get(historyPath("CCC"));
    EXPECT_EQ(e.statusLine(), "HTTP/1.0 502 Bad Gateway");
    EXPECT_EQ(provider.historyRequests(), 2);
    EXPECT_TRUE(lastStatus().contains("the request budget of tiingo is spent (2 an hour, 800 a day); goes on at"))
        << lastStatus().toStdString();

    // The count outlives the run.
    service.reset();
    // After the restart CCC is still refused, so the spent count is read back rather than reset.
    // An hour and a second later it goes through.
    ASSERT_TRUE(start());
    EXPECT_EQ(get(historyPath("CCC")).statusLine(), "HTTP/1.0 502 Bad Gateway");
    EXPECT_EQ(provider.historyRequests(), 2);
    now = now.addSecs(3601);
    EXPECT_EQ(get(historyPath("CCC")).statusLine(), "HTTP/1.0 200 OK");
}

TEST_F(UpstreamService, QuotesAndDetailsComeFromTheirRequests)
{
    // 14:55 UTC is 9:55am in New York in December, and the change is 24.50 - 23.98 = +0.52, which
    // the expected row at the next request shows.
    provider.latest["ABCD"] = R"([{"ticker":"ABCD","timestamp":"2026-12-11T14:55:00+00:00","last":24.5,
        "open":24,"high":25,"low":23.5,"prevClose":23.98,"volume":123456}])";
    provider.companies["ABCD"] = {"Abcd Holdings, Inc", "NASDAQ"};
    ASSERT_TRUE(start());
    Exchange e = get("/d/table.csv?s=ABCD&f=s0d1t1o0h0g0l1v0c1p2t5b1a3l9c6p4");
    EXPECT_TRUE(e.body().startsWith("\"ABCD\",\"12/11/2026\",\"9:55am\",24.00,25.00,23.50,24.50,123456,+0.52,"))
        << e.body().toStdString();
    EXPECT_EQ(provider.requestsOf("/iex/"), 1);
    e = get("/d/table.csv?s=ABCD&f=s0d1t1o0h0g0l1v0c1p2t5b1a3l9c6p4");
    // The second quote request within the test's unchanged clock is served without another /iex/
    // request.
    EXPECT_EQ(provider.requestsOf("/iex/"), 1) << "the latest price is kept a while";

    e = get("/d/table.csv?s=ABCD&f=" + kDetailsFields);
    EXPECT_TRUE(e.body().contains("\"Abcd Holdings Inc\"")) << e.body().toStdString();
    EXPECT_TRUE(e.body().contains("\"NASDAQ\""));
    get("/d/table.csv?s=ABCD&f=" + kDetailsFields);
    // Removing the history requests from this path's count leaves the details requests, expected
    // to be one after two details replies.
    EXPECT_EQ(provider.requestsOf("/tiingo/daily/ABCD") - provider.historyRequests(), 1) << "the company once";
}

TEST_F(UpstreamService, CsvSourceQuotesTheLastCachedDay)
{
    settings.source = UpstreamSource::Csv;
    // The CSV source builds its URL from this template. The symbol is lower-cased and suffixed, so
    // ABCD is asked for as abcd.us.
    settings.historyTemplate = provider.base() + "/csv/{symbol}?from={from}&to={to}&key={token}";
    settings.symbolCase = "lower";
    settings.symbolSuffix = ".us";
    ASSERT_TRUE(start());
    const Exchange e = get("/d/table.csv?s=ABCD&f=s0d1t1o0h0g0l1v0c1p2");
    // With no separate latest-price request, the quote is the last cached day, Thursday, stamped
    // at the 4:00pm close.
    EXPECT_TRUE(e.body().startsWith("\"ABCD\",\"12/10/2026\",\"4:00pm\",")) << e.body().toStdString();
    ASSERT_EQ(provider.historyRequests(), 1);
    EXPECT_TRUE(provider.targets.first().startsWith("/csv/abcd.us?from=")) << provider.targets.first().toStdString();
    EXPECT_EQ(lastStatus(), QString());
    // expectTokenNowhere is not used here because this template puts the token in the request
    // target itself. Only the log is checked.
    for (const QString& line : std::as_const(log))
        EXPECT_FALSE(line.contains(provider.token)) << line.toStdString();
}

TEST_F(UpstreamService, AdjustedCatchUpWithADividendFetchesTheWholeHistory)
{
    ASSERT_TRUE(start());
    ASSERT_EQ(get(kHistoryAbcd).statusLine(), "HTTP/1.0 200 OK");
    // Friday pays a dividend: every older adjusted price moves.
    provider.addWeekdays("ABCD", QDate(2026, 12, 11), 1, 30);
    // A dividend on the new day, with every older day's adjustment factor halved, so all earlier
    // adjusted prices change.
    provider.days["ABCD"].last().divCash = 0.5;
    for (auto& d : provider.days["ABCD"])
        if (d.row.date() < QDate(2026, 12, 11))
            d.adjFactor = 0.5;
    now = QDateTime(QDate(2026, 12, 11), QTime(23, 0), Qt::UTC);
    const Exchange e = get(kHistoryAbcd);
    // Three history requests: the first full fetch, the one-day catch-up that finds the dividend,
    // then the whole history again.
    EXPECT_EQ(provider.historyRequests(), 3) << "the new day, then the whole history again";
    EXPECT_TRUE(provider.targets.last().contains("startDate=2003-"));
    const QByteArray oldDay = "\n10-Dec-26,";
    const qsizetype at = e.body().indexOf(oldDay);
    ASSERT_GE(at, 0);
    EXPECT_TRUE(e.body().mid(at + oldDay.size()).startsWith("11.74,")) << e.body().mid(at, 60).toStdString();
}

TEST_F(UpstreamService, SplitNoteIsCachedAndGoesIntoTheDetails)
{
    // A 4-for-1 split on one day of the history. The details reply is expected to carry it as a
    // note after a restart.
    for (auto& d : provider.days["ABCD"])
        if (d.row.date() == QDate(2026, 8, 31))
            d.splitFactor = 4;
    ASSERT_TRUE(start());
    ASSERT_EQ(get(kHistoryAbcd).statusLine(), "HTTP/1.0 200 OK");
    // A second start reads the note back from the cache's listings.
    service.reset();
    ASSERT_TRUE(start());
    const Exchange e = get("/d/table.csv?s=ABCD&f=" + kDetailsFields);
    EXPECT_TRUE(e.body().trimmed().endsWith("\"Splits:4:1 on 8/31/2026<\"")) << e.body().toStdString();
    // The note comes from the cache written by the first run, with no further history request.
    EXPECT_EQ(provider.historyRequests(), 1);
}

class UpstreamServiceHttps : public UpstreamService {
protected:
    UpstreamServiceHttps() : UpstreamService(true) {}
};

TEST_F(UpstreamServiceHttps, TheExtraCertificateAuthorityIsTrustedAndNothingElse)
{
    ASSERT_TRUE(provider.isListening()) << provider.errorString().toStdString();
    // Without the stand-in's certificate the connection is refused.
    ASSERT_TRUE(start());
    Exchange e = get(kHistoryAbcd);
    EXPECT_EQ(e.statusLine(), "HTTP/1.0 502 Bad Gateway");
    EXPECT_TRUE(lastStatus().contains("tiingo could not be reached")) << lastStatus().toStdString();
    EXPECT_FALSE(cached("ABCD"));

    service.reset();
    settings.caFile = provider.caFile();
    ASSERT_TRUE(start());
    e = get(kHistoryAbcd);
    EXPECT_EQ(e.statusLine(), "HTTP/1.0 200 OK") << e.reply.left(400).toStdString();
    EXPECT_TRUE(cached("ABCD"));
}

TEST(UpstreamServiceSetup, AnUnreadableCertificateFileStopsTheStart)
{
    QTemporaryDir root;
    UpstreamSettings s;
    s.source = UpstreamSource::Tiingo;
    s.token = "t";
    // The file is named inside a fresh temporary directory where nothing creates it. Loading must
    // fail and the error must name it.
    s.caFile = root.filePath("missing.pem");
    s.cacheDir = root.filePath("Upstream");
    QuoteServiceOptions options;
    options.log = [](const QString&) {};
    QuoteService service(options);
    EXPECT_FALSE(service.loadUpstream(s));
    EXPECT_TRUE(service.errorString().contains("missing.pem")) << service.errorString().toStdString();
}

} // namespace
