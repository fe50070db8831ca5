/*
 * Turns the [upstream] section of services.ini into UpstreamSettings and back into text.
 * readUpstreamSettings loads the file from the data root, hands its text to parseUpstreamSettings
 * and then sets the cache folder. The parser goes line by line and keeps only keys inside
 * [upstream]. For each value it cannot read, it notes one problem and leaves that field as it was.
 * After all lines, it fills the token from the environment and checks a csv template as a whole.
 * servicesIniText writes the [services] and [upstream] sections back out, and writeServicesIni
 * stores that text through TextFile, while name(), label() and shown() derive display text,
 * shown() masking the token.
 */
#include "UpstreamSettings.h"

#include "TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

const char kSection[] = "upstream";
const char kTokenVariable[] = "TARNBECK_TOKEN";
// Upper bounds for readCount: a per-hour or per-day count may go up to a million, a time-out up to
// 300 seconds.
const int kMaxRequests = 1000000;
const int kMaxTimeoutSeconds = 300;

// A null list is allowed: the complaint is then dropped rather than collected.
void note(QStringList* problems, const QString& line)
{
    if (problems)
        *problems << line;
}

// Accepts only a whole number within [low, high] and writes `out` only then, so a rejected value
// leaves the caller's current value in place; e.g. "0" or "abc" for requests_per_hour keeps 40.
bool readCount(const QString& value, int low, int high, int& out)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < low || n > high)
        return false;
    out = n;
    return true;
}

} // namespace

QString UpstreamSettings::name() const
{
    switch (source) {
    case UpstreamSource::Tiingo:
        return QStringLiteral("tiingo");
    case UpstreamSource::Csv: {
        // Braces are swapped for underscores before parsing so placeholders such as {symbol} do
        // not make QUrl reject the template; only the host of the neutralised URL is used.
        const QString host = QUrl(QString(historyTemplate).replace(QLatin1Char('{'), QLatin1Char('_'))
                                      .replace(QLatin1Char('}'), QLatin1Char('_')))
                                 .host();
        return host.isEmpty() ? QStringLiteral("csv") : host;
    }
    // None falls out of the switch and gets an empty name.
    case UpstreamSource::None:
        break;
    }
    return QString();
}

QString UpstreamSettings::label() const
{
    return isSet() ? QStringLiteral("Data: %1").arg(name()) : QStringLiteral("Sample data (replayed)");
}

// Masks the token both as written and percent-encoded, because a csv template carries it inside a
// URL where reserved characters appear encoded; the second replacement runs only when encoding
// changed the text. With no token there is nothing to mask.
QString UpstreamSettings::shown(const QString& text) const
{
    if (token.isEmpty())
        return text;
    QString out = text;
    out.replace(token, QStringLiteral("<token>"));
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(token));
    if (encoded != token)
        out.replace(encoded, QStringLiteral("<token>"));
    return out;
}

