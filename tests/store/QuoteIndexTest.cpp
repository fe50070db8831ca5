/*
 * Exercises QuoteIndex, a file of fixed-length records in which each record holds a symbol and an
 * order link, and the links together list the symbols in sorted order. Most tests drive a handle
 * that the fixture opens on a temporary Index4.dat. They inspect the raw bytes through
 * readWholeFile, linksIn and decodeQuote and compare link lists with ReferenceOrder, which applies
 * the insertion rule on its own. Other tests cover how record kinds merge, several handles and
 * outside writers on one file, damaged or unwritable files, and the program-wide FindQuote,
 * StoreQuote and related functions.
 */
#include "QuoteIndex.h"
#include "QuoteIndexTestSupport.h"
#include "StoreTestSupport.h"

#include "QuoteIndexScope.h"
#include "ScopedGlobals.h"

#include "AppFolders.h"

#include <QCoreApplication>

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <random>
#include <set>
#include <sys/resource.h>

namespace {

class QuoteIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The file does not exist yet; opening still succeeds and the index starts with zero
        // records.
        const StoreResult opened = index.open(path);
        ASSERT_TRUE(opened) << opened.message().toStdString();
    }

    QuoteRecord quote(const QString& ticker, float lastPrice = 0)
    {
        QuoteRecord q;
        q.Ticker = ticker;
        q.LastPrice = lastPrice;
        return q;
    }
    StoreResult store(const QString& ticker, float lastPrice = 0, DataKind kind = DataKind::Quote)
    {
        QuoteRecord q = quote(ticker, lastPrice);
        return index.store(q, kind);
    }
    // find takes a modifiable QString, so a local copy is passed; an unknown symbol gives record
    // 0.
    QuoteRecord stored(const QString& ticker)
    {
        QString t = ticker;
        return index.read(index.find(t));
    }
    // Symbols in the order the file's links give them.
    QStringList symbolsByPosition()
    {
        const QByteArray bytes = readWholeFile(path);
        QStringList out;
        // The link kept at position p is the record number that holds the p-th symbol, so
        // following the links in file order yields the symbols sorted. For example, links {2, 1}
        // list record 2 first.
        for (qint32 link : linksIn(bytes))
            out << decodeQuote(bytes.mid(qsizetype(link - 1) * kQuoteRecordLength, kQuoteRecordLength)).Ticker;
        return out;
    }

    // dir must be declared before path, which is computed from it. Members are destroyed in
    // reverse order, so index closes before env and the temporary folder go.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Index4.dat"));
    ScopedTestEnvironment env;
    QuoteIndex index;
};

// Files of this process may not grow beyond `bytes` while the scope lasts; a write past
// that fails (EFBIG) instead of stopping the program.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        // If the current limit cannot be read, nothing is changed, isSet stays false and the
        // destructor does nothing.
        if (getrlimit(RLIMIT_FSIZE, &m_saved) != 0)
            return;
        // The handler is replaced before the limit is tightened, so no write can hit the new limit
        // while the default action of SIGXFSZ is still in force.
        m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit tight = m_saved;
        // Only the soft limit is lowered; the hard limit stays as it was, so the saved value can
        // be set back.
        tight.rlim_cur = rlim_t(bytes);
        m_set = setrlimit(RLIMIT_FSIZE, &tight) == 0;
        // Set even when setrlimit fails, so the destructor still puts back the signal handler it
        // replaced.
        m_savedOk = true;
    }
    ~FileSizeLimit()
    {
        if (!m_savedOk)
            return;
        // The limit is restored before the handler, so the default signal action never returns
        // while the tight limit holds.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_savedHandler);
    }
    // A copy would restore the saved limit and handler a second time.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool isSet() const { return m_set; }

private:
    struct rlimit m_saved {};
    void (*m_savedHandler)(int) = SIG_DFL;
    bool m_savedOk = false;
    bool m_set = false;
};

QString randomTicker(std::mt19937& rng)
{
    // 26 letters and a dot; sizeof letters - 1 leaves out the terminating NUL, giving 27 choices.
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ.";
    // One to five characters: short symbols repeat often, so runs both insert new symbols and
    // update known ones.
    const int length = 1 + int(rng() % 5);
    QString t;
    for (int i = 0; i < length; ++i)
        t += QLatin1Char(letters[rng() % (sizeof letters - 1)]);
    return t;
}

} // namespace

TEST_F(QuoteIndexTest, FirstSymbolIsRecordOneLinkingToItself)
{
    EXPECT_EQ(index.count(), 0);
    ASSERT_TRUE(store(QStringLiteral("msft"), 27.5f));
    EXPECT_EQ(index.count(), 1);
    const QByteArray bytes = readWholeFile(path);
    // One record is 423 bytes. Its own link is 1, and the symbol is upper-cased and space-padded
    // to 10 bytes at offset 4.
    ASSERT_EQ(bytes.size(), 423);
    EXPECT_EQ(linksIn(bytes), std::vector<qint32>({1}));
    EXPECT_EQ(bytes.mid(4, 10), QByteArray("MSFT      "));
}

