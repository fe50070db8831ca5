#include "ScanPump.h"

#include <QCoreApplication>

void ScanPump::operator()()
{
    if (m_since.elapsed() < 20)
        return;
    QCoreApplication::processEvents();
    m_since.restart();
}
