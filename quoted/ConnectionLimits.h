#pragma once

#include <QByteArray>

#include <iterator>
#include <optional>
#include <type_traits>

class QHostAddress;

// The rules that keep the quote service answering while many clients sit idle on it.
// Every held connection costs one file descriptor and a little memory, nothing more, so
// the service holds thousands; what it guards against is one client taking them all.

// How long a connection may wait on its client (for the request head, or for the
// client's close after the reply) while `open` of `limit` places are taken: `baseMs`
// while at most half are taken, then less in proportion, down to `floorMs` (never more
// than `baseMs`) when all are taken. The service asks it twice, for all its connections
// against its capacity and for the client's address against the per-address limit, and
// applies the shorter answer.
int idleTimeoutMs(int baseMs, int floorMs, int open, int limit);

// What one client is counted as for the per-address limit: an IPv4 address (also when
// written as an IPv4-mapped IPv6 address) or an IPv6 /64 network, since one IPv6 host
// commonly holds a whole /64.
QByteArray clientKey(const QHostAddress& address);

// Connections held at once for one client address: `wanted` when it is above 0,
// otherwise a small share of the capacity, a 64th of it and at least 8: 64 of the
// default 4,096, so that it takes 64 addresses to fill the service, and a full service
// then closes idle connections for newcomers (idleLongest) rather than refusing them.
int perAddressLimit(int wanted, int capacity);

// The connection a full service closes to make room for a new client: of those idle
// (waiting for their request head, or for their client's close after the reply), the
// one idle longest. `idleKey(c)` gives when `c` became idle as a key that orders the
// earliest first (the service's clock, then the order of accepting, for connections
// that became idle within one tick), or nothing when `c` may not be closed for a
// newcomer (it is sending its reply, or it is the program's own). Null when none may be.
template <typename Connections, typename IdleKey>
auto idleLongest(const Connections& connections, IdleKey idleKey)
    -> std::decay_t<decltype(*std::begin(connections))>
{
    std::decay_t<decltype(*std::begin(connections))> chosen{};
    decltype(idleKey(chosen)) earliest;
    for (const auto& c : connections) {
        const auto key = idleKey(c);
        if (key && (!earliest || *key < *earliest)) {
            earliest = key;
            chosen = c;
        }
    }
    return chosen;
}

// Descriptors kept free for the rest of the process (files, outgoing connections).
constexpr long long kReservedDescriptors = 128;

// The connections the service holds at most: `wanted`, but never so many that the
// process runs out of descriptors under `descriptorLimit`; at least 1.
int connectionCapacity(int wanted, long long descriptorLimit);

// The process's soft limit of open files (RLIMIT_NOFILE).
long long openFileLimit();

// Raises the soft limit of open files to the hard limit and returns the soft limit
// then in force. For programs whose only big use of descriptors is the service.
long long raiseOpenFileLimit();
