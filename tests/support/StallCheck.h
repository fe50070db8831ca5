#pragma once

#include "StallWatch.h"

#include <QString>
#include <QStringList>
#include <QtTest/QTest>

// The stalls `watch` saw in which the window thread itself worked longer than `cpuMs`,
// one line each (empty when there was none), once every stall up to now is in: the
// window thread first answers the watch's next two heartbeats. A stall in which the
// thread only waited for a core (a loaded machine) is not the program's.
inline QString busyStalls(const StallWatch& watch, qint64 cpuMs = 50)
{
    const quint64 target = watch.beatsChecked() + 2;
    if (!QTest::qWaitFor([&] { return watch.beatsChecked() >= target; }, 10000))
        return QStringLiteral("the stall watch got no answer from the window thread");
    QStringList lines;
    for (const StallRecord& r : watch.busyLongerThan(cpuMs))
        lines << StallWatch::describe(r);
    return lines.join(u'\n');
}