TEST_F(QuoteIndexTest, InsertingBeforeTheOnlySymbolSwapsTheLinks)
{
    ASSERT_TRUE(store(QStringLiteral("AB")));
    QuoteRecord q = quote(QStringLiteral("AA"));
    ASSERT_TRUE(index.store(q, DataKind::Quote));
    // store writes back into q the link kept in the new record. AA is record 2, at position 2,
    // which now names record 1 (AB).
    EXPECT_EQ(q.OrderLink, 1);
    EXPECT_EQ(linksIn(readWholeFile(path)), std::vector<qint32>({2, 1}));
    EXPECT_EQ(symbolsByPosition(), QStringList({QStringLiteral("AA"), QStringLiteral("AB")}));
    QString aa = QStringLiteral("AA");
    EXPECT_EQ(index.find(aa), 2);
}

TEST_F(QuoteIndexTest, RandomInsertionsFollowTheInsertionRule)
{
    // A fixed seed makes the sequence, and any failure, repeatable.
    std::mt19937 rng(20040315);
    ReferenceOrder reference;
    std::set<QString> seen;
    for (int i = 0; i < 600; ++i) {
        const QString ticker = randomTicker(rng);
        // Kinds rotate so that new symbols arrive through History, Quote and Details stores alike.
        const DataKind kind = i % 3 == 0 ? DataKind::History : (i % 3 == 1 ? DataKind::Quote : DataKind::Details);
        // Stored lower-case, so every match depends on the store upper-casing the symbol.
        ASSERT_TRUE(store(ticker.toLower(), float(i), kind));
        // Only the first sighting adds a record; storing a known symbol again updates it in place.
        if (seen.insert(ticker).second)
            reference.insert(ticker.toLatin1());
    }
    const std::vector<qint32> links = linksIn(readWholeFile(path));
    EXPECT_EQ(links, reference.links);

    // The links are a permutation that lists the symbols in byte order.
    std::vector<qint32> sortedLinks = links;
    std::sort(sortedLinks.begin(), sortedLinks.end());
    // Sorted, the links must be exactly 1..n: each record named once and no link out of range.
    for (size_t i = 0; i < sortedLinks.size(); ++i)
        ASSERT_EQ(sortedLinks[i], qint32(i + 1));
    const QStringList bySymbol = symbolsByPosition();
    // std::set orders QString by UTF-16 code units, which match byte order for these ASCII
    // symbols.
    EXPECT_EQ(bySymbol, QStringList(seen.begin(), seen.end()));
    EXPECT_EQ(index.symbols(), bySymbol);

    // Every symbol is found at its record, also by a fresh handle.
    QuoteIndex again;
    ASSERT_TRUE(again.open(path));
    // reference.tickers is in record order, so the r-th ticker must be found at record r.
    for (qint32 r = 1; r <= qint32(reference.tickers.size()); ++r) {
        QString t = QString::fromLatin1(reference.tickers[size_t(r - 1)]);
        ASSERT_EQ(index.find(t), r);
        ASSERT_EQ(again.find(t), r);
    }
    QString absent = QStringLiteral("ZZZZZZ");
    EXPECT_EQ(index.find(absent), 0);
}

TEST_F(QuoteIndexTest, UnorderedTableIsScannedPositionByPosition)
{
    // Valid links that do not sort the symbols: the scan stops at the first position
    // whose symbol sorts after the new one, wherever that is.
    index.close();
    ReferenceOrder reference;
    reference.tickers = {"MM", "CC", "TT", "GG"};
    reference.links = {3, 1, 4, 2};
    QByteArray file;
    for (qint32 r = 1; r <= 4; ++r)
        file += recordBytes(reference.links[size_t(r - 1)], QString::fromLatin1(reference.tickers[size_t(r - 1)]));
    writeWholeFile(path, file);
    ASSERT_TRUE(index.open(path));
    // With HH, position 1 already names TT, which sorts after HH, so HH goes in front of every
    // symbol even though the table is not sorted.
    for (const char* t : {"HH", "AA", "ZZ", "NN"}) {
        ASSERT_TRUE(store(QString::fromLatin1(t)));
        reference.insert(t);
        EXPECT_EQ(linksIn(readWholeFile(path)), reference.links) << t;
    }
    // An unsorted table is not treated as damage: nothing is shown to the user.
    EXPECT_TRUE(env.dialogs.messages().isEmpty());
}

