#pragma once

#include "ListRun.h"

#include <QSignalSpy>

// Waits until `run` is over, and any run its end started (a walk of the sentiment
// tester) too. False when one does not finish within a minute.
inline bool waitForRun(ListRun* run)
{
    while (run->isRunning()) {
        QSignalSpy finished(run, &ListRun::finished);
        if (!finished.wait(60000))
            return false;
    }
    return true;
}
