/*
 * Supplies the fakes the downloader tests lean on: FullDisk installs a price-file opener whose
 * files refuse writes while a shared atomic flag is set. historyBody and httpReply build CSV
 * tables and whole HTTP replies. MiniService turns a raw request into such a reply, pulling its
 * query values with queryValue.
 */
#include "DownloaderTestSupport.h"

#include "PriceFile.h"
#include "RecordFile.h"

#include <QUrlQuery>

#include <cerrno>

namespace {

class FullDiskFile final : public RecordFile {
public:
    explicit FullDiskFile(std::shared_ptr<std::atomic<bool>> full) : m_full(std::move(full)) {}

protected:
    // While the flag is clear this is the plain RecordFile write; once it is set nothing is
    // written, ENOSPC is recorded as the system error and false is returned.
    bool writeAt(qint64 offset, const QByteArray& data) override
    {
        if (!*m_full)
            return RecordFile::writeAt(offset, data);
        setSystemError(ENOSPC);
        return false;
    }

private:
    std::shared_ptr<std::atomic<bool>> m_full;
};

} // namespace

FullDisk::FullDisk()
{
    // The lambda captures a copy of the shared pointer rather than this, so each file it opens
    // shares the flag that setFull changes.
    auto full = m_full;
    setPriceFileOpener([full] { return std::make_unique<FullDiskFile>(full); });
}

FullDisk::~FullDisk() { setPriceFileOpener(nullptr); }

QString historyBody(const QDate& from, const QDate& to, double base)
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    QString out = "Date,Open,High,Low,Close,Volume,Adj Close\n";
    // Walks back from to, so rows come newest first; days 6 and 7 of the week get no row.
    for (QDate d = to; d >= from; d = d.addDays(-1)) {
        if (d.dayOfWeek() > 5)
            continue;
        // Weekends still count in daysTo: with from on Monday 1 Oct 2007 and base 20, Friday 5 Oct
        // closes 20.04 and Monday 8 Oct closes 20.07, with open 19.97, high 20.57, low 19.57 and
        // volume 1007.
        const double close = base + 0.01 * from.daysTo(d);
        // %7 appears twice, so Adj Close repeats Close.
        out += QString("%1-%2-%3,%4,%5,%6,%7,%8,%7\n")
                   .arg(d.day())
                   .arg(kMonths[d.month() - 1])
                   .arg(d.year() % 100, 2, 10, QChar('0'))
                   .arg(close - 0.1, 0, 'f', 2)
                   .arg(close + 0.5, 0, 'f', 2)
                   .arg(close - 0.5, 0, 'f', 2)
                   .arg(close, 0, 'f', 2)
                   .arg(1000 + from.daysTo(d));
    }
    return out;
}

QByteArray httpReply(const QString& body)
{
    return "HTTP/1.0 200 OK\r\nServer: tarnbeck-test\r\nContent-Type: text/csv\r\nConnection: close\r\n\r\n"
        + body.toLatin1();
}

QString queryValue(const QByteArray& request, const QString& key)
{
    const QByteArray line = request.left(request.indexOf("\r\n"));
    // mid(4) drops "GET " and the length stops before the last space, leaving the target between
    // method and protocol.
    const QByteArray target = line.mid(4, line.lastIndexOf(' ') - 4);
    const QUrlQuery query(QString::fromLatin1(target.mid(target.indexOf('?') + 1)));
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

QByteArray MiniService::answer(const QByteArray& request) const
{
    const QString s = queryValue(request, "s");
    if (request.startsWith("GET /table.csv")) {
        if (s != symbol)
            return httpReply("<html>The requested URL was not found on this server.</html>\n");
        auto day = [&](const char* m, const char* d, const char* y) {
            // Months in the query count from zero, hence the +1.
            return QDate(queryValue(request, y).toInt(), queryValue(request, m).toInt() + 1, queryValue(request, d).toInt());
        };
        const QDate from = qMax(first, day("a", "b", "c"));
        const QDate to = qMin(last, day("d", "e", "f"));
        if (from > to)
            return httpReply("No Prices in this date range\n");
        // Shifting the base by first.daysTo(from) gives every day the price 20 + 0.01 ×
        // first.daysTo(day), whatever range was asked.
        return httpReply(historyBody(from, to, 20.0 + 0.01 * first.daysTo(from)));
    }
    if (s != symbol)
        return httpReply("\"" + s + "\",N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A,N/A\r\n");
    const bool details = queryValue(request, "f").startsWith("sd1");
    return httpReply((details ? detailsLine : quoteLine) + "\r\n");
}