TEST_F(QuoteIndexTest, BrokenLinkChangesNothingOutsideTheRecords)
{
    index.close();
    ReferenceOrder reference;
    reference.tickers = {"BB", "DD", "FF"};
    // Position 1 names record 99, beyond the file, and no position names record 3 (FF).
    reference.links = {99, 1, 2};
    QByteArray file;
    for (qint32 r = 1; r <= 3; ++r)
        file += recordBytes(reference.links[size_t(r - 1)], QString::fromLatin1(reference.tickers[size_t(r - 1)]), 1.5f);
    writeWholeFile(path, file);
    ASSERT_TRUE(index.open(path));

    QString ff = QStringLiteral("ff");
    EXPECT_EQ(index.find(ff), 0) << "no position names FF";
    ASSERT_TRUE(store(QStringLiteral("CC"), 2.0f));
    reference.insert("CC");
    EXPECT_TRUE(env.dialogs.entries().isEmpty());

    const QByteArray after = readWholeFile(path);
    // CC is appended as record 4; the old records may change only in their 4-byte link.
    ASSERT_EQ(after.size(), 4 * 423);
    EXPECT_EQ(linksIn(after), reference.links);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(after.mid(r * 423 + 4, 419), file.mid(r * 423 + 4, 419)) << "record " << r + 1;
    // The broken position and the unnamed FF are left out, so only the symbols that the valid
    // links reach are listed.
    EXPECT_EQ(index.symbols(), QStringList({QStringLiteral("BB"), QStringLiteral("CC"), QStringLiteral("DD")}));
    QString cc = QStringLiteral("CC");
    EXPECT_EQ(index.find(cc), 4);
}

TEST_F(QuoteIndexTest, FindQuoteMatchesTheNormalisedSymbolAndLeavesTheCallersText)
{
    index.close();
    // Opens the program-wide index used by StoreQuote, FindQuote, CountQuotes and CloseQuoteIndex,
    // on this test's file.
    QuoteIndexScope programIndex(path);
    ASSERT_TRUE(programIndex.isOpen());
    for (const char* t : {"MSFT", "IBM", "AAPL", "\xe9" "cu"}) {
        QuoteRecord q = quote(QString::fromLatin1(t));
        ASSERT_TRUE(StoreQuote(q, DataKind::Quote));
    }
    struct Row {
        const char* given;
        const char* after;
        qint32 record;
    };
    // FindQuote trims whitespace, including Latin-1 non-breaking space, tab and CR/LF, then
    // upper-cases, so é becomes É. Matching is exact: a prefix or a longer symbol finds nothing.
    // Empty text and a 24-character symbol that cannot be stored give 0. Records are numbered in
    // storing order.
    const Row rows[] = {
        {" msft ", "MSFT", 1},
        {"ibm", "IBM", 2},
        {"\taapl", "AAPL", 3},
        {"   ", "", 0},
        {"MSF", "MSF", 0},
        {"msftx", "MSFTX", 0},
        {"\xa0ibm\r\n", "IBM", 2},
        {" \xe9" "cu", "\xc9" "CU", 4},
        {"\xc9" "CU", "\xc9" "CU", 4},
        {"aaplaaplaaplaaplaaplaapl ", "AAPLAAPLAAPLAAPLAAPLAAPL", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.given);
        const QString ticker = QString::fromLatin1(row.given);
        EXPECT_EQ(FindQuote(ticker), row.record);
        EXPECT_EQ(FindQuote(QString::fromLatin1(row.after)), row.record) << "the normalised form finds the same record";
    }
    EXPECT_EQ(CountQuotes(), 4);
    CloseQuoteIndex();
    QString msft = QStringLiteral("MSFT");
    EXPECT_EQ(FindQuote(msft), 0) << "a closed index finds nothing";
}

