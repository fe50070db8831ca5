/*
 * Checks the pure rules behind the service's connection limits, using plain numbers and addresses.
 * The rules cover how the idle time-out shortens as connections fill the limit, and which
 * addresses count as one client. They also cover how many connections the descriptor limit allows,
 * what share of them one client may hold, and which held connection a full service closes for a
 * newcomer. The eviction rule is generic: it takes the connections and a function giving each
 * one's idle start, or nothing.
 */
#include "ConnectionLimits.h"

#include <QHostAddress>

#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(ConnectionLimits, IdleTimeOutShortensFromHalfFullToFull)
{
    // Up to half the limit the base time-out holds, and from there it falls in a straight line to
    // the floor at full. For example, 3072 of 4096 is halfway along, so 10000 - 9000 / 2 = 5500,
    // and 4095 of 4096 gives 1005, the 1004.4 rounded up. A floor above the base never lifts the
    // time-out past the base, and a limit of 0 keeps the base.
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
    // Over 400 connections against a limit of 300, the time-out must never rise and never drop
    // below the floor, even past the limit.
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
    // An IPv4 address counts alone and matches its IPv4-mapped IPv6 form. IPv6 addresses count by
    // their first 64 bits. An IPv4 address whose bytes equal an IPv6 address's first bytes is
    // still another client.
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
    // Capacity is the wish cut down to the descriptors left after kReservedDescriptors, but never
    // below 1.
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

namespace {

TEST(ConnectionLimits, PerAddressLimitIsASmallShareOfTheCapacity)
{
    // With no wish the limit is a share of the capacity: 64 at 4096, and still 8 at a capacity of
    // 100. A wish of 100 is used as given.
    const struct {
        const char* name;
        int wanted, capacity;
        int expected;
    } cases[] = {
        {"default capacity", 0, 4096, 64},
        {"under the usual descriptor limit", 0, 1024 - int(kReservedDescriptors), 14},
        {"a small service", 0, 100, 8},
        {"asked for", 100, 4096, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(perAddressLimit(c.wanted, c.capacity), c.expected);
    }
    // The flood that took every place from 33 addresses: now it takes 64 to fill it.
    EXPECT_GT(51 * perAddressLimit(0, 4096), 3200);
    EXPECT_LT(51 * perAddressLimit(0, 4096), 4096);
}

// A connection as the eviction rule sees it.
struct Held {
    const char* name;
    qint64 idleSince;   // -1: busy with its reply, or the program's own
};

TEST(ConnectionLimits, FullServiceClosesTheConnectionIdleLongest)
{
    const struct {
        const char* name;
        std::vector<Held> held;
        const char* closed;   // nullptr: none may be closed, the newcomer is refused
    } cases[] = {
        {"the earliest idle", {{"a", 50}, {"b", 10}, {"c", 30}}, "b"},
        {"busy ones are passed over", {{"sending", -1}, {"waiting", 400}, {"sending too", -1}}, "waiting"},
        {"a tie takes the first met", {{"x", 7}, {"y", 7}}, "x"},
        {"every one busy", {{"p", -1}, {"q", -1}}, nullptr},
        {"nothing held", {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<const Held*> connections;
        for (const Held& h : c.held)
            connections.push_back(&h);
        // idleLongest skips connections for which the function gives nothing, and returns the one
        // idle since earliest. On a tie it returns the first met, and it returns nullptr when none
        // is idle.
        const Held* chosen = idleLongest(connections, [](const Held* h) {
            return h->idleSince < 0 ? std::optional<qint64>() : std::optional<qint64>(h->idleSince);
        });
        if (!c.closed)
            EXPECT_EQ(chosen, nullptr);
        else
            EXPECT_STREQ(chosen ? chosen->name : "(none)", c.closed);
    }
}

TEST(ConnectionLimits, NewcomersTakeTurnsOutOfTheOldestIdleOnly)
{
    // A full service of 100 idle places, idle since 0 .. 99, and 10 busy ones: 150
    // newcomers in a row each take the place idle longest; the busy ones stay.
    struct Place {
        qint64 idleSince;
        bool busy;
    };
    std::vector<Place> places;
    for (int i = 0; i < 100; ++i)
        places.push_back({i, false});
    for (int i = 0; i < 10; ++i)
        places.push_back({-1, true});
    std::vector<Place*> held;
    for (Place& p : places)
        held.push_back(&p);
    // At each step the place idle longest is taken and stamped with the current time. The 100 idle
    // places are thus taken in the order they went idle, then again in the order the newcomers
    // came, each one 100 steps after its stamp.
    for (qint64 now = 100; now < 250; ++now) {
        Place* oldest = idleLongest(held, [](const Place* p) {
            return p->busy ? std::optional<qint64>() : std::optional<qint64>(p->idleSince);
        });
        ASSERT_NE(oldest, nullptr);
        EXPECT_EQ(oldest->idleSince, now - 100) << "the newcomers before it came later";
        oldest->idleSince = now;   // the newcomer takes the place
    }
    // The busy places are never chosen, so they keep -1.
    for (const Place& p : places)
        if (p.busy)
            EXPECT_EQ(p.idleSince, -1);
}

} // namespace
