/*
 * Tests splitHostPort and joinHostPort against one table that is read in both host forms: Any
 * accepts any host text, Checked also requires the host to have a valid form. A missing port gives
 * 80, and a port must be a number from 1 to 65535. A bracketed host may carry a port, and a bare
 * text with several colons is taken whole as the host. On a refusal the host and port arguments
 * are left untouched.
 */
#include "HostPort.h"

#include <gtest/gtest.h>

namespace {

// any and checked are the expected results for the two forms; host and port are what an accepted
// text gives.
struct HostPortCase {
    const char* text;
    bool any;      // read with HostForm::Any
    bool checked;  // read with HostForm::Checked
    const char* host;
    quint16 port;
};

// "[::1]8580" needs a colon after the bracket, and an empty pair of brackets or a bare ":80" has
// no host. Seven groups or two "::" fail the address form under Checked only.
const HostPortCase kHostPortCases[] = {
    {"quotes.example.net", true, true, "quotes.example.net", 80},
    {"127.0.0.1:8580", true, true, "127.0.0.1", 8580},
    {"[::1]:8580", true, true, "::1", 8580},
    {"[::1]", true, true, "::1", 80},
    {"::1", true, true, "::1", 80},
    {"1:2:3:4:5:6:7:8", true, true, "1:2:3:4:5:6:7:8", 80},
    {"h:65535", true, true, "h", 65535},
    {"h:0", false, false, "", 0},
    {"h:65536", false, false, "", 0},
    {"h:x", false, false, "", 0},
    {"host:http", false, false, "", 0},
    {"host:", false, false, "", 0},
    {":80", false, false, "", 0},
    {"", false, false, "", 0},
    {"[::1", false, false, "", 0},
    {"[::1]8580", false, false, "", 0},
    {"[]:80", false, false, "", 0},
    // Only a checked host must look like one.
    {"bad host", true, false, "bad host", 80},
    {"a:1:2", true, false, "a:1:2", 80},
    {"[host]:81", true, false, "host", 81},
    {"1:2:3:4:5:6:7", true, false, "1:2:3:4:5:6:7", 80},
    {"1::2::3", true, false, "1::2::3", 80},
    {"caf\xe9.example", true, false, "caf\xe9.example", 80},
};

TEST(HostPort, SplitsHostAndPort)
{
    for (const HostPortCase& c : kHostPortCases) {
        for (const HostForm form : {HostForm::Any, HostForm::Checked}) {
            const bool ok = form == HostForm::Any ? c.any : c.checked;
            SCOPED_TRACE(std::string(c.text) + (form == HostForm::Any ? " (any)" : " (checked)"));
            // Sentinel values show whether a refused text left the outputs alone.
            QString host = QStringLiteral("unchanged");
            quint16 port = 1;
            EXPECT_EQ(splitHostPort(QString::fromLatin1(c.text), host, port, form), ok);
            EXPECT_EQ(host, ok ? QString::fromLatin1(c.host) : QStringLiteral("unchanged"));
            EXPECT_EQ(port, ok ? c.port : 1);
        }
    }
}

// joinHostPort brackets a host containing colons, and every row accepted by Checked must split
// back to the same host and port.
TEST(HostPort, JoinedHostReadsBack)
{
    EXPECT_EQ(joinHostPort(QStringLiteral("quotes.example.net"), 80), QStringLiteral("quotes.example.net:80"));
    EXPECT_EQ(joinHostPort(QStringLiteral("::1"), 8580), QStringLiteral("[::1]:8580"));
    for (const HostPortCase& c : kHostPortCases) {
        if (!c.checked)
            continue;
        SCOPED_TRACE(c.text);
        QString host;
        quint16 port = 0;
        EXPECT_TRUE(splitHostPort(joinHostPort(QString::fromLatin1(c.host), c.port), host, port, HostForm::Checked));
        EXPECT_EQ(host, QString::fromLatin1(c.host));
        EXPECT_EQ(port, c.port);
    }
}

} // namespace
