#pragma once

#include "StallWatch.h"

#include <QString>
#include <QStringList>
#include <QtTest/QTest>

// The stalls `pick` takes from what `watch` saw, one line each (empty when there was
// none), once every stall up to now is in: the window thread first answers the watch's
// next two heartbeats.
template <typename Pick>
QString stallLines(const StallWatch& watch, Pick pick)
{
    const quint64 target = watch.beatsChecked() + 2;
    if (!QTest::qWaitFor([&] { return watch.beatsChecked() >= target; }, 10000))
        return QStringLiteral("the stall watch got no answer from the window thread");
    QStringList lines;
    for (const StallRecord& r : pick())
        lines << StallWatch::describe(r);
    return lines.join(u'\n');
}

// The stalls in which the window thread itself worked longer than `cpuMs`. A stall in
// which the thread only waited for a core (a loaded machine) is not the program's.
inline QString busyStalls(const StallWatch& watch, qint64 cpuMs = 50)
{
    return stallLines(watch, [&] { return watch.busyLongerThan(cpuMs); });
}

// The stalls in which the window thread was held longer than `ms` by the clock, working
// or blocked (waiting for the disk, a lock), leaving out only the time it waited for a
// core and the time the machine ran none of the program.
inline QString heldStalls(const StallWatch& watch, qint64 ms = 50)
{
    return stallLines(watch, [&] { return watch.heldLongerThan(ms); });
}
