/*
 * Reads and writes the upstream cache folder: the per-symbol price files, the listings, the
 * per-symbol update states and the request log that carries a budget across runs. Every write
 * builds the whole file text in memory and hands it to writeWhole(), which replaces the file
 * through QSaveFile, so a failed write leaves the previous file. Readers skip the header line and
 * ignore rows they cannot use instead of failing. safeSymbol() guards the symbol of each history
 * file written and of each state read back.
 */
#include "UpstreamCache.h"

#include "FileError.h"
#include "ReplyFormat.h"
#include "TextFile.h"

#include <QDir>
#include <QSaveFile>

#include <cerrno>

namespace {

const char kListings[] = "symbols.csv";
const char kUpdates[] = "updates.txt";
const char kRequests[] = "requests.txt";

bool writeWhole(const QString& path, const QByteArray& data, QString* error)
{
    QSaveFile file(path);
    // errno is cleared before each step so that FileError::cause() sees only what that step set.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, FileError::cause(file, errno));
        return false;
    }
    errno = 0;
    if (file.write(data) != data.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, FileError::cause(file, errno));
        // Drops the temporary file, so the file at path keeps its old contents.
        file.cancelWriting();
        return false;
    }
    return true;
}

// Keeps a text to one CSV field: quotes are dropped, newlines become spaces, and a text with a
// comma is wrapped in quotes, so a name such as Acme, Inc. is written between double quotes.
QString csvField(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char('"'));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t.contains(QLatin1Char(',')) ? QLatin1Char('"') + t + QLatin1Char('"') : t;
}

} // namespace

bool safeSymbol(const QString& symbol)
{
    if (symbol.isEmpty() || symbol.size() > 20)
        return false;
    const QChar first = symbol[0];
    // Lower-case letters fail here and below, so symbols must arrive upper-cased: "BRK.B" passes,
    // while "brk.b" and "A/B" do not.
    if (!(first.isDigit() || (first >= QLatin1Char('A') && first <= QLatin1Char('Z')) || first == QLatin1Char('^')))
        return false;
    for (QChar c : symbol) {
        const bool ok = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || QStringLiteral(".^-_=").contains(c);
        if (!ok)
            return false;
    }
    return true;
}

QByteArray cachedPriceText(const QVector<PriceRow>& rows)
{
    QByteArray out = "Date,Open,High,Low,Close,Volume,Adj Close\n";
    // Reserves about 60 bytes per row to avoid repeated growth.
    out.reserve(out.size() + rows.size() * 60);
    for (const PriceRow& row : rows) {
        out += row.date().toString(Qt::ISODate).toLatin1();
        for (double v : {row.open, row.high, row.low, row.close}) {
            out += ',';
            out += priceText(v).toLatin1();
        }
        out += ',';
        out += QByteArray::number(row.volume);
        out += ',';
        out += priceText(row.adjClose).toLatin1();
        out += '\n';
    }
    return out;
}

bool UpstreamCache::load(MarketFolder& market, QHash<QString, UpstreamState>& states, QString* error,
                         const LogFunction& log)
{
    states.clear();
    if (!QDir().mkpath(m_dir)) {
        if (error)
            *error = QStringLiteral("%1: the cache folder cannot be made").arg(m_dir);
        return false;
    }
    // An empty cache is no failure here: the folder fills as symbols are fetched.
    (void)market.load(m_dir, log);
    QStringList lines;
    if (TextFile::readLines(QDir(m_dir).filePath(QLatin1String(kUpdates)), lines)) {
        // mid(1) skips the header line. Lines with fewer than four fields or an unsafe symbol are
        // skipped, and a day that does not parse leaves checkedDay invalid. A missing or
        // unreadable updates.txt leaves the states empty without failing.
        for (const QString& line : std::as_const(lines).mid(1)) {
            const QStringList f = line.split(QLatin1Char(','));
            if (f.size() < 4 || !safeSymbol(f[0].trimmed()))
                continue;
            UpstreamState st;
            st.source = f[1].trimmed();
            st.prices = f[2].trimmed();
            st.checkedDay = QDate::fromString(f[3].trimmed(), Qt::ISODate);
            states.insert(f[0].trimmed(), st);
        }
    }
    return true;
}