TEST_F(QuoteIndexTest, KindsDecideWhatAKnownSymbolKeeps)
{
    env.clock.setUtc(QDateTime(QDate(2004, 3, 15), QTime(16, 0), Qt::UTC));
    QuoteRecord first = quote(QStringLiteral("MSFT"), 25.0f);
    first.CompanyName = QStringLiteral("Microsoft");
    first.Industry = QStringLiteral("Software");
    ASSERT_TRUE(index.store(first, DataKind::Details));
    ASSERT_TRUE(store(QStringLiteral("AAPL")));

    env.clock.advanceSeconds(60);
    QuoteRecord q = quote(QStringLiteral("msft"), 26.0f);
    q.CompanyName = QStringLiteral("Other name");
    q.Bid = 25.9f;
    q.HistoryCount = 500;
    // A Quote store for a known symbol takes the price and bid but keeps the stored name and
    // industry. It does not take HistoryCount, and it stamps QuoteUpdated with Now().
    ASSERT_TRUE(index.store(q, DataKind::Quote));
    QuoteRecord r = stored(QStringLiteral("MSFT"));
    EXPECT_EQ(r.CompanyName, QStringLiteral("Microsoft"));
    EXPECT_EQ(r.Industry, QStringLiteral("Software"));
    EXPECT_FLOAT_EQ(r.LastPrice, 26.0f);
    EXPECT_FLOAT_EQ(r.Bid, 25.9f);
    EXPECT_EQ(r.HistoryCount, 0);
    EXPECT_DOUBLE_EQ(r.QuoteUpdated, Now());
    EXPECT_DOUBLE_EQ(r.DetailsUpdated, 0.0);

    env.clock.advanceSeconds(60);
    QuoteRecord h = quote(QStringLiteral("MSFT"), 99.0f);
    h.HistoryCount = 1300;
    h.HistoryFirst = 19990104;
    h.HistoryLast = 20040312;
    h.HistoricalUpdated = Now();
    h.CompanyName = QStringLiteral("Ignored");
    // A History store takes only the history count, range and stamp; price and name stay.
    ASSERT_TRUE(index.store(h, DataKind::History));
    r = stored(QStringLiteral("MSFT"));
    EXPECT_EQ(r.HistoryCount, 1300);
    EXPECT_EQ(r.HistoryFirst, 19990104);
    EXPECT_EQ(r.HistoryLast, 20040312);
    EXPECT_DOUBLE_EQ(r.HistoricalUpdated, Now());
    EXPECT_FLOAT_EQ(r.LastPrice, 26.0f);
    EXPECT_EQ(r.CompanyName, QStringLiteral("Microsoft"));

    env.clock.advanceSeconds(60);
    QuoteRecord d = quote(QStringLiteral("Msft"), 1.0f);
    d.CompanyName = QStringLiteral("Microsoft Corp");
    d.OrderLink = 77;
    // A Details store replaces the whole record, so fields it leaves unset come back null or zero.
    // The record's own link stays at 2 (MSFT is record 1, at position 1, naming AAPL's record 2),
    // and the caller's 77 is overwritten.
    ASSERT_TRUE(index.store(d, DataKind::Details));
    EXPECT_EQ(d.OrderLink, 2) << "the stored link is kept";
    r = stored(QStringLiteral("MSFT"));
    EXPECT_EQ(r.CompanyName, QStringLiteral("Microsoft Corp"));
    EXPECT_TRUE(r.Industry.isNull()) << "details replace the whole record";
    EXPECT_EQ(r.HistoryCount, 0);
    EXPECT_EQ(r.OrderLink, 2);
    EXPECT_DOUBLE_EQ(r.DetailsUpdated, Now());
    EXPECT_DOUBLE_EQ(r.QuoteUpdated, Now());
    EXPECT_EQ(symbolsByPosition(), QStringList({QStringLiteral("AAPL"), QStringLiteral("MSFT")}));

    const QByteArray before = readWholeFile(path);
    // A kind outside the enumerated ones is refused and leaves the file as it was.
    EXPECT_FALSE(store(QStringLiteral("MSFT"), 5.0f, DataKind(3)));
    EXPECT_EQ(readWholeFile(path), before);
}

TEST_F(QuoteIndexTest, NewSymbolFromAHistorySummaryIsAnEmptyRecord)
{
    // Run twice: into an empty file and after one other symbol. The file is removed between passes
    // so each pass starts fresh.
    for (int existing : {0, 1}) {
        SCOPED_TRACE(existing ? "after another symbol" : "into an empty file");
        if (existing)
            ASSERT_TRUE(store(QStringLiteral("AAA"), 3.0f));
        QuoteRecord h = quote(QStringLiteral(" zz "), 12.0f);
        h.CompanyName = QStringLiteral("Not kept");
        h.HistoryCount = 40;
        h.HistoryFirst = 20040102;
        h.HistoryLast = 20040227;
        h.HistoricalUpdated = 38061.25;
        // A new symbol from History becomes the EmptyQuote defaults plus the four history fields;
        // the given price and name are dropped, and " zz " is trimmed and upper-cased.
        ASSERT_TRUE(index.store(h, DataKind::History));
        const QuoteRecord r = stored(QStringLiteral("ZZ"));
        EXPECT_EQ(r.Ticker, QStringLiteral("ZZ"));
        EXPECT_EQ(r.CompanyName, QStringLiteral("No name found"));
        EXPECT_EQ(r.Exchange, QStringLiteral("I dunno"));
        EXPECT_EQ(r.Industry, QStringLiteral("unknown"));
        EXPECT_EQ(r.DivDate, QStringLiteral("n/a"));
        EXPECT_FLOAT_EQ(r.LastPrice, 0.0f);
        EXPECT_EQ(r.HistoryCount, 40);
        EXPECT_EQ(r.HistoryFirst, 20040102);
        EXPECT_EQ(r.HistoryLast, 20040227);
        EXPECT_DOUBLE_EQ(r.HistoricalUpdated, 38061.25);
        EXPECT_EQ(r.OrderLink, h.OrderLink);
        index.close();
        QFile::remove(path);
        ASSERT_TRUE(index.open(path));
    }
}

