#include "ListPool.h"

#include <QByteArray>

int toolThreads()
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("TARNBECK_TOOL_THREADS", &ok);
    if (ok && asked >= 1)
        return std::min(asked, 64);
    const int cores = int(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, 4);
}
