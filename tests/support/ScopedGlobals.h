#pragma once

// Program-wide state a test installs for its own run (the clock, the dialogs, the
// folders) and that must be back as it was whatever way the test ends, an ASSERT
// included: each scope puts back what was there before in its destructor.

#include "AppFolders.h"
#include "Clock.h"
#include "Dialogs.h"

// Installs `clock` (not owned) as the program's clock.
class ClockScope {
public:
    explicit ClockScope(Clock& clock) : m_saved(&appClock()) { setClock(&clock); }
    ~ClockScope() { setClock(m_saved); }
    ClockScope(const ClockScope&) = delete;
    ClockScope& operator=(const ClockScope&) = delete;

private:
    Clock* m_saved;
};

// Installs `dialogs` (not owned) as the program's dialogs.
class DialogsScope {
public:
    explicit DialogsScope(Dialogs& dialogs) : m_saved(&::dialogs()) { setDialogs(&dialogs); }
    ~DialogsScope() { setDialogs(m_saved); }
    DialogsScope(const DialogsScope&) = delete;
    DialogsScope& operator=(const DialogsScope&) = delete;

private:
    Dialogs* m_saved;
};

// Installs `folders` as the program's folders.
class FoldersScope {
public:
    explicit FoldersScope(const AppFolders& folders) : m_saved(appFolders()) { setAppFolders(folders); }
    ~FoldersScope() { setAppFolders(m_saved); }
    FoldersScope(const FoldersScope&) = delete;
    FoldersScope& operator=(const FoldersScope&) = delete;

private:
    AppFolders m_saved;
};
