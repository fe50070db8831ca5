#pragma once

#include <QString>

#include <functional>
#include <vector>

// The installer's steps, run when the user confirms the install settings window. The
// window hands in what each step does, so the order, the progress and the waits are
// plain logic; a test hands in a wait that returns at once.

struct InstallOptions {
    bool addSymbols = true;  // start the companion that writes the sector lists
    bool startMenu = true;   // put the desktop entry into the user's applications folder
    bool desktop = true;     // put the desktop entry onto the user's desktop
};

struct InstallHooks {
    std::function<void(int percent)> progress;
    std::function<void(int milliseconds)> wait;
    std::function<void()> addToMenu;        // each action logs its own outcome and never
    std::function<void()> addToDesktop;     // stops the steps that follow
    std::function<void()> startCompanion;
};

// One step of the install: what it does, then the pause before the next step (none at 0).
struct InstallStep {
    std::function<void()> run;
    int pauseAfter = 0;
};

// Progress 5, wait 100 ms, progress 25; the menu entry; wait 300 ms, progress 50; the
// desktop entry; wait 300 ms, progress 75; the companion and a wait of 300 ms; progress
// 100 and a last wait of 200 ms. Unchecked options are passed over; the progress and the
// waits run whatever is checked. A hook left empty does nothing.
void runInstallSteps(const InstallOptions& options, const InstallHooks& hooks);
// The same steps, each with the pause after it, for a caller that waits in its own way
// (the window, on a timer); hooks.wait is not used.
std::vector<InstallStep> installSteps(const InstallOptions& options, const InstallHooks& hooks);
