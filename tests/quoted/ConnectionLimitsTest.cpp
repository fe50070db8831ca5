#include "ConnectionLimits.h"

#include <QHostAddress>

#include <gtest/gtest.h>

namespace {

TEST(ConnectionLimits, IdleTimeOutShortensFromHalfFullToFull)
{
    const struct {
        const char* name;
        int base, floor, open, limit;
        int expected;
    } cases[] = {
        {"empty", 10000, 1000, 0, 4096, 10000},
        {"half full", 10000, 1000, 2048, 4096, 10000},
        {"three quarters", 10000, 1000, 3072, 4096, 5500},
        {"one short of full", 10000, 1000, 4095, 4096, 1005},
        {"full", 10000, 1000, 4096, 4096, 1000},
        {"over full", 10000, 1000, 5000, 4096, 1000},
        {"one address just past half its limit", 10000, 1000, 65, 128, 9860},
        {"one address at its limit", 10000, 1000, 128, 128, 1000},
        {"floor above the base time-out", 300, 1000, 8, 8, 300},
        {"no limit", 10000, 1000, 50, 0, 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(idleTimeoutMs(c.base, c.floor, c.open, c.limit), c.expected);
    }
}

TEST(ConnectionLimits, IdleTimeOutNeverGrowsAsConnectionsAreAdded)
{
    int previous = idleTimeoutMs(10000, 1000, 0, 300);
    for (int open = 1; open <= 400; ++open) {
        SCOPED_TRACE(open);
        const int timeout = idleTimeoutMs(10000, 1000, open, 300);
        EXPECT_LE(timeout, previous);
        EXPECT_GE(timeout, 1000);
        previous = timeout;
    }
}

TEST(ConnectionLimits, ClientsAreCountedByIPv4AddressOrIPv6Network)
{
    const struct {
        const char* name;
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"one IPv4 address", "127.0.0.1", "127.0.0.1", true},
        {"neighbouring IPv4 addresses", "127.0.0.1", "127.0.0.2", false},
        {"IPv4 written as IPv4-mapped IPv6", "192.0.2.7", "::ffff:192.0.2.7", true},
        {"two hosts of one IPv6 /64", "2001:db8::1", "2001:db8::ffff:1", true},
        {"neighbouring IPv6 /64 networks", "2001:db8::1", "2001:db8:0:1::1", false},
        {"IPv4 against IPv6 with the same leading bytes", "32.1.13.184", "2001:db8::", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clientKey(QHostAddress(QString::fromLatin1(c.a))) == clientKey(QHostAddress(QString::fromLatin1(c.b))),
                  c.same);
    }
}

TEST(ConnectionLimits, CapacityLeavesDescriptorsForTheRestOfTheProcess)
{
    const struct {
        const char* name;
        int wanted;
        long long descriptors;
        int expected;
    } cases[] = {
        {"plenty of descriptors", 4096, 20000, 4096},
        {"the usual soft limit", 4096, 1024, 1024 - int(kReservedDescriptors)},
        {"hardly any", 4096, 100, 1},
        {"a small wish", 8, 1 << 30, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(connectionCapacity(c.wanted, c.descriptors), c.expected);
    }
}

} // namespace
