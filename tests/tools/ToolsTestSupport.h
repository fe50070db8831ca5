#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable failure output for the Qt values the tests compare.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{';
    for (const QString& s : list)
        *os << " \"" << s.toStdString() << '"';
    *os << " }";
}

// Sets TARNBECK_TOOL_THREADS for as long as it lives, however the test ends.
class ThreadsScope {
public:
    explicit ThreadsScope(int threads) { qputenv("TARNBECK_TOOL_THREADS", QByteArray::number(threads)); }
    ~ThreadsScope() { qunsetenv("TARNBECK_TOOL_THREADS"); }
    ThreadsScope(const ThreadsScope&) = delete;
    ThreadsScope& operator=(const ThreadsScope&) = delete;
};
