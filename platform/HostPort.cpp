/*
 * Reads and writes host-and-port text. splitHostPort finds the host and port text in one of three
 * ways: inside brackets, at a single colon, or taking a text with no colon or several as the whole
 * host. With HostForm::Checked it tests the host with looksLikeIpv6 when it is bracketed or holds
 * a colon, and with isHostName otherwise, before reading the port. joinHostPort writes the form
 * splitHostPort reads back.
 */
#include "HostPort.h"

#include <QStringList>

namespace {

bool isHostName(const QString& host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    for (QChar c : host)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'-' && c != u'.' && c != u'_')
            return false;
    return true;
}

// An IPv6 address as far as its form goes; the connection finds out the rest.
bool looksLikeIpv6(const QString& host)
{
    const qsizetype colons = host.count(u':');
    const bool compressed = host.contains(QLatin1String("::"));
    // Seven colons without "::" make eight groups, one "::" allows fewer groups, and a second "::"
    // is refused. "1::2" has two colons and passes, its empty middle group counting as valid.
    if (colons < 2 || colons > 7 || (!compressed && colons != 7)
        || host.indexOf(QLatin1String("::")) != host.lastIndexOf(QLatin1String("::")))
        return false;
    for (const QString& group : host.split(u':')) {
        if (group.size() > 4)
            return false;
        for (QChar c : group)
            if (!(c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f')))
                return false;
    }
    return true;
}

} // namespace

bool splitHostPort(const QString& text, QString& host, quint16& port, HostForm form)
{
    QString name;
    QString portText;
    const bool bracketed = text.startsWith(u'[');
    if (bracketed) {
        const qsizetype close = text.indexOf(u']');
        if (close < 0)
            return false;
        name = text.mid(1, close - 1);
        const QString after = text.mid(close + 1);
        if (!after.isEmpty()) {
            if (!after.startsWith(u':'))
                return false;
            portText = after.mid(1);
        }
    } else if (text.count(u':') == 1) {
        const qsizetype colon = text.indexOf(u':');
        name = text.left(colon);
        portText = text.mid(colon + 1);
    } else {
        name = text;
    }
    if (name.isEmpty())
        return false;
    if (form == HostForm::Checked && !(bracketed || name.contains(u':') ? looksLikeIpv6(name) : isHostName(name)))
        return false;

    quint16 value = 80;
    if (!portText.isNull()) {
        bool ok = false;
        const uint n = portText.toUInt(&ok);
        if (!ok || n < 1 || n > 65535)
            return false;
        value = quint16(n);
    }
    host = name;
    port = value;
    return true;
}

QString joinHostPort(const QString& host, quint16 port)
{
    // The brackets keep the port's colon apart from the address's: "::1" with 8080 gives
    // "[::1]:8080".
    const QString h = host.contains(u':') ? u'[' + host + u']' : host;
    return h + u':' + QString::number(port);
}
