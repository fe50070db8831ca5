/*
 * Checks the socket report text built from a SocketLayerFacts value, the facts read from the
 * running Qt, and the values BluePulse steps through.
 */
#include "FrmDo.h"

#include <gtest/gtest.h>

namespace {

TEST(SocketReport, TextLinesAndPulse)
{
    SocketLayerFacts f;
    f.version = 257;
    f.highVersion = 1030;
    f.description = "Qt Network 6.4.2 sockets";
    f.systemStatus = "Running";
    f.maxSockets = 1024;
    f.maxUdpDatagram = 65507;
    EXPECT_EQ(socketReportText(f), "\r\n  wVersion= 257\r\n  wHighVersion = 1030\r\n"
                                   "  If wVersion = 257 then everything is cool\r\n"
                                   "  szDescription = Qt Network 6.4.2 sockets\r\n  szSystemStatus = Running\r\n"
                                   "  iMaxSockets = 1024\r\n  iMaxUdpDg = 65507\r\nQt Network 6.4.2 sockets\r\nRunning\r\n");

    const SocketLayerFacts here = socketLayerFacts();
    EXPECT_EQ(here.version, 257);
    EXPECT_TRUE(here.description.contains(qVersion()));
    EXPECT_GT(here.maxSockets, 0);

    BluePulse pulse;
    int low = 255, high = 0;
    QList<int> first;
    // Over 100 ticks the pulse starts at 62, 72 and 82, rising by 10, and stays between 42 and
    // 252.
    for (int i = 0; i < 100; ++i) {
        const int b = pulse.tick();
        low = qMin(low, b);
        high = qMax(high, b);
        if (i < 3)
            first << b;
    }
    EXPECT_EQ(first, (QList<int>{62, 72, 82}));
    EXPECT_EQ(low, 42);
    EXPECT_EQ(high, 252);
}

} // namespace