TEST_F(QuoteIndexTest, ResetAndMarksChangeOnlyTheirFields)
{
    env.clock.setUtc(QDateTime(QDate(2004, 3, 15), QTime(21, 5, 30), Qt::UTC));
    // Local time is five hours behind UTC, so 21:05:30 UTC is stamped as 16:05:30 local.
    env.clock.setLocalOffsetSeconds(-5 * 3600);
    QuoteRecord q = quote(QStringLiteral("IBM"), 91.5f);
    q.CompanyName = QStringLiteral("IBM Corp");
    q.HistoryCount = 10;
    q.HistoryFirst = 20040301;
    q.HistoryLast = 20040312;
    q.HistoricalUpdated = q.NoDataStamp = q.QuoteUpdated = q.DetailsUpdated = 38000;
    q.ReservedDate1 = q.ReservedDate2 = 1;
    ASSERT_TRUE(index.store(q, DataKind::Quote));
    ASSERT_TRUE(store(QStringLiteral("AA")));

    ASSERT_TRUE(index.markQuoted(QStringLiteral(" ibm")));
    EXPECT_EQ(fromDateSerial(stored(QStringLiteral("IBM")).QuoteUpdated),
              QDateTime(QDate(2004, 3, 15), QTime(16, 5, 30)));
    env.clock.advanceSeconds(3600);
    // One hour later NoDataStamp becomes 17:05:30, while QuoteUpdated stays at 16:05:30.
    ASSERT_TRUE(index.markNoData(QStringLiteral("IBM")));
    QuoteRecord r = stored(QStringLiteral("IBM"));
    EXPECT_EQ(fromDateSerial(r.NoDataStamp), QDateTime(QDate(2004, 3, 15), QTime(17, 5, 30)));
    EXPECT_EQ(fromDateSerial(r.QuoteUpdated), QDateTime(QDate(2004, 3, 15), QTime(16, 5, 30)));
    EXPECT_DOUBLE_EQ(r.DetailsUpdated, 38000);

    // reset clears the six date stamps and the three history fields but keeps price, name and
    // link.
    ASSERT_TRUE(index.reset(QStringLiteral("ibm")));
    r = stored(QStringLiteral("IBM"));
    for (double stamp : {r.NoDataStamp, r.HistoricalUpdated, r.QuoteUpdated, r.DetailsUpdated, r.ReservedDate1,
                         r.ReservedDate2})
        EXPECT_EQ(stamp, 0.0);
    EXPECT_EQ(r.HistoryCount, 0);
    EXPECT_EQ(r.HistoryFirst, 0);
    EXPECT_EQ(r.HistoryLast, 0);
    EXPECT_FLOAT_EQ(r.LastPrice, 91.5f);
    EXPECT_EQ(r.CompanyName, QStringLiteral("IBM Corp"));
    EXPECT_EQ(r.OrderLink, 2);

    const QByteArray before = readWholeFile(path);
    // An unknown symbol is reported as Kept rather than as a failure; the mark calls return false
    // for unknown or empty symbols, and the file is unchanged.
    EXPECT_EQ(index.reset(QStringLiteral("XYZ")).code(), StoreCode::Kept) << "nothing to forget";
    EXPECT_FALSE(index.markQuoted(QStringLiteral("XYZ")));
    EXPECT_FALSE(index.markNoData(QStringLiteral("")));
    EXPECT_EQ(readWholeFile(path), before);
}