// Blank lines and lines starting with ; or # are skipped, and a [name] line decides whether the
// following keys count, so keys outside [upstream] and lines without '=' are ignored. Keys are
// matched in lower case, unknown keys pass silently, and a later line for the same key overrides
// an earlier one.
UpstreamSettings parseUpstreamSettings(const QString& iniText, QStringList* problems)
{
    UpstreamSettings s;
    bool inSection = false;
    const QStringList lines = iniText.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection = line.mid(1, line.size() - 2).trimmed().compare(QLatin1String(kSection),
                                                                       Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inSection || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        QString value = line.mid(eq + 1).trimmed();
        // A comment after the value: " ; ..." (a URL may hold ";" without a blank before it).
        const qsizetype comment = value.indexOf(QLatin1String(" ;"));
        if (comment >= 0)
            value = value.left(comment).trimmed();
        const auto bad = [&](const QString& why) {
            note(problems, QStringLiteral("services.ini line %1: %2 \"%3\" %4").arg(i + 1).arg(key, value, why));
        };
        if (key == QLatin1String("source")) {
            const QString v = value.toLower();
            if (v == QLatin1String("tiingo"))
                s.source = UpstreamSource::Tiingo;
            else if (v == QLatin1String("csv"))
                s.source = UpstreamSource::Csv;
            else if (v.isEmpty() || v == QLatin1String("sample") || v == QLatin1String("none"))
                s.source = UpstreamSource::None;
            else
                bad(QStringLiteral("is not a source (tiingo or csv); the sample data is used"));
        } else if (key == QLatin1String("token")) {
            // Taken as written with no check; an empty value leaves the token empty, so the
            // environment fallback below still applies.
            s.token = value;
        } else if (key == QLatin1String("base")) {
            // Trailing slashes are dropped so that paths of the form {base}/tiingo/... do not get
            // a double slash; the trimmed text, not QUrl's rendering of it, is what gets stored.
            while (value.endsWith(QLatin1Char('/')))
                value.chop(1);
            const QUrl url(value);
            if (url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
                && !url.host().isEmpty())
                s.base = value;
            else
                bad(QStringLiteral("is not an http or https address; the default is used"));
        } else if (key == QLatin1String("ca_file")) {
            s.caFile = value;
        } else if (key == QLatin1String("prices")) {
            const QString v = value.toLower();
            if (v == QLatin1String("raw"))
                s.prices = PriceBasis::Raw;
            else if (v == QLatin1String("adjusted"))
                s.prices = PriceBasis::Adjusted;
            else
                bad(QStringLiteral("is not adjusted or raw; adjusted prices are used"));
        } else if (key == QLatin1String("history")) {
            // Stored as given here and checked only after all lines, once the final source is
            // known.
            s.historyTemplate = value;
        } else if (key == QLatin1String("symbol_case")) {
            const QString v = value.toLower();
            // An empty value is accepted and means the symbol is sent as typed.
            if (v.isEmpty() || v == QLatin1String("lower") || v == QLatin1String("upper"))
                s.symbolCase = v;
            else
                bad(QStringLiteral("is not lower or upper; the symbol is sent as typed"));
        } else if (key == QLatin1String("symbol_suffix")) {
            s.symbolSuffix = value;
        } else if (key == QLatin1String("requests_per_hour")) {
            // readCount leaves the field untouched on failure, so the message reports the value
            // that stays in force.
            if (!readCount(value, 1, kMaxRequests, s.requestsPerHour))
                bad(QStringLiteral("is not a number of requests; %1 is used").arg(s.requestsPerHour));
        } else if (key == QLatin1String("requests_per_day")) {
            if (!readCount(value, 1, kMaxRequests, s.requestsPerDay))
                bad(QStringLiteral("is not a number of requests; %1 is used").arg(s.requestsPerDay));
        } else if (key == QLatin1String("timeout")) {
            if (!readCount(value, 1, kMaxTimeoutSeconds, s.timeoutSeconds))
                bad(QStringLiteral("is not a number of seconds; %1 is used").arg(s.timeoutSeconds));
        }
    }
    // The environment is read only when the file gives no token. tokenFromEnvironment records that
    // the token came from there, so servicesIniText does not copy it into the file.
    if (s.token.isEmpty()) {
        s.token = qEnvironmentVariable(kTokenVariable).trimmed();
        s.tokenFromEnvironment = !s.token.isEmpty();
    }
    // Uses the same brace swap as name(). The template must hold the literal {symbol} and parse as
    // http or https; otherwise the source drops to None rather than keeping an unusable csv
    // source.
    if (s.source == UpstreamSource::Csv) {
        const QUrl url(QString(s.historyTemplate).replace(QLatin1Char('{'), QLatin1Char('_'))
                           .replace(QLatin1Char('}'), QLatin1Char('_')));
        if (!s.historyTemplate.contains(QLatin1String("{symbol}")) || !url.isValid()
            || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
            note(problems, QStringLiteral("services.ini: the csv source needs a history=https://... line "
                                          "holding {symbol}; the sample data is used"));
            s.source = UpstreamSource::None;
        }
    }
    // A tiingo source without a token stays selected; only a problem line is noted.
    if (s.source == UpstreamSource::Tiingo && s.token.isEmpty())
        note(problems, QStringLiteral("services.ini: tiingo needs a token (token=... or the environment "
                                      "variable TARNBECK_TOKEN)"));
    return s;
}

