/*
 * Reads the services.ini settings into a ServiceHosts. readServiceHosts loads the file under a
 * size cap and hands its text to parseServiceHosts, which walks the [services] section and passes
 * each value through parseEndpoint. Bad values and unreadable files become lines in problems and
 * leave the endpoint unset rather than failing. withBuiltIn is then applied to point the unset
 * endpoints at the local built-in service. bundledMarketDir separately finds the sample market
 * data folder.
 */
#include "ServiceHosts.h"

#include "HostPort.h"
#include "TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Matched against section headers ignoring case and surrounding spaces, so "[ Services ]" counts.
const char kSection[] = "services";

} // namespace

QString ServiceEndpoint::authority() const
{
    return joinHostPort(host, port);
}

ServiceHosts ServiceHosts::withBuiltIn(quint16 builtInPort) const
{
    // Works on a copy, so the caller's hosts keep their unset endpoints and needsBuiltIn still
    // reports them. problems is copied along.
    ServiceHosts out = *this;
    for (ServiceEndpoint* e : {&out.quote, &out.index, &out.history})
        if (!e->isSet()) {
            e->host = QStringLiteral("127.0.0.1");
            e->port = builtInPort;
        }
    return out;
}

bool parseEndpoint(const QString& input, ServiceEndpoint& endpoint)
{
    // The endpoint is reset before parsing, so nothing from its earlier value survives, whether
    // this value is read or not.
    endpoint = ServiceEndpoint();
    QString text = input.trimmed();
    if (text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        text = text.mid(7);
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return splitHostPort(text, endpoint.host, endpoint.port, HostForm::Checked);
}

ServiceHosts parseServiceHosts(const QString& iniText)
{
    ServiceHosts hosts;
    bool inSection = false;
    // Splits on LF only. The trimming below drops the CR of CRLF files.
    const QStringList lines = iniText.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        // Each header line decides afresh, so another section ends [services] and a later
        // [services] starts it again.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection = line.mid(1, line.size() - 2).trimmed().compare(QLatin1String(kSection),
                                                                       Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines outside the section and lines without "=" are ignored without a problem.
        if (!inSection || eq < 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        // Keys are lowercased, so "Quote" works. Unknown keys are skipped silently. A repeated key
        // overwrites the earlier value.
        ServiceEndpoint* target = key == QLatin1String("quote")     ? &hosts.quote
                                  : key == QLatin1String("index")   ? &hosts.index
                                  : key == QLatin1String("history") ? &hosts.history
                                                                    : nullptr;
        if (!target)
            continue;
        // An empty value puts the endpoint back to the built-in service, even after an earlier
        // line set it.
        if (value.isEmpty()) {
            *target = ServiceEndpoint();
        } else if (!parseEndpoint(value, *target)) {
            // i + 1 gives the 1-based line number, counting blank and comment lines too.
            hosts.problems << QStringLiteral("services.ini line %1: \"%2\" is not a host[:port]; "
                                             "the built-in service is used for %3")
                                  .arg(i + 1)
                                  .arg(value, key);
        }
    }
    return hosts;
}

ServiceHosts readServiceHosts(const QString& dataRoot)
{
    const QString path = QDir(dataRoot).filePath(QStringLiteral("services.ini"));
    // A missing file is not a problem: every endpoint stays unset and problems is empty.
    if (!QFileInfo::exists(path))
        return ServiceHosts();
    QByteArray text;
    QString error;
    if (!TextFile::readWhole(path, text, &error, kMaxServicesBytes)) {
        ServiceHosts hosts;
        hosts.problems << error + QStringLiteral("; the built-in service is used");
        return hosts;
    }
    return parseServiceHosts(QString::fromUtf8(text));
}

QString bundledMarketDir()
{
    // The environment variable wins without checking that the folder exists.
    const QString fromEnvironment = qEnvironmentVariable("TARNBECK_MARKET");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;

    QStringList candidates;
    // applicationDirPath needs an application object, so without one that candidate is skipped.
    if (QCoreApplication::instance())
        candidates << QDir(QCoreApplication::applicationDirPath())
                          .absoluteFilePath(QStringLiteral("../share/tarnbeck/market"));
    candidates << QStringLiteral(TARNBECK_INSTALLED_MARKET_DIR)
               << QStringLiteral(TARNBECK_SOURCE_MARKET_DIR);
    // The first candidate that is an existing folder is returned with ".." segments resolved by
    // cleanPath.
    for (const QString& dir : candidates)
        if (QFileInfo(dir).isDir())
            return QDir::cleanPath(dir);
    return QString();
}
