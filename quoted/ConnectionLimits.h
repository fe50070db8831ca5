#pragma once

#include <QByteArray>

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