QString upstreamCacheDir(const QString& dataRoot)
{
    return QDir(dataRoot).filePath(QStringLiteral("Upstream"));
}

UpstreamSettings readUpstreamSettings(const QString& dataRoot, QStringList* problems)
{
    const QString path = QDir(dataRoot).filePath(QStringLiteral("services.ini"));
    QByteArray text;
    // An absent file reads as empty text and gives the default settings with no problem noted. A
    // file that fails to read also gives the defaults, but with the read error noted.
    if (QFileInfo::exists(path)) {
        QString error;
        if (!TextFile::readWhole(path, text, &error, kMaxServicesBytes)) {
            note(problems, error + QStringLiteral("; the sample data is used"));
            text.clear();
        }
    }
    UpstreamSettings s = parseUpstreamSettings(QString::fromUtf8(text), problems);
    // Set after parsing, so a result from this function always carries a cache folder.
    s.cacheDir = upstreamCacheDir(dataRoot);
    return s;
}

// Produces lines joined by CRLF with a trailing CRLF, or empty text when neither section has
// anything to write. [services] appears when any host is set and lists only those, and a blank
// line separates it from [upstream].
QString servicesIniText(const ServiceHosts& hosts, const UpstreamSettings& u)
{
    QStringList lines;
    const auto endpoint = [&](const char* key, const ServiceEndpoint& e) {
        if (e.isSet())
            lines << QStringLiteral("%1=%2").arg(QLatin1String(key), e.authority());
    };
    if (hosts.quote.isSet() || hosts.index.isSet() || hosts.history.isSet()) {
        lines << QStringLiteral("[services]");
        endpoint("quote", hosts.quote);
        endpoint("index", hosts.index);
        endpoint("history", hosts.history);
    }
    if (u.isSet()) {
        if (!lines.isEmpty())
            lines << QString();
        // A default-constructed value decides which keys to leave out: base and timeout are
        // written only when changed, while the two request limits and prices are always written.
        const UpstreamSettings defaults;
        lines << QStringLiteral("[upstream]");
        // isSet() has excluded None, so any source that is not tiingo here is csv.
        lines << QStringLiteral("source=%1").arg(u.source == UpstreamSource::Tiingo ? "tiingo" : "csv");
        // A token taken from TARNBECK_TOKEN is left out, so reading the file back fetches it from
        // the environment again.
        if (!u.token.isEmpty() && !u.tokenFromEnvironment)
            lines << QStringLiteral("token=") + u.token;
        if (u.source == UpstreamSource::Tiingo && u.base != defaults.base)
            lines << QStringLiteral("base=") + u.base;
        if (!u.caFile.isEmpty())
            lines << QStringLiteral("ca_file=") + u.caFile;
        lines << QStringLiteral("prices=%1").arg(u.prices == PriceBasis::Raw ? "raw" : "adjusted");
        if (u.source == UpstreamSource::Csv) {
            lines << QStringLiteral("history=") + u.historyTemplate;
            if (!u.symbolCase.isEmpty())
                lines << QStringLiteral("symbol_case=") + u.symbolCase;
            if (!u.symbolSuffix.isEmpty())
                lines << QStringLiteral("symbol_suffix=") + u.symbolSuffix;
        }
        lines << QStringLiteral("requests_per_hour=%1").arg(u.requestsPerHour);
        lines << QStringLiteral("requests_per_day=%1").arg(u.requestsPerDay);
        if (u.timeoutSeconds != defaults.timeoutSeconds)
            lines << QStringLiteral("timeout=%1").arg(u.timeoutSeconds);
    }
    return lines.isEmpty() ? QString() : lines.join(QLatin1String("\r\n")) + QStringLiteral("\r\n");
}

bool writeServicesIni(const QString& dataRoot, const ServiceHosts& hosts, const UpstreamSettings& upstream,
                      QString* error)
{
    // The whole file is regenerated from `hosts` and `upstream`, so other sections and any lines
    // or comments added by hand are not kept.
    const QString text = servicesIniText(hosts, upstream);
    return TextFile::writeLines(QDir(dataRoot).filePath(QStringLiteral("services.ini")),
                                TextFile::splitLines(text), error);
}
