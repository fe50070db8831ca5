/*
 * Sizes the service's connection limits from the process's open-file limit, shortens idle timeouts
 * as connections fill up, and turns client addresses into keys for per-address counting.
 */
#include "ConnectionLimits.h"

#include <QHostAddress>

#include <sys/resource.h>

#include <algorithm>
#include <cstring>

int idleTimeoutMs(int baseMs, int floorMs, int open, int limit)
{
    // The floor is capped at the base, so crowding can only shorten the timeout.
    const int floor = std::min(floorMs, baseMs);
    // A limit of zero or below disables scaling, and up to half full the base applies.
    if (limit <= 0 || 2 * qint64(open) <= limit)
        return baseMs;
    if (open >= limit)
        return floor;
    // From half full to full, straight down from base to floor.
    const qint64 beyondHalf = 2 * qint64(open) - limit;   // 1 .. limit - 1
    // For example, with a base of 60000, a floor of 5000, a limit of 100 and 75 open, beyondHalf
    // is 50 and the timeout is 60000 - 55000 * 50 / 100 = 32500.
    return baseMs - int((qint64(baseMs) - floor) * beyondHalf / limit);
}

QByteArray clientKey(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4) {
        // An IPv4 key is "4" followed by the four address bytes, most significant first.
        QByteArray key(5, '\0');
        key[0] = '4';
        for (int i = 0; i < 4; ++i)
            key[1 + i] = char(v4 >> (24 - 8 * i));
        return key;
    }
    const Q_IPV6ADDR v6 = address.toIPv6Address();
    QByteArray key(9, '\0');
    key[0] = '6';
    // Only the first 8 bytes of an IPv6 address are kept, so every address sharing that /64 prefix
    // counts as one client.
    std::memcpy(key.data() + 1, v6.c, 8);
    return key;
}

int perAddressLimit(int wanted, int capacity)
{
    if (wanted > 0)
        return wanted;
    // Without a wanted value the limit scales with capacity, for example 1000 gives 15, and it
    // never drops below 8.
    return std::max(8, capacity / 64);
}

int connectionCapacity(int wanted, long long descriptorLimit)
{
    const long long room = descriptorLimit - kReservedDescriptors;
    // A descriptor limit at or below the reserve still leaves a capacity of 1.
    return int(std::max(1LL, std::min<long long>(wanted, room)));
}

long long openFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 1LL << 30;
    return (long long)limit.rlim_cur;
}

long long raiseOpenFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    // The limit is read again, so the result is the limit in effect even if raising it did not
    // succeed.
    return openFileLimit();
}