TEST_F(QuoteIndexTest, AnotherReaderSeesEveryWriteAtOnce)
{
    QFile other(path);
    // Unbuffered, so every read goes to the file and shows only what the index has already written
    // there.
    ASSERT_TRUE(other.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    const auto seen = [&other] {
        other.seek(0);
        return other.readAll();
    };
    ASSERT_TRUE(store(QStringLiteral("MM"), 1.0f));
    EXPECT_EQ(seen().size(), 423);
    ASSERT_TRUE(store(QStringLiteral("AA"), 2.0f));
    ASSERT_TRUE(store(QStringLiteral("BB"), 3.0f));
    // MM is record 1, AA record 2 and BB record 3, so the links in sorted order are {2, 3, 1}.
    EXPECT_EQ(linksIn(seen()), std::vector<qint32>({2, 3, 1}));
    ASSERT_TRUE(store(QStringLiteral("MM"), 4.5f));
    EXPECT_FLOAT_EQ(decodeQuote(seen().left(423)).LastPrice, 4.5f);
    ASSERT_TRUE(index.markNoData(QStringLiteral("BB")));
    // BB is record 3, at byte 2 * 423.
    EXPECT_DOUBLE_EQ(decodeQuote(seen().mid(2 * 423, 423)).NoDataStamp, Now());
    EXPECT_EQ(seen(), readWholeFile(path));
}

TEST_F(QuoteIndexTest, WritesThroughAnotherHandleAreTakenIntoAccount)
{
    QuoteIndex second;
    ASSERT_TRUE(second.open(path));
    ASSERT_TRUE(store(QStringLiteral("MM")));
    QuoteRecord q = quote(QStringLiteral("AA"));
    // The second handle inserts AA between stores of the first, which must take the new record
    // into account before placing BB.
    ASSERT_TRUE(second.store(q, DataKind::Quote));
    ASSERT_TRUE(store(QStringLiteral("BB")));
    ReferenceOrder reference;
    for (const char* t : {"MM", "AA", "BB"})
        reference.insert(t);
    EXPECT_EQ(linksIn(readWholeFile(path)), reference.links);
    QString aa = QStringLiteral("aa");
    EXPECT_EQ(index.find(aa), 2);
    EXPECT_EQ(second.count(), 3);
}

TEST_F(QuoteIndexTest, HandlesTakingTurnsKeepTheSameTableAsTheFile)
{
    QuoteIndex second;
    ASSERT_TRUE(second.open(path));
    std::mt19937 rng(20070311);
    ReferenceOrder reference;
    std::set<QString> seen;
    for (int i = 0; i < 300; ++i) {
        // Every third store goes through the second handle, so both handles alternate as writers.
        QuoteIndex& writer = i % 3 == 0 ? second : index;
        const QString ticker = randomTicker(rng);
        QuoteRecord q = quote(ticker, float(i));
        ASSERT_TRUE(writer.store(q, DataKind::Quote));
        if (seen.insert(ticker).second)
            reference.insert(ticker.toLatin1());
        // The handle that did not write finds the symbol at once, at the same record.
        QuoteIndex& other = &writer == &index ? second : index;
        QString t = ticker;
        ASSERT_EQ(other.find(t), index.find(t)) << ticker.toStdString();
        ASSERT_GT(index.find(t), 0);
    }
    ASSERT_EQ(linksIn(readWholeFile(path)), reference.links);
    const QStringList bySymbol = symbolsByPosition();
    EXPECT_EQ(index.symbols(), bySymbol);
    EXPECT_EQ(second.symbols(), bySymbol);
    for (qint32 r = 1; r <= qint32(reference.tickers.size()); ++r) {
        QString t = QString::fromLatin1(reference.tickers[size_t(r - 1)]);
        ASSERT_EQ(index.find(t), r);
        ASSERT_EQ(second.find(t), r);
    }
}

TEST_F(QuoteIndexTest, RecordAddedByAnotherProgramIsTakenInAtTheNextCount)
{
    ASSERT_TRUE(store(QStringLiteral("MM")));
    ASSERT_TRUE(store(QStringLiteral("CC")));
    // Another program appends AA, the new first symbol, by the insertion rule.
    ReferenceOrder reference;
    for (const char* t : {"MM", "CC", "AA"})
        reference.insert(t);
    QByteArray bytes;
    for (qint32 r = 1; r <= 3; ++r)
        bytes += recordBytes(reference.links[size_t(r - 1)], QString::fromLatin1(reference.tickers[size_t(r - 1)]));
    // Rewrites the file behind the open handle, as another program would.
    writeWholeFile(path, bytes);

    // count re-reads the file, so the outside record is known without reopening.
    EXPECT_EQ(index.count(), 3);
    QString aa = QStringLiteral("aa");
    EXPECT_EQ(index.find(aa), 3);
    EXPECT_EQ(index.symbols(), QStringList({QStringLiteral("AA"), QStringLiteral("CC"), QStringLiteral("MM")}));
    ASSERT_TRUE(store(QStringLiteral("BB")));
    reference.insert("BB");
    EXPECT_EQ(linksIn(readWholeFile(path)), reference.links);
}

TEST_F(QuoteIndexTest, SymbolsThatCannotBeStoredChangeNothing)
{
    ASSERT_TRUE(store(QStringLiteral("MSFT")));
    const QByteArray before = readWholeFile(path);
    struct Row {
        const char* ticker;
        bool namesSymbol;
    };
    // Empty and blank symbols are refused without naming a symbol. Eleven or twelve characters
    // after trimming are refused, naming the trimmed, upper-cased symbol.
    const Row rows[] = {{"", false}, {"   ", false}, {"ABCDEFGHIJK", true}, {" abcdefghijkl ", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ticker);
        const StoreResult stored = store(QString::fromLatin1(row.ticker), 1.0f);
        EXPECT_EQ(stored.code(), StoreCode::Refused);
        EXPECT_FALSE(stored.message().isEmpty());
        if (row.namesSymbol)
            EXPECT_TRUE(stored.message().contains(QString::fromLatin1(row.ticker).trimmed().toUpper()));
        EXPECT_EQ(readWholeFile(path), before);
    }
    EXPECT_TRUE(env.dialogs.entries().isEmpty());
    // Ten characters fit exactly.
    EXPECT_TRUE(store(QStringLiteral("ABCDEFGHIJ")));
}

TEST_F(QuoteIndexTest, FileOfPartRecordsIsReadButNeverWritten)
{
    struct Row {
        const char* name;
        int extraBytes;
        qint32 count;
    };
    // 846 + 100 bytes counts as 2 records, and 846 + 300 as 3.
    const Row rows[] = {{"a short tail rounds down", 100, 2}, {"a long tail rounds up", 300, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        index.close();
        env.dialogs.clear();
        const QByteArray damaged = recordBytes(2, QStringLiteral("BB"), 2.0f) + recordBytes(1, QStringLiteral("AA"))
            + QByteArray(row.extraBytes, '\x7f');
        writeWholeFile(path, damaged);
        ASSERT_TRUE(index.open(path));
        // The handle still opens: lookups and reads work, but every change is refused as Damaged
        // and the file keeps its bytes.
        EXPECT_TRUE(index.isDamaged());
        const StoreResult health = index.health();
        EXPECT_EQ(health.code(), StoreCode::Damaged);
        EXPECT_TRUE(health.message().contains(QStringLiteral("not a whole number"))) << health.message().toStdString();
        EXPECT_EQ(index.count(), row.count);
        QString bb = QStringLiteral("BB");
        EXPECT_EQ(index.find(bb), 1);
        EXPECT_FLOAT_EQ(index.read(1).LastPrice, 2.0f);

        EXPECT_FALSE(store(QStringLiteral("CC")));
        EXPECT_FALSE(store(QStringLiteral("BB"), 5.0f));
        EXPECT_EQ(index.markQuoted(QStringLiteral("AA")).code(), StoreCode::Damaged);
        EXPECT_EQ(index.reset(QStringLiteral("AA")).code(), StoreCode::Damaged);
        EXPECT_EQ(readWholeFile(path), damaged);
        EXPECT_TRUE(env.dialogs.entries().isEmpty());
    }
}

// Records read many at a time are the records read one at a time, whatever the numbers
// asked for: in any order, repeated, outside the file, few in a long file, or in a file
// whose last record is cut short.
TEST_F(QuoteIndexTest, RecordsReadTogetherAreTheRecordsReadOneByOne)
{
    // Sixty symbols S00..S59, stored in order, so record n holds price n.
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(store(QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0')), float(i + 1)));
    const auto check = [this](const std::vector<qint32>& numbers) {
        const std::vector<QuoteRecord> together = index.read(numbers);
        ASSERT_EQ(together.size(), numbers.size());
        for (size_t i = 0; i < numbers.size(); ++i)
            EXPECT_EQ(encodeQuote(together[i]), encodeQuote(index.read(numbers[i]))) << numbers[i];
    };
    std::vector<qint32> all;
    for (qint32 n = 1; n <= 60; ++n)
        all.push_back(n);
    const struct Row {
        const char* name;
        std::vector<qint32> numbers;
    } rows[] = {
        {"every record", all},
        {"backwards and repeated", {60, 7, 7, 31, 1, 60}},
        {"outside the file", {0, -4, 61, 5000, 3}},
        {"few of a long file", {2, 59}},
        {"none", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        check(row.numbers);
    }
    EXPECT_FLOAT_EQ(index.read(std::vector<qint32>{1, 60})[1].LastPrice, index.read(60).LastPrice);

    index.close();
    // Keeps 59 whole records and 300 bytes of the 60th, which must still read the same both ways.
    writeWholeFile(path, readWholeFile(path).left(59 * kQuoteRecordLength + 300));
    ASSERT_TRUE(index.open(path));
    SCOPED_TRACE("the last record cut short");
    check(all);
}

TEST_F(QuoteIndexTest, FailedGrowthLeavesTheFileAsItWas)
{
    for (const char* t : {"AA", "BB", "CC"})
        ASSERT_TRUE(store(QString::fromLatin1(t)));
    const QByteArray before = readWholeFile(path);

    // The file may grow by 100 bytes only: the new record cannot be written whole.
    StoreResult stored;
    {
        // A record needs 423 bytes, so appending one past a 100-byte margin fails. The limit ends
        // with the scope, before the next store.
        FileSizeLimit limit(before.size() + 100);
        ASSERT_TRUE(limit.isSet());
        stored = store(QStringLiteral("AB"));
    }

    EXPECT_EQ(stored.code(), StoreCode::IoError);
    EXPECT_TRUE(env.dialogs.entries().isEmpty());
    // The message names the file, the cause, the refused symbol and the count kept.
    EXPECT_EQ(stored.message(),
              path + QStringLiteral(": the file is larger than the system allows; AB was not stored, the quote "
                                    "index keeps its 3 symbols."));
    EXPECT_EQ(readWholeFile(path), before);
    EXPECT_EQ(index.count(), 3);
    QString ab = QStringLiteral("AB");
    EXPECT_EQ(index.find(ab), 0);

    // With the limit lifted, the same handle inserts AB as if the failure had never happened.
    ASSERT_TRUE(store(QStringLiteral("AB")));
    ReferenceOrder reference;
    for (const char* t : {"AA", "BB", "CC", "AB"})
        reference.insert(t);
    EXPECT_EQ(linksIn(readWholeFile(path)), reference.links);
}

TEST(QuoteIndexOpen, FolderThatCannotBeMadeIsReported)
{
    ScopedTestEnvironment env;
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("not-a-folder"));
    // A plain file where the folder should be, so the Database folder under it cannot be made.
    writeWholeFile(blocker, "x");
    // Closes the program-wide index when the test ends, whatever assertion fails first.
    CloseQuoteIndexAtEnd closeIndex;
    FoldersScope folders(foldersUnder(blocker));
    const StoreResult refused = OpenQuoteIndex();
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.message().contains(blocker)) << refused.message().toStdString();
    QuoteRecord q;
    q.Ticker = QStringLiteral("MSFT");
    // While the program-wide index is not open, StoreQuote refuses.
    EXPECT_FALSE(StoreQuote(q, DataKind::Quote));

    setAppFolders(foldersUnder(dir.filePath(QStringLiteral("root"))));
    const StoreResult opened = OpenQuoteIndex();
    ASSERT_TRUE(opened) << opened.message().toStdString();
    // OpenQuoteIndex creates the Database folder and the file under the current app folders.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("root/Database/Index4.dat"))));
    EXPECT_TRUE(StoreQuote(q, DataKind::Quote));
    EXPECT_TRUE(FlushQuoteIndex());
    CloseQuoteIndex();

    QuoteIndex index;
    // Opening a path under a plain file fails with IoError naming that file.
    const StoreResult notOpened = index.open(blocker + QStringLiteral("/Index4.dat"));
    EXPECT_EQ(notOpened.code(), StoreCode::IoError);
    EXPECT_TRUE(notOpened.message().contains(blocker));
}

// The store never runs the event loop: what is queued runs after the lookup, not in it.
TEST(QuoteIndexEvents, LookupsNeverRunPendingEvents)
{
    ScopedTestEnvironment env;
    QTemporaryDir dir;
    int argc = 1;
    char name[] = "test_store";
    char* argv[] = {name, nullptr};
    // The application object is needed for the queued call below to be delivered.
    QCoreApplication app(argc, argv);
    QuoteIndexScope programIndex(dir.filePath(QStringLiteral("Index4.dat")));
    ASSERT_TRUE(programIndex.isOpen());
    QStringList all;
    // Stored in descending order, so each new symbol sorts first; prepending keeps all in
    // ascending order.
    for (int i = 649; i >= 0; --i) {
        QuoteRecord q;
        q.Ticker = QStringLiteral("S%1").arg(i, 3, 10, QLatin1Char('0'));
        q.LastPrice = float(i) / 4;
        ASSERT_TRUE(StoreQuote(q, DataKind::Quote));
        all.prepend(q.Ticker);
    }
    // Queued, so ZZZ is stored only when the event loop runs, never during the lookups below.
    QMetaObject::invokeMethod(
        &app,
        [] {
            QuoteRecord q;
            q.Ticker = QStringLiteral("ZZZ");
            q.LastPrice = 9.25f;
            EXPECT_TRUE(StoreQuote(q, DataKind::Quote));
        },
        Qt::QueuedConnection);
    EXPECT_EQ(LastPriceText(QStringLiteral("zzz")), QString());
    // Prices are i / 4, so S006 gives 1.5 and S000 gives 0.
    EXPECT_EQ(LastPriceText(QStringLiteral("S006")), QStringLiteral("1.5"));
    EXPECT_EQ(LastPriceText(QStringLiteral("S000")), QStringLiteral("0"));
    EXPECT_EQ(ListQuoteSymbols(), all);
    EXPECT_EQ(CountQuotes(), 650);

    // Runs the queued store now; ZZZ sorts after every S symbol and joins the end of the list.
    QCoreApplication::processEvents();
    EXPECT_EQ(LastPriceText(QStringLiteral("zzz")), QStringLiteral("9.25"));
    EXPECT_EQ(ListQuoteSymbols(), all << QStringLiteral("ZZZ"));
}