bool UpstreamCache::writeHistory(const SymbolHistory& history, QString* error)
{
    if (!safeSymbol(history.symbol)) {
        if (error)
            *error = QStringLiteral("\"%1\" is no symbol the cache keeps").arg(history.symbol);
        return false;
    }
    return writeWhole(QDir(m_dir).filePath(history.symbol + QStringLiteral(".csv")), cachedPriceText(history.rows),
                      error);
}

bool UpstreamCache::writeListings(const MarketFolder& market, const QStringList& symbols, QString* error)
{
    QByteArray out = "Symbol,Name,Exchange,MarketCapMillions,Splits\n";
    QStringList sorted = symbols;
    sorted.sort();
    for (const QString& symbol : std::as_const(sorted)) {
        const SymbolInfo info = market.info(symbol);
        out += QStringLiteral("%1,%2,%3,%4,%5\n")
                   .arg(symbol, csvField(info.name), csvField(info.exchange),
                        info.marketCapMillions > 0 ? QString::number(info.marketCapMillions) : QString(),
                        csvField(info.splits))
                   .toUtf8();
    }
    return writeWhole(QDir(m_dir).filePath(QLatin1String(kListings)), out, error);
}

bool UpstreamCache::writeStates(const QHash<QString, UpstreamState>& states, QString* error)
{
    // The keys are sorted so that the same states give the same file, whatever the hash order.
    QStringList symbols = states.keys();
    symbols.sort();
    QByteArray out = "Symbol,Source,Prices,CheckedDay\n";
    for (const QString& symbol : std::as_const(symbols)) {
        const UpstreamState& st = states[symbol];
        out += QStringLiteral("%1,%2,%3,%4\n")
                   .arg(symbol, st.source, st.prices, st.checkedDay.toString(Qt::ISODate))
                   .toUtf8();
    }
    return writeWhole(QDir(m_dir).filePath(QLatin1String(kUpdates)), out, error);
}

bool UpstreamCache::readBudget(const QString& source, UpstreamBudget& budget) const
{
    QStringList lines;
    // Returns false only when requests.txt cannot be read; the budget is then left as it was.
    if (!TextFile::readLines(QDir(m_dir).filePath(QLatin1String(kRequests)), lines))
        return false;
    QList<QDateTime> sent;
    QDateTime paused;
    for (const QString& line : std::as_const(lines).mid(1)) {
        const QStringList f = line.split(QLatin1Char(','));
        // Lines of other sources and times that do not parse are skipped; of several paused lines,
        // the last one wins.
        if (f.size() < 3 || f[0].trimmed() != source)
            continue;
        const QDateTime t = QDateTime::fromString(f[2].trimmed(), Qt::ISODate);
        if (!t.isValid())
            continue;
        if (f[1].trimmed() == QLatin1String("sent"))
            sent.append(t.toUTC());
        else if (f[1].trimmed() == QLatin1String("paused"))
            paused = t.toUTC();
    }
    // restore() sorts the times, so the line order in the file does not matter.
    budget.restore(sent, paused);
    return true;
}

bool UpstreamCache::writeBudget(const QString& source, const UpstreamBudget& budget, QString* error)
{
    // Other sources' lines are kept.
    QStringList lines;
    (void)TextFile::readLines(QDir(m_dir).filePath(QLatin1String(kRequests)), lines);
    QByteArray out = "Source,Kind,Utc\n";
    // Blank lines are dropped along with every line of this source, which is then written again
    // from the budget.
    for (const QString& line : std::as_const(lines).mid(1))
        if (!line.trimmed().isEmpty() && line.section(QLatin1Char(','), 0, 0).trimmed() != source)
            out += line.toUtf8() + '\n';
    for (const QDateTime& t : budget.sent())
        out += QStringLiteral("%1,sent,%2\n").arg(source, t.toUTC().toString(Qt::ISODate)).toUtf8();
    if (budget.pausedUntil().isValid())
        out += QStringLiteral("%1,paused,%2\n").arg(source, budget.pausedUntil().toUTC().toString(Qt::ISODate)).toUtf8();
    return writeWhole(QDir(m_dir).filePath(QLatin1String(kRequests)), out, error);
}
